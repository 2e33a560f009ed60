/*
 * Sorts a character set name into one of three kinds once, at construction, and decode and encode
 * then dispatch on that kind. UTF-8 goes through the codec functions, any other set through a new
 * IconvConversion between that set and UTF-16 in the machine's byte order, and "Auto" through a
 * byte-order-mark test. The UTF-16 side is handed to or taken from iconv as the raw bytes of
 * char16_t units.
 */
#include "NamedCharset.h"

#include "IconvConversion.h"
#include "Utf8Codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

namespace orv::text {
namespace {

// The library's texts are UTF-16 in the machine's byte order.
constexpr const char* kNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Only A to Z are lowered, and every other byte stays as it is, so "UTF-8" matches but a non-ASCII
// letter keeps its case.
std::string lowerAscii(std::string_view name)
{
    std::string lowered(name);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lowered;
}

// Two bytes make one unit in native order; the length halves, rounding down.
std::u16string unitsOf(const std::string& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

// A new descriptor per call, so no shift state carries over from one call to the next.
std::u16string decodeWith(const std::string& name, std::string_view bytes)
{
    return unitsOf(IconvConversion(kNativeUtf16, name).convert(bytes));
}

}  // namespace

NamedCharset::NamedCharset(std::string_view name) : name_(name)
{
    const std::string lowered = lowerAscii(name);
    // For example, "UTF8" and "" become Utf8, "AUTO" becomes Auto, and "Latin1" becomes Iconv;
    // name_ keeps the caller's spelling for iconv.
    kind_ = lowered.empty() || lowered == "utf-8" || lowered == "utf8" ? Kind::Utf8 : lowered == "auto" ? Kind::Auto : Kind::Iconv;
}

std::u16string NamedCharset::decode(std::string_view bytes) const
{
    switch (kind_) {
    case Kind::Utf8: return decodeBytes(bytes);
    case Kind::Iconv: return decodeWith(name_, bytes);
    case Kind::Auto: break;
    }
    // The mark is cut off before conversion, so FF FE 41 00 decodes to u"A".
    if (bytes.starts_with("\xFF\xFE")) return decodeWith("UTF-16LE", bytes.substr(2));
    if (bytes.starts_with("\xFE\xFF")) return decodeWith("UTF-16BE", bytes.substr(2));
    // Without a UTF-16 mark the bytes are read as UTF-8, with an EF BB BF mark dropped first.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return decodeBytes(bytes);
}

std::string NamedCharset::encode(std::u16string_view text) const
{
    switch (kind_) {
    case Kind::Utf8: return encodeText(text);
    case Kind::Iconv: break;
    case Kind::Auto:
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "\"Auto\" names no character set to write");
    }
    return IconvConversion(name_, kNativeUtf16)
        .convert(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

}  // namespace orv::text

/*
 * Converts between the stored bytes of a value and its text form. Text types are decoded up to the
 * first NUL, with the expandable type substituting %NAME% references. Numbers are read from at
 * most four little-endian bytes. In the other direction, writing parses through the variant
 * conversion of the automation runtime.
 */
#include "ValueText.h"

#include "Utf8Codec.h"

#include <qdk_orv/automation.h>
#include <qdk_orv/qdk_orv.h>

#include <cstring>

namespace qdk::registry {

namespace {

std::string_view untilNul(std::string_view data) { return data.substr(0, data.find('\0')); }

std::string expanded(std::string_view text, const VariableLookup& variable)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t open = text.find('%');
        const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
        // A % with no closing partner ends the scan, and the rest is copied as written.
        if (close == std::string_view::npos) break;
        const std::string name(text.substr(open + 1, close - open - 1));
        // "%%" has an empty name and is never looked up.
        const std::optional<std::string> value = name.empty() ? std::nullopt : variable(name);
        if (value) {
            out.append(text.substr(0, open));
            out += *value;
            text.remove_prefix(close + 1);
        } else {
            // The closing % may open the next reference.
            out.append(text.substr(0, close));
            text.remove_prefix(close);
        }
    }
    out.append(text);
    return out;
}

// The text converted as the runtime converts any text to a number of that variant type.
template <class T>
std::optional<T> numberOf(std::u16string_view text, VARTYPE type)
{
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!source.bstrVal) return std::nullopt;
    VARIANT number;
    VariantInit(&number);
    const HRESULT hr = VariantChangeType(&number, &source, 0, type);
    VariantClear(&source);
    if (FAILED(hr)) return std::nullopt;
    T value;
    // Union members share one address, so copying sizeof(T) bytes from the union's start reads the
    // converted lVal or bVal.
    std::memcpy(&value, &number.llVal, sizeof value);
    return value;
}

std::string littleEndian(std::uint32_t value)
{
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
            static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
}

}  // namespace

std::u16string valueText(std::uint32_t type, std::string_view data, const VariableLookup& variable)
{
    if (type == REG_SZ) return orv::text::decodeBytes(untilNul(data));
    if (type == REG_EXPAND_SZ) return orv::text::decodeBytes(expanded(untilNul(data), variable));
    if (data.size() > 4) return u"";
    std::uint32_t bits = 0;
    // Missing high bytes count as zero: bytes FF give 255, while 01 00 00 80 gives -2147483647.
    for (std::size_t i = 0; i < data.size(); ++i) bits |= std::uint32_t{static_cast<unsigned char>(data[i])} << (8 * i);
    const std::string number = std::to_string(static_cast<std::int32_t>(bits));
    return {number.begin(), number.end()};
}

std::optional<std::string> valueData(std::int32_t type, std::u16string_view text)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return orv::text::encodeText(text) + '\0';
    case REG_DWORD:
        if (const auto number = numberOf<std::int32_t>(text, VT_I4)) return littleEndian(static_cast<std::uint32_t>(*number));
        return std::nullopt;
    case REG_BINARY:
        // The single byte is padded to four by `littleEndian`.
        if (const auto byte = numberOf<std::uint8_t>(text, VT_UI1)) return littleEndian(*byte);
        return std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace qdk::registry

#include "CharsetFile.h"

#include "EncodingDetection.h"
#include "RegularFile.h"
#include "ReplacementFile.h"

namespace orv::txtfile {

namespace {

// Larger files would not fit the text they become.
constexpr std::size_t kFileLimit = std::size_t{0x7FFFFFFB};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string fileBytes(const std::string& path) { return openRegularFile(path).readAll(kFileLimit); }

std::u16string decode(std::string_view bytes, const text::NamedCharset& charset)
{
    if (charset.isUtf8() && bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    return charset.decode(bytes);
}

}  // namespace

std::u16string readWithCharset(const std::string& path, const text::NamedCharset& charset)
{
    return decode(fileBytes(path), charset);
}

void writeWithCharset(const std::string& path, std::u16string_view content, const text::NamedCharset& charset)
{
    const std::string bytes = charset.encode(content);
    ReplacementFile file(path);
    file.write(bytes);
    file.commit();
}

std::u16string readAutomatically(const std::string& path)
{
    const std::string bytes = fileBytes(path);
    switch (detectEncoding(bytes)) {
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian: return text::NamedCharset("Auto").decode(bytes);
    case TextEncoding::Utf8:
    case TextEncoding::Ansi: break;
    }
    return decode(bytes, text::NamedCharset("utf-8"));
}

}  // namespace orv::txtfile

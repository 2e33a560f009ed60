#include "CharsetFile.h"

#include "EncodingDetection.h"
#include "RegularFile.h"
#include "ReplacementFile.h"
#include "Utf8FileDecoding.h"

#include <cstring>
#include <system_error>

namespace orv::txtfile {

namespace {

// Larger files would not fit the text they become.
constexpr std::size_t kFileLimit = std::size_t{0x7FFFFFFB};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Two passes over the file, the first to count: the text goes straight into its buffer.
void readUtf8(const qdk::apifuns::PosixFile& file, const TextBuffer& buffer)
{
    char start[kUtf8Mark.size()];
    const std::int64_t offset = std::string_view(start, readAt(file, start, sizeof start, 0)) == kUtf8Mark ? 3 : 0;
    std::size_t length = 0;
    decodeUtf8File(file, offset, [&](std::u16string_view piece) { length += piece.size(); });
    char16_t* out = buffer(length);
    std::size_t filled = 0;
    decodeUtf8File(file, offset, [&](std::u16string_view piece) {
        if (piece.size() > length - filled)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "read " + file.path() + ": the file grew while it was read");
        std::memcpy(out + filled, piece.data(), piece.size() * sizeof(char16_t));
        filled += piece.size();
    });
    if (filled != length)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "read " + file.path() + ": the file shrank while it was read");
}

void putText(std::u16string_view text, const TextBuffer& buffer)
{
    std::memcpy(buffer(text.size()), text.data(), text.size() * sizeof(char16_t));
}

void readOpenFile(const qdk::apifuns::PosixFile& file, const text::NamedCharset& charset, const TextBuffer& buffer)
{
    if (charset.isUtf8())
        readUtf8(file, buffer);
    else
        putText(charset.decode(file.readAll(kFileLimit)), buffer);
}

}  // namespace

void readWithCharset(const std::string& path, const text::NamedCharset& charset, const TextBuffer& buffer)
{
    readOpenFile(openRegularFile(path), charset, buffer);
}

void writeWithCharset(const std::string& path, std::u16string_view content, const text::NamedCharset& charset)
{
    const std::string bytes = charset.encode(content);
    ReplacementFile file(path);
    file.write(bytes);
    file.commit();
}

void readAutomatically(const std::string& path, const TextBuffer& buffer)
{
    const qdk::apifuns::PosixFile file = openRegularFile(path);
    // UTF-8 and single-byte text are read alike, so only a UTF-16 byte-order mark matters: the
    // first two bytes tell, and the rest of the file is not scanned.
    char start[2];
    switch (detectEncoding(std::string_view(start, readAt(file, start, sizeof start, 0)))) {
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian: return readOpenFile(file, text::NamedCharset("Auto"), buffer);
    case TextEncoding::Utf8:
    case TextEncoding::Ansi: break;
    }
    readOpenFile(file, text::NamedCharset("utf-8"), buffer);
}

}  // namespace orv::txtfile

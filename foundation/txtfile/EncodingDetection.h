#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Telling by its bytes how a text file is encoded.
//
// A byte-order mark decides at once: FF FE is UTF-16 little-endian, FE FF big-endian, EF BB (the
// third byte not looked at) UTF-8. Otherwise the bytes are scanned: a byte below 0x80 is ASCII;
// any other must lead one of the forms of the first UTF-8 definition, two to six bytes long (lead
// 110xxxxx, 1110xxxx, 11110xxx, 111110xx or 1111110x) followed by as many continuation bytes
// 10xxxxxx, overlong forms and surrogates not examined. A byte that leads no form, or a form that
// the end of the file cuts off, makes the file single-byte text ("ANSI"), as do pure ASCII and
// an empty file; otherwise it is UTF-8.
namespace orv::txtfile {

enum class TextEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

// The names callers of the library know: "ANSI", "UTF-8", "Unicode", "UnicodeBigEndian".
std::u16string_view nameOf(TextEncoding encoding);

// The scan over the bytes that follow no byte-order mark, fed piece by piece.
class Utf8FormScan {
public:
    // False once the answer can no longer change: a byte was found that leads no form.
    bool feed(std::string_view bytes);
    // The answer for the bytes fed, which are all of the file.
    TextEncoding finish() const;

private:
    std::size_t continuationsDue_ = 0;
    bool broken_ = false;
    bool sawNonAscii_ = false;
};

TextEncoding detectEncoding(std::string_view bytes);

// The same for a file, read piece by piece however large it is. Throws std::system_error naming
// the failing call when the file is missing, not a regular file, or unreadable.
TextEncoding detectFileEncoding(const std::string& path);

}  // namespace orv::txtfile

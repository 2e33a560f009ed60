#pragma once

#include <string>
#include <string_view>

// Text in a character set named the way callers of the library name one: "utf-8", "iso-8859-1",
// "windows-1252", "utf-16le", "shift_jis", ... (any name glibc's iconv knows, letter case ignored).
//
// UTF-8 ("utf-8" or "utf8", and the empty name: the default of every caller) goes through the lossless codec of Utf8Codec.h, so every byte string
// decodes and encodes back unchanged and no byte-order mark is written or taken away. Every other
// set goes through iconv strictly. "Auto" decodes by the byte-order mark (UTF-16 LE or BE, UTF-8,
// the mark not part of the text) and as UTF-8 without one; it has no encoding.
namespace orv::text {

class NamedCharset {
public:
    explicit NamedCharset(std::string_view name);

    bool isUtf8() const { return kind_ == Kind::Utf8; }

    // Throw std::system_error when iconv knows no such set or the bytes (the text) cannot be
    // converted whole: nothing is ever replaced or dropped.
    std::u16string decode(std::string_view bytes) const;
    std::string encode(std::u16string_view text) const;

private:
    enum class Kind { Utf8, Auto, Iconv };

    std::string name_;
    Kind kind_;
};

}  // namespace orv::text

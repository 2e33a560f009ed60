#pragma once

#include "NamedCharset.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Whole text files in a named character set. Paths are raw Linux bytes. Every function throws
// std::system_error naming the failing call, or the conversion that failed: a file is never read
// or written in part.
namespace orv::txtfile {

// Where a read puts the text: asked once for room for exactly `length` UTF-16 units, which the
// read then fills. UTF-8 files are decoded piece by piece into it, with no copy of the whole file.
using TextBuffer = std::function<char16_t*(std::size_t length)>;

// The file's text; for UTF-8 without the byte-order mark in front of it, if any.
void readWithCharset(const std::string& path, const text::NamedCharset& charset, const TextBuffer& buffer);

// Replaces the file whole with the text in the character set, as ReplacementFile does (a new file
// gets mode 0600). Nothing is written when the text cannot be converted.
void writeWithCharset(const std::string& path, std::u16string_view content, const text::NamedCharset& charset);

// The file's text decoded by the encoding its bytes show (EncodingDetection.h): UTF-16 by its
// byte-order mark, anything else as UTF-8 losslessly, since single-byte text is UTF-8 here.
void readAutomatically(const std::string& path, const TextBuffer& buffer);

}  // namespace orv::txtfile

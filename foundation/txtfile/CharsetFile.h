#pragma once

#include "NamedCharset.h"

#include <string>
#include <string_view>

// Whole text files in a named character set. Paths are raw Linux bytes. Every function throws
// std::system_error naming the failing call, or the conversion that failed: a file is never read
// or written in part.
namespace orv::txtfile {

// The file's text; for UTF-8 without the byte-order mark in front of it, if any.
std::u16string readWithCharset(const std::string& path, const text::NamedCharset& charset);

// Replaces the file whole with the text in the character set, as ReplacementFile does (a new file
// gets mode 0600). Nothing is written when the text cannot be converted.
void writeWithCharset(const std::string& path, std::u16string_view content, const text::NamedCharset& charset);

// The file's text decoded by the encoding its bytes show (EncodingDetection.h): UTF-16 by its
// byte-order mark, anything else as UTF-8 losslessly, since single-byte text is UTF-8 here.
std::u16string readAutomatically(const std::string& path);

}  // namespace orv::txtfile

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Line-oriented edits of text files. Paths are raw Linux bytes; texts travel as in Utf8Codec.h, so
// lines are compared by their decoded text and unchanged lines keep their bytes.
//
// Reading a file line by line (deleteLines, modifyLines), lines end at LF, CR LF or a lone CR, as
// in a line search. Counting and the last line follow the CR LF pairs alone. Every line written
// ends in CR LF. Every function throws std::system_error naming the failing call (a missing or
// unreadable file, a folder that cannot be written); an edit that fails leaves the file as it was.
namespace orv::txtfile {

// The lines an edit touches: those equal to `content`, or with a separator, those whose field
// `field` equals it. Fields are cut at every occurrence of the separator (never inside a surrogate
// pair) and numbered from 0; two separators side by side make an empty field, and so does one at
// the end. A line without field `field` (a negative one included) is never touched.
struct LineSelection {
    std::u16string_view content;
    std::u16string_view separator;
    int field = 0;
};

// Appends `content` and CR LF with a single write, creating the file (mode 0666 less the umask);
// a last line without its line break gets CR LF first.
void appendLine(const std::string& path, std::u16string_view content);

// The text after the last CR LF pair, once a CR LF at the very end is set aside; read from the
// end of the file. "" for an empty file.
std::u16string lastLine(const std::string& path);

// The number of pieces the CR LF pairs cut the file into: their number plus one, 0 for an empty file.
std::int64_t pieceCount(const std::string& path);

// Rewrites the file without the selected lines.
void deleteLines(const std::string& path, const LineSelection& selection);

// Rewrites the file with every selected line replaced by `replacement`, or with a separator, its
// field replaced and the other fields and separators kept.
void modifyLines(const std::string& path, const LineSelection& selection, std::u16string_view replacement);

}  // namespace orv::txtfile

#pragma once

#include "PosixFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::txtfile {

// Reads an open file line by line from its start, through a buffer of fixed size
// that grows only for a line longer than it. Lines end at LF, CR LF or a lone CR; the terminator
// is not part of a line, a last line without one counts, and a file that ends in a terminator has
// no empty line after it.
class LineReader {
public:
    // The file stays the caller's and must outlive the reader.
    explicit LineReader(const qdk::apifuns::PosixFile& file);

    // The next line's bytes, valid until the next call; nothing at the end of the file. Throws
    // std::system_error naming read(2) when reading fails.
    std::optional<std::string_view> next();

private:
    // Reads more bytes behind the ones not yet handed out; false at the end of the file.
    bool fill();

    const qdk::apifuns::PosixFile& file_;
    std::int64_t offset_ = 0;  // of the next byte to read
    std::string buffer_;
    std::size_t begin_ = 0;  // the first byte not yet handed out
    std::size_t end_ = 0;    // the end of the bytes read
    bool ended_ = false;
};

}  // namespace orv::txtfile

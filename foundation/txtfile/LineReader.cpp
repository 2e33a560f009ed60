/*
 * Hands out lines as views into buffer_, from begin_ up to the next line break before end_. When
 * no break lies in the bytes read, next calls fill. fill moves the unread rest to the front and
 * appends bytes read at offset_. The search then resumes where it stopped. After an empty read
 * sets ended_, the remainder is the last line.
 */
#include "LineReader.h"

#include "LineBreaks.h"
#include "RegularFile.h"

#include <cstring>

namespace orv::txtfile {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

}  // namespace

LineReader::LineReader(const qdk::apifuns::PosixFile& file) : file_(file), buffer_(kBufferSize, '\0')
{
}

std::optional<std::string_view> LineReader::next()
{
    std::size_t searchFrom = begin_;
    for (;;) {
        const char* data = buffer_.data();
        const char* found = firstLineBreak(data + searchFrom, data + end_);
        // A CR that ends the bytes read may still have its LF coming.
        const bool waitsForLf = found && *found == '\r' && found + 1 == data + end_ && !ended_;
        // For example, with "ab\r\ncd" read, the break is at 2, crLf holds, and "ab" is returned
        // with begin_ at 4.
        if (found && !waitsForLf) {
            const std::size_t lineEnd = static_cast<std::size_t>(found - data);
            const bool crLf = *found == '\r' && lineEnd + 1 < end_ && data[lineEnd + 1] == '\n';
            const std::string_view line(data + begin_, lineEnd - begin_);
            begin_ = lineEnd + (crLf ? 2 : 1);
            return line;
        }
        if (ended_) {
            // A file ending in a terminator leaves begin_ at end_ here, so no empty line follows.
            if (begin_ == end_) return std::nullopt;
            const std::string_view last(data + begin_, end_ - begin_);
            begin_ = end_;
            return last;
        }
        // The distance already searched past begin_ survives fill's move to the front; with a
        // waiting CR, the search resumes at that CR.
        const std::size_t searched = static_cast<std::size_t>((found ? found : data + end_) - data) - begin_;
        if (!fill()) ended_ = true;
        searchFrom = begin_ + searched;
    }
}

bool LineReader::fill()
{
    // The line begun stays; it moves to the front, and the buffer doubles only when it is full.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // After the move the buffer is still full only when one line fills all of it.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = readAt(file_, buffer_.data() + end_, buffer_.size() - end_, offset_);
    end_ += got;
    offset_ += static_cast<std::int64_t>(got);
    return got > 0;
}

}  // namespace orv::txtfile

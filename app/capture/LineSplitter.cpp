#include "LineSplitter.h"

#include <cstring>

namespace orv::capture {

namespace {

// Where the first CR or LF at or after `from` is, or the size: found with memchr, which looks at
// many bytes at a time, since lines are long and their ends few.
std::size_t nextLineEnd(std::string_view piece, std::size_t from)
{
    if (from >= piece.size()) return piece.size();
    const char* const begin = piece.data();
    const std::size_t rest = piece.size() - from;
    const auto* lf = static_cast<const char*>(std::memchr(begin + from, '\n', rest));
    const std::size_t lfAt = lf ? static_cast<std::size_t>(lf - begin) : piece.size();
    const auto* cr = static_cast<const char*>(std::memchr(begin + from, '\r', lfAt - from));
    return cr ? static_cast<std::size_t>(cr - begin) : lfAt;
}

}  // namespace

void LineSplitter::feed(std::string_view piece, const OnLine& onLine)
{
    std::size_t i = 0;
    if (afterCr_ && !piece.empty()) {
        afterCr_ = false;
        if (piece[0] == '\n') {
            i = 1;
            lineOffset_ = streamOffset_ + 1;
        }
    }
    std::size_t lineStart = i;
    for (;; ++i) {
        i = nextLineEnd(piece, i);
        if (i == piece.size()) break;
        const char c = piece[i];
        const auto part = piece.substr(lineStart, i - lineStart);
        if (carried_.empty()) {
            onLine(part, lineOffset_);
        } else {
            carried_ += part;
            onLine(carried_, lineOffset_);
            carried_.clear();
        }
        if (c == '\r') {
            if (i + 1 == piece.size()) afterCr_ = true;
            else if (piece[i + 1] == '\n') ++i;
        }
        lineStart = i + 1;
        lineOffset_ = streamOffset_ + lineStart;
    }
    carried_ += piece.substr(lineStart);
    streamOffset_ += piece.size();
}

void LineSplitter::finish(const OnLine& onLine)
{
    if (!carried_.empty()) onLine(carried_, lineOffset_);
    carried_.clear();
}

}  // namespace orv::capture

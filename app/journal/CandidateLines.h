#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv::journal {

// Skims a stream, given in pieces of any size, for the lines that may hold a text ignoring letter
// case, so that only those are read field by field: the lines where the text stands with ASCII
// letters folded, every line with a byte beyond ASCII (whose lower case may differ), and every
// line with a '\' (whose escapes, "\x41" among them, may stand for letters of the text). Lines
// end as LineSplitter ends them; a text that holds no control character and no '\' stands in a
// field without escapes where it stands in the field unescaped.
class CandidateLines {
public:
    using OnLine = std::function<void(std::string_view line)>;

    // Whether `text` (lowered) can be skimmed for: ASCII without control characters or '\'.
    static bool canSkimFor(std::string_view text);
    explicit CandidateLines(const std::string& text) : text_(text), searcher_(text_.begin(), text_.end()) {}
    CandidateLines(const CandidateLines&) = delete;
    CandidateLines& operator=(const CandidateLines&) = delete;

    void feed(std::string_view piece, const OnLine& onLine);
    // The last line, when the stream does not end in a line end.
    void finish(const OnLine& onLine);

private:
    // The candidates among complete lines.
    void skim(std::string_view lines, const OnLine& onLine);

    std::size_t find(std::string_view lowered, std::size_t from) const;

    const std::string text_;
    const std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher_;
    std::string carried_;  // the start of a line that the previous pieces left open
    std::string lowered_;
};

}  // namespace orv::journal

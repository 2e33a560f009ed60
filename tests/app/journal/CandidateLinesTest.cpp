#include "CandidateLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::journal::CandidateLines;

TEST(CandidateLines, GivesTheLinesWithTheTextOrBeyondAsciiWhateverThePieces)
{
    // Every kind of line end, a last line without one, a line whose lower case is not ASCII's, and
    // one whose escapes may spell the text.
    const std::string stream = "one ABC\r\ntwo\nthree abc\rfour\r\n\xC3\x84 five\nseven \\x41bc\nsix xAbCx";
    const std::vector<std::string> expected = {"one ABC", "three abc", "\xC3\x84 five", "seven \\x41bc", "six xAbCx"};
    for (std::size_t size = 1; size <= stream.size(); ++size) {
        SCOPED_TRACE(size);
        CandidateLines lines("abc");
        std::vector<std::string> found;
        const CandidateLines::OnLine collect = [&](std::string_view line) { found.emplace_back(line); };
        for (std::size_t at = 0; at < stream.size(); at += size) lines.feed(std::string_view(stream).substr(at, size), collect);
        lines.finish(collect);
        EXPECT_EQ(found, expected);
    }
    EXPECT_TRUE(CandidateLines::canSkimFor("report-1 (final).odt"));
    EXPECT_FALSE(CandidateLines::canSkimFor("a\\b"));
    EXPECT_FALSE(CandidateLines::canSkimFor("a\tb"));
    EXPECT_FALSE(CandidateLines::canSkimFor("\xC3\xA4"));
}

}  // namespace

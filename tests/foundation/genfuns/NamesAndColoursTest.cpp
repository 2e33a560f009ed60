/*
 * Table tests of htmlColor, which writes the low three bytes of a colour as #RRGGBB with red taken
 * from the lowest byte, and of English weekday and short month names numbered from one.
 */
#include "EnglishCalendarNames.h"
#include "HtmlColor.h"

#include <gtest/gtest.h>

namespace {

using namespace qdk::genfuns;

TEST(HtmlColor, SplitsRedGreenBlueFromTheLowBytesUp)
{
    // For 0xC0FF10 red is 0x10, green 0xFF and blue 0xC0, giving "#10FFC0".
    const struct {
        std::int32_t color;
        std::u16string_view html;
    } rows[] = {
        {0, u"#000000"},
        {10, u"#0A0000"},
        {255, u"#FF0000"},
        {0xC0FF10, u"#10FFC0"},
        {0xFFFFFF, u"#FFFFFF"},
        {0x7F123456, u"#563412"},  // the high byte is not a colour
        // System colour codes are negative: the divisions truncate toward zero.
        {static_cast<std::int32_t>(0x80000005u), u"#050101"},
        {-1, u"#FF0000"},
    };
    for (const auto& row : rows) EXPECT_EQ(htmlColor(row.color), row.html) << row.color;
}

TEST(EnglishCalendarNames, NameTheNumbersFromOneAndNothingElse)
{
    // Weekday names stop at 7 and month names at 12; zero, negative and larger numbers give empty
    // text.
    const struct {
        int number;
        std::u16string_view weekday;
        std::u16string_view month;
    } rows[] = {
        {-1, u"", u""}, {0, u"", u""}, {1, u"Sun", u"Jan"}, {2, u"Mon", u"Feb"}, {7, u"Sat", u"Jul"},
        {8, u"", u"Aug"}, {12, u"", u"Dec"}, {13, u"", u""}, {32767, u"", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(englishWeekday(row.number), row.weekday) << row.number;
        EXPECT_EQ(englishShortMonth(row.number), row.month) << row.number;
    }
}

}  // namespace

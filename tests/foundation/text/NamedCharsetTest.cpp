#include "IconvConversion.h"
#include "NamedCharset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

namespace orv::text {
namespace {

struct CharsetRow {
    const char* name;
    std::u16string text;
    std::string bytes;
};

const CharsetRow kCharsetRows[] = {
    {"utf-8", u"caf\u00E9 \u20AC \U0001F600", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"UTF8", u"\u00E9", "\xC3\xA9"},
    {"iso-8859-1", u"caf\u00E9 \u00FF", "caf\xE9 \xFF"},
    {"windows-1252", u"\u20AC \u201Cq\u201D \u00E9", "\x80 \x93q\x94 \xE9"},
    {"utf-16le", u"a\u00E9\U0001F600", std::string("a\0\xE9\0\x3D\xD8\x00\xDE", 8)},
    {"UTF-16BE", u"a\u00E9", std::string("\0a\0\xE9", 4)},
    {"shift_jis", u"\u65E5\u672C a", "\x93\xFA\x96\x7B a"},
};

TEST(NamedCharset, EncodesAndDecodesEverySetOfTheTable)
{
    for (const auto& row : kCharsetRows) {
        SCOPED_TRACE(row.name);
        const NamedCharset charset(row.name);
        EXPECT_EQ(charset.encode(row.text), row.bytes);
        EXPECT_EQ(charset.decode(row.bytes), row.text);
    }
}

TEST(NamedCharset, Utf8StaysLosslessForBytesThatAreNotUtf8)
{
    const NamedCharset utf8("Utf-8");
    EXPECT_TRUE(utf8.isUtf8());
    EXPECT_TRUE(NamedCharset("").isUtf8());
    const std::string bytes = "\xEF\xBB\xBFGr\xF6\xDF" "e\xFF";
    EXPECT_EQ(utf8.decode(bytes), u"\uFEFFGr\xDCF6\xDCDF" "e\xDCFF");
    EXPECT_EQ(utf8.encode(utf8.decode(bytes)), bytes);
}

TEST(NamedCharset, AutoDecodesByTheByteOrderMark)
{
    const NamedCharset automatic("Auto");
    EXPECT_EQ(automatic.decode(std::string("\xFF\xFE" "a\0\xE9\0", 6)), u"a\u00E9");
    EXPECT_EQ(automatic.decode(std::string("\xFE\xFF\0a\0\xE9", 6)), u"a\u00E9");
    EXPECT_EQ(automatic.decode("\xEF\xBB\xBF" "caf\xC3\xA9"), u"caf\u00E9");
    EXPECT_EQ(automatic.decode("plain \xFF"), u"plain \xDCFF");
    EXPECT_THROW(automatic.encode(u"x"), std::system_error);
}

TEST(NamedCharset, RefusesWhatCannotBeConvertedWhole)
{
    // Each row fails as a whole, so that no caller gets a text or file with something missing.
    EXPECT_THROW(NamedCharset("no-such-charset").decode("x"), std::system_error);
    EXPECT_THROW(NamedCharset("no-such-charset").encode(u"x"), std::system_error);
    EXPECT_THROW(NamedCharset("iso-8859-1").encode(u"\u20AC"), std::system_error);       // not in the set
    EXPECT_THROW(NamedCharset("shift_jis").decode("\x93"), std::system_error);          // cut off
    EXPECT_THROW(NamedCharset("utf-16le").decode(std::string("a\0b", 3)), std::system_error);
    EXPECT_THROW(NamedCharset("utf-16le").encode(u"\xD800x"), std::system_error);       // lone surrogate
    EXPECT_THROW(NamedCharset(std::string("utf-16\0le", 9)).decode("ab"), std::invalid_argument);
}

TEST(IconvConversion, StartsEveryConversionFromTheInitialState)
{
    // ISO-2022-JP switches sets with escape sequences; a call that failed half-way must not leave
    // the next one in the wrong set, and each output returns to ASCII at its end.
    IconvConversion toJis("ISO-2022-JP", "UTF-8");
    EXPECT_THROW(toJis.convert("\xE6\x97\xA5\xFF"), std::system_error);
    EXPECT_EQ(toJis.convert("\xE6\x97\xA5"), "\x1B$BF|\x1B(B");
    EXPECT_EQ(toJis.convert("a"), "a");
    // Outputs far longer than twice the input grow the buffer.
    IconvConversion toUtf32("UTF-32LE", "UTF-8");
    EXPECT_EQ(toUtf32.convert(std::string(1000, 'a')).size(), 4000u);
}

}  // namespace
}  // namespace orv::text

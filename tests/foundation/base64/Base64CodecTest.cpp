/*
 * Tests the low-level Base64 codec. encode writes into a buffer sized by encodedLength and breaks
 * lines with CR LF, and decode reads UTF-16 text leniently. Known vectors, line lengths, random
 * round trips and a bounded fuzz check cover both directions, and the random generators are seeded
 * so that any failure repeats.
 */
#include "Base64Codec.h"

#include <gtest/gtest.h>

#include <random>

namespace orv::base64 {
namespace {

std::u16string encoded(std::string_view bytes)
{
    // Filled with '?' so that any slot encode fails to write shows up in the comparison;
    // encodedLength must count padding and line breaks.
    std::u16string text(encodedLength(bytes.size()), u'?');
    encode(bytes, text.data());
    return text;
}

TEST(Base64Codec, EncodesTheKnownVectors)
{
    // The last two rows produce + and /, the alphabet characters after letters and digits, and the
    // 0 byte checks embedded NULs.
    const struct {
        std::string bytes;
        std::u16string text;
    } rows[] = {
        {"", u""},
        {"f", u"Zg=="},
        {"fo", u"Zm8="},
        {"foo", u"Zm9v"},
        {"foob", u"Zm9vYg=="},
        {"fooba", u"Zm9vYmE="},
        {"foobar", u"Zm9vYmFy"},
        {"abc", u"YWJj"},
        {std::string("\0\xFF\xFE", 3), u"AP/+"},
        {"\xFB\xFF", u"+/8="},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(encoded(row.bytes), row.text);
        EXPECT_EQ(decode(row.text), row.bytes);
    }
}

TEST(Base64Codec, BreaksLinesAfterEverySeventySixCharacters)
{
    // Each line holds 76 characters, which encode 57 bytes, and 58 bytes leave one byte that pads
    // to 4 characters. For 1000 bytes, 17 full lines take 969 bytes and the other 31 give 11
    // groups, or 44 characters.
    const struct {
        std::size_t bytes;
        std::vector<std::size_t> lines;
    } rows[] = {
        {57, {76}},
        {58, {76, 4}},
        {114, {76, 76}},
        {115, {76, 76, 4}},
        {1000, {76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 44}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        const std::u16string text = encoded(std::string(row.bytes, 'x'));
        std::vector<std::size_t> lines;
        // Splits on CR LF and records each piece's length, with the last piece running to the end
        // of the text.
        for (std::size_t begin = 0;;) {
            const std::size_t end = text.find(u"\r\n", begin);
            lines.push_back((end == std::u16string::npos ? text.size() : end) - begin);
            if (end == std::u16string::npos) break;
            begin = end + 2;
        }
        EXPECT_EQ(lines, row.lines);
        // The first CR must be the start of the first CR LF, so no stray CR appears.
        EXPECT_EQ(text.find(u'\r'), text.find(u"\r\n"));  // no CR without its LF
    }
}

TEST(Base64Codec, RoundTripsRandomBytesOfEveryLength)
{
    std::mt19937 random(14);
    // Lengths 0 to 300 cover every remainder modulo 3 and up to six lines of output.
    for (std::size_t length = 0; length <= 300; ++length) {
        std::string bytes(length, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        const std::u16string text = encoded(bytes);
        ASSERT_EQ(decode(text), bytes) << length;
        // Other encoders' layouts decode alike: one long line, and no padding.
        std::u16string oneLine;
        for (char16_t c : text)
            if (c != u'\r' && c != u'\n') oneLine += c;
        ASSERT_EQ(decode(oneLine), bytes) << length;
        while (!oneLine.empty() && oneLine.back() == u'=') oneLine.pop_back();
        ASSERT_EQ(decode(oneLine), bytes) << length;
    }
}

TEST(Base64Codec, DecodesLenientlyByTheLowByteOfEachCharacter)
{
    const struct {
        const char* what;
        std::u16string text;
        std::string bytes;
    } rows[] = {
        {"padding anywhere is left out", u"Y=WJ=j==", "abc"},
        {"CR LF pairs are left out", u"YW\r\nJj", "abc"},
        {"a lone LF counts as a character of value 0", u"YW\nJj", std::string("a`\t\0", 4)},
        {"a lone CR counts too", u"\rYWJ", std::string("\x01\x85\x89", 3)},
        {"CR before CR LF: the pair goes, the first CR stays", u"\r\r\nYWJ", std::string("\x01\x85\x89", 3)},
        {"characters outside the alphabet count as A", u"Y*Jj", std::string("`\x02\x63", 3)},
        {"a code above 0xFF counts by its low byte", u"\u0159WJj", "abc"},
        {"a single value left over gives a byte 0", u"YWJjZ", std::string("abc\0", 4)},
        {"two values give one byte", u"YQ", "a"},
        {"three values give two bytes", u"YWI", "ab"},
        {"nothing left gives nothing", u"==\r\n=", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(decode(row.text), row.bytes);
    }
}

// Under the sanitizers: arbitrary texts, padding, line breaks and wide codes never read or write
// out of bounds, and the output length follows from the counted values.
TEST(Base64Codec, DecodesAnyTextWithinItsBounds)
{
    std::mt19937 random(2026);
    const char16_t specials[] = {u'=', u'\r', u'\n', u'A', u'/', 0x0100, 0xFFFF, 0xD800, 0};
    // Texts of up to 39 characters mix random codes with padding, line breaks, a surrogate, 0 and
    // codes above 0xFF, about one character in three.
    for (int round = 0; round < 20000; ++round) {
        std::u16string text(random() % 40, u'\0');
        for (char16_t& c : text)
            c = random() % 3 == 0 ? specials[random() % std::size(specials)] : static_cast<char16_t>(random());
        // Counts values the way the decoder does. Each = and each CR LF pair is left out, and
        // every other character, a lone CR or LF included, is one value.
        std::size_t values = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'=') continue;
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
                continue;
            }
            ++values;
        }
        // Four values make three bytes; a leftover of one still makes a byte, two make one and
        // three make two. For example, 9 values give 2 * 3 + 1 = 7 bytes.
        const std::size_t tail = values % 4;
        ASSERT_EQ(decode(text).size(), values / 4 * 3 + (tail == 0 ? 0 : tail == 1 ? 1 : tail - 1));
    }
}

}  // namespace
}  // namespace orv::base64

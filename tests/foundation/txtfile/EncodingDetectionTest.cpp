/*
 * Checks detectEncoding on strings and detectFileEncoding on the same bytes written to a file, the
 * names nameOf gives, and, on random inputs, that detectEncoding and the incremental Utf8FormScan
 * both agree with plainScan. A byte order mark decides first, even when invalid bytes follow it.
 * Otherwise a text is UTF-8 only if it holds at least one non-ASCII form and every form is a lead
 * byte of two to six bytes followed by enough continuation bytes; anything else, including empty
 * and pure ASCII input, is Ansi.
 */
#include "EncodingDetection.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <random>
#include <system_error>

namespace orv::txtfile {
namespace {

// With 1048575 bytes before it, a two-byte form starts on the last byte of the first read and ends
// on the first byte of the second.
const std::string kChunkOfAscii((std::size_t{1} << 20) - 1, 'a');  // one byte short of a read

struct EncodingRow {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
};

const EncodingRow kRows[] = {
    {"empty", "", TextEncoding::Ansi},
    {"pure ASCII", "plain text\r\n", TextEncoding::Ansi},
    {"UTF-16 LE mark, whatever follows", "\xFF\xFE\xFF\xFF\x80", TextEncoding::Utf16LittleEndian},
    {"UTF-16 BE mark", "\xFE\xFF", TextEncoding::Utf16BigEndian},
    {"UTF-8 mark of two bytes is enough", "\xEF\xBB" "x\xFF", TextEncoding::Utf8},
    {"cafe in UTF-8", "caf\xC3\xA9 and more", TextEncoding::Utf8},
    {"cafe in a single-byte set", "caf\xE9 and more", TextEncoding::Ansi},
    {"continuation byte where a lead belongs", "ab\x80" "cdefg", TextEncoding::Ansi},
    {"three- and four-byte forms", "\xE2\x82\xAC\xF0\x9F\x98\x80", TextEncoding::Utf8},
    {"five-byte form", "x\xF8\x88\x80\x80\x80y", TextEncoding::Utf8},
    {"six-byte form", "\xFC\x84\x80\x80\x80\x80", TextEncoding::Utf8},
    {"overlong and surrogate forms are not examined", "\xC0\x80\xED\xA0\x80", TextEncoding::Utf8},
    {"FE and FF lead nothing", "a\xFE\x80", TextEncoding::Ansi},
    {"a form cut off by the end", "abc\xE9", TextEncoding::Ansi},
    {"a longer form cut off by the end", "abc\xF0\x9F\x98", TextEncoding::Ansi},
    {"a lone byte of a single-byte set at the end", "Gr\xFC", TextEncoding::Ansi},
    {"a form whose last byte is no continuation", "\xE2\x82" "A", TextEncoding::Ansi},
    // Files are read 1 MiB at a time.
    {"a form across two reads", kChunkOfAscii + "\xC3\xA9", TextEncoding::Utf8},
    {"a broken form across two reads", kChunkOfAscii + "\xC3 ", TextEncoding::Ansi},
    {"a form that the second read cuts off", kChunkOfAscii + "\xC3", TextEncoding::Ansi},
};

TEST(EncodingDetection, TellsEveryRowInMemoryAndFromAFile)
{
    const orv::test::ScratchDir scratch;
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(detectEncoding(row.bytes), row.encoding);
        EXPECT_EQ(detectFileEncoding(scratch.write("scan.txt", row.bytes).string()), row.encoding);
    }
    // A missing path and a folder both throw rather than return an encoding.
    EXPECT_THROW(detectFileEncoding((scratch / "missing").string()), std::system_error);
    EXPECT_THROW(detectFileEncoding(scratch.path().string()), std::system_error);
}

TEST(EncodingDetection, NamesAsCallersKnowThem)
{
    EXPECT_EQ(nameOf(TextEncoding::Ansi), u"ANSI");
    EXPECT_EQ(nameOf(TextEncoding::Utf8), u"UTF-8");
    EXPECT_EQ(nameOf(TextEncoding::Utf16LittleEndian), u"Unicode");
    EXPECT_EQ(nameOf(TextEncoding::Utf16BigEndian), u"UnicodeBigEndian");
}

// The scan as plainly as it can be said: one byte at a time, the whole file at once.
TextEncoding plainScan(const std::string& bytes)
{
    bool nonAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        for (std::size_t n = 2; n <= 6 && length == 0; ++n) {
            // For n = 2 the mask is 0xE0 and the pattern 0xC0; for n = 6 they are 0xFE and 0xFC.
            // Bytes 0x80 to 0xBF match no n, nor do 0xFE and 0xFF, so they end the scan as Ansi.
            const unsigned mask = 0xFF << (7 - n) & 0xFF;     // n leading bits and the zero after them
            const unsigned pattern = 0xFF << (8 - n) & 0xFF;  // n leading ones
            if ((b & mask) == pattern) length = n;
        }
        // A form that would run past the end also counts against UTF-8.
        if (length == 0 || i + length > bytes.size()) return TextEncoding::Ansi;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return TextEncoding::Ansi;
        nonAscii = true;
        i += length;
    }
    // Input with no byte above 0x7F, the empty string included, still gives Ansi.
    return nonAscii ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

// Under the sanitizers: random texts, mostly ASCII with forms and stray bytes mixed in, fed whole
// and in random pieces, agree with the plain scan.
TEST(EncodingDetection, AgreesWithThePlainScanOnRandomBytesInAnyPieces)
{
    // A fixed seed makes every run draw the same inputs, so a failing round number can be
    // reproduced.
    std::mt19937 random(5);
    const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF8\x88\x80\x80\x80",
                                  "\xFC\x84\x80\x80\x80\x80", "\x80", "\xE2\x82", "\xFF"};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t length = random() % 120;
        // Pieces may overshoot the drawn length by up to five bytes.
        while (bytes.size() < length) {
            const auto pick = random() % 40;
            // Picks below 8 add a piece; in every third round only the first five, the complete
            // forms, are allowed, so those rounds often come out UTF-8. The other picks add one
            // character from '!' to 'z'.
            if (pick < std::size(pieces) && (round % 3 != 0 || pick < 5))
                bytes += pieces[pick];
            else
                bytes += static_cast<char>('!' + random() % 90);
        }
        // Inputs that open like a byte order mark are skipped, because the detector decides them
        // by the mark and plainScan does not look for one.
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xEF\xBB")) continue;
        const TextEncoding expected = plainScan(bytes);
        ASSERT_EQ(detectEncoding(bytes), expected) << round;
        Utf8FormScan scan;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = 1 + random() % 40;
            // Pieces of 1 to 40 bytes cut forms at random places, and substr clips the last one at
            // the end; once feed returns false no more is fed, and finish must still give the
            // plain scan's answer.
            if (!scan.feed(std::string_view(bytes).substr(at, piece))) break;
            at += piece;
        }
        ASSERT_EQ(scan.finish(), expected) << round;
    }
}

}  // namespace
}  // namespace orv::txtfile

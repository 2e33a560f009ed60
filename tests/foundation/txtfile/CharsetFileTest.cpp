/*
 * Checks the charset-aware file functions end to end through files in a scratch folder: a write
 * with a named charset followed by a read with the same one, reads that choose the encoding from
 * the bytes, UTF-8 decoding across the reader's 1 MiB reads, and failures. The local readText
 * turns the readers' buffer callback into a plain string, so each test compares whole texts.
 * Failed and killed writes must leave the earlier bytes in place and no extra entries in the
 * folder.
 */
#include "CharsetFile.h"

#include "KilledWorker.h"
#include "ScratchDir.h"
#include "Utf8Codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <system_error>

namespace orv::txtfile {
namespace {

using orv::test::ScratchDir;
using text::NamedCharset;

// The text that a read puts into its buffer.
std::u16string readText(const std::function<void(const TextBuffer&)>& read)
{
    std::u16string text;
    // The callback is given the length the reader needs and returns storage of exactly that size;
    // prefilling it with '?' makes any place the reader leaves unwritten show up as a mismatch.
    read([&](std::size_t length) {
        text.assign(length, u'?');
        return text.data();
    });
    return text;
}

std::u16string readWithCharset(const std::string& path, const NamedCharset& charset)
{
    // The qualified name reaches the library's three-argument overload, not this two-argument
    // wrapper of the same name.
    return readText([&](const TextBuffer& buffer) { txtfile::readWithCharset(path, charset, buffer); });
}

std::u16string readAutomatically(const std::string& path)
{
    return readText([&](const TextBuffer& buffer) { txtfile::readAutomatically(path, buffer); });
}

TEST(CharsetFile, WritesAndReadsBackInEverySet)
{
    const ScratchDir scratch;
    // Every row writes to this one path, so each write replaces the file the previous row left.
    const auto path = (scratch / "text.txt").string();
    const struct {
        const char* charset;
        std::u16string text;
        std::string bytes;
    } rows[] = {
        {"utf-8", u"caf\u00E9\r\n\U0001F600", "caf\xC3\xA9\r\n\xF0\x9F\x98\x80"},
        {"", u"\u00E9", "\xC3\xA9"},
        {"iso-8859-1", u"caf\u00E9", "caf\xE9"},
        {"windows-1252", u"\u20AC\u2019", "\x80\x92"},
        {"utf-16le", u"a\u00E9", std::string("a\0\xE9\0", 4)},
        {"shift_jis", u"\u65E5\u672C\u8A9E", "\x93\xFA\x96\x7B\x8C\xEA"},
        {"utf-8", u"Gr\xDCF6\xDCDF" "e", "Gr\xF6\xDF" "e"},  // bytes that are not UTF-8 stay as they were
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.charset);
        // An empty name writes UTF-8, as the second row shows.
        const NamedCharset charset(row.charset);
        writeWithCharset(path, row.text, charset);
        // The bytes on disk are checked before the read back, so a write and a read that err in
        // matching ways still fail.
        EXPECT_EQ(ScratchDir::read(path), row.bytes);
        EXPECT_EQ(readWithCharset(path, charset), row.text);
    }
}

TEST(CharsetFile, ReadsByTheEncodingTheBytesShow)
{
    const ScratchDir scratch;
    const struct {
        const char* what;
        std::string bytes;
        std::u16string text;
    } rows[] = {
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xE9\0", 6), u"a\u00E9"},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\0\xE9", 6), u"a\u00E9"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
        {"UTF-8 without", "caf\xC3\xA9", u"caf\u00E9"},
        {"single-byte text, losslessly", "caf\xE9 ok", u"caf\xDCE9 ok"},
        {"empty", "", u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row rewrites auto.txt and reads it with no charset given; in the single-byte row
        // the byte 0xE9, which is not UTF-8, comes back as U+DCE9 rather than as a Latin-1 letter.
        EXPECT_EQ(readAutomatically(scratch.write("auto.txt", row.bytes).string()), row.text);
    }
    // utf-8 drops the mark in front, and only there.
    const auto marked = scratch.write("marked.txt", "\xEF\xBB\xBFx\xEF\xBB\xBF").string();
    // Only the leading mark is dropped; the trailing one decodes to U+FEFF.
    EXPECT_EQ(readWithCharset(marked, NamedCharset("utf-8")), u"x\uFEFF");
    // iso-8859-1 drops nothing: each of the six mark bytes becomes one character.
    EXPECT_EQ(readWithCharset(marked, NamedCharset("iso-8859-1")), u"\u00EF\u00BB\u00BFx\u00EF\u00BB\u00BF");
}

// UTF-8 files are decoded 1 MiB at a time; a sequence across two reads decodes as a whole.
TEST(CharsetFile, ReadsUtf8AcrossReadsAsIfAtOnce)
{
    const ScratchDir scratch;
    const std::size_t chunk = std::size_t{1} << 20;
    const std::string tails[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3x", "\xF0\x9F\x98", "\xE2\x82"};
    for (const auto& tail : tails) {
        for (std::size_t before = chunk - 3; before <= chunk; ++before) {
            // With before running from chunk - 3 to chunk (chunk = 1048576), a tail starts three,
            // two, one or zero bytes before the read boundary; odd counts add a trailing 'z', so
            // each cut-off tail is tried both at the end of the file and followed by more text.
            const std::string bytes = std::string(before, 'a') + tail + (before % 2 ? "z" : "");
            SCOPED_TRACE(std::to_string(before) + " bytes before, then " + std::to_string(tail.size()));
            const auto path = scratch.write("long.txt", bytes).string();
            // The expected text is the whole file decoded in memory at once, so any difference
            // comes from the split reads.
            EXPECT_EQ(readWithCharset(path, NamedCharset("utf-8")), text::decodeBytes(bytes));
        }
    }
}

TEST(CharsetFile, AFailedConversionLeavesTheFileAsItWas)
{
    const ScratchDir scratch;
    const auto path = scratch.write("kept.txt", "old").string();
    // These three writes fail at conversion: a character outside the set, an unknown name, and
    // "Auto", which cannot encode.
    EXPECT_THROW(writeWithCharset(path, u"\u20AC", NamedCharset("iso-8859-1")), std::system_error);
    EXPECT_THROW(writeWithCharset(path, u"x", NamedCharset("no-such-set")), std::system_error);
    EXPECT_THROW(writeWithCharset(path, u"x", NamedCharset("Auto")), std::system_error);
    EXPECT_EQ(ScratchDir::read(path), "old");
    // Three bytes cannot be whole UTF-16 code units, so the read throws.
    EXPECT_THROW(readWithCharset(scratch.write("odd.txt", "abc").string(), NamedCharset("utf-16le")), std::system_error);
    EXPECT_THROW(readWithCharset((scratch / "missing").string(), NamedCharset("utf-8")), std::system_error);
    EXPECT_THROW(writeWithCharset((scratch / "no-folder" / "x").string(), u"x", NamedCharset("utf-8")), std::system_error);
    // Exactly kept.txt and odd.txt remain: no failed write left a temporary file, and the write
    // into the missing folder made no folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 2);
}

TEST(CharsetFile, AWriterKilledHalfWayLeavesTheOldFileOrTheNew)
{
    const ScratchDir scratch;
    // Each character of b takes two UTF-8 bytes, so the files are 3,000,000 and 6,000,000 bytes
    // long and a torn file shows a length neither has.
    const std::u16string a(3'000'000, u'a'), b(3'000'000, u'\u00E9');
    const auto path = (scratch / "big.txt").string();
    writeWithCharset(path, a, NamedCharset("utf-8"));
    const std::string aBytes = ScratchDir::read(path);
    for (int round = 0; round < 10; ++round) {
        ASSERT_NO_FATAL_FAILURE(orv::test::killWorkerAfter(
            [&] {
                writeWithCharset(path, b, NamedCharset("utf-8"));
                writeWithCharset(path, a, NamedCharset("utf-8"));
            },
            static_cast<useconds_t>(3000 + round * 9000)));
        const std::u16string now = readWithCharset(path, NamedCharset("utf-8"));
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " characters";
        writeWithCharset(path, a, NamedCharset("utf-8"));
        // After the next full write the folder holds only big.txt, so whatever the killed writer
        // left is gone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
        EXPECT_EQ(ScratchDir::read(path), aBytes);
    }
}

}  // namespace
}  // namespace orv::txtfile

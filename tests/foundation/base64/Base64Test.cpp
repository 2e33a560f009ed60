/*
 * Tests the automation-facing Base64 object. Text is converted through a named character set
 * before encoding and back after decoding, files are encoded by their bytes, and DecodeToFile
 * writes new files only. Each test gets a fresh object, released in TearDown. The helpers wrap
 * their arguments in owned strings and free each BSTR result after copying it.
 */
#include "Base64.h"
#include "Base64Codec.h"

#include "AutomationText.h"
#include "FileSizeLimit.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace qdk::base64 {
namespace {

using orv::test::textOf;
using Text = orv::test::OwnedText;

class Base64Test : public ::testing::Test {
protected:
    void TearDown() override { codec->Release(); }

    std::u16string encode(std::u16string_view source, std::u16string_view charset = u"utf-8")
    {
        Text s(source), c(charset);
        // Starting from a non-null value means a call that leaves out untouched cannot pass for
        // one that returned null.
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(codec->Encode(s.value, c.value, &out), S_OK);
        const std::u16string text = textOf(out);
        SysFreeString(out);
        return text;
    }
    std::u16string decode(std::u16string_view input, std::u16string_view charset = u"utf-8")
    {
        Text s(input), c(charset);
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(codec->Decode(&s.value, c.value, &out), S_OK);
        const std::u16string text = textOf(out);
        SysFreeString(out);
        return text;
    }
    HRESULT decodeToFile(std::u16string_view input, const std::filesystem::path& target)
    {
        Text s(input), f(target.u16string());
        return codec->DecodeToFile(&s.value, &f.value);
    }
    Base64* codec = new Base64();
    orv::test::ScratchDir scratch;
};

TEST_F(Base64Test, EncodesTextThroughItsCharacterSet)
{
    EXPECT_EQ(encode(u"abc"), u"YWJj");
    EXPECT_EQ(encode(u"a"), u"YQ==");
    EXPECT_EQ(encode(u"\u00E9"), u"w6k=");  // UTF-8 without a byte-order mark
    EXPECT_EQ(encode(u"\u00E9", u""), u"w6k=");  // an early-bound caller's omitted set
    // In ISO-8859-1 the é is the single byte 0xE9; in UTF-16LE it takes two bytes.
    EXPECT_EQ(encode(u"\u00E9", u"iso-8859-1"), u"6Q==");
    EXPECT_EQ(encode(u"\u00E9", u"UTF-16LE"), u"6QA=");
    EXPECT_EQ(encode(u""), u"");
    // What the set cannot hold, or a set nobody knows, gives the empty text and no partial one.
    EXPECT_EQ(encode(u"a\u20AC", u"iso-8859-1"), u"");
    EXPECT_EQ(encode(u"abc", u"no-such-set"), u"");
    const std::u16string line = encode(std::u16string(57, u'x'));
    EXPECT_EQ(line.size(), 76u);
    // 57 x characters are 57 bytes, exactly one 76-character line, so a 58th byte starts a second
    // line after CR LF.
    EXPECT_EQ(encode(std::u16string(58, u'x')), line + u"\r\neA==");
}

TEST_F(Base64Test, DecodesWhatItEncodesInEverySet)
{
    // Covers characters outside ISO-8859-1, a pair outside the basic plane, a text long enough to
    // span lines, a leading byte-order mark and lone surrogates, all of which must come back
    // unchanged.
    const std::u16string texts[] = {u"abc", u"caf\u00E9 \u20AC\U0001F600", std::u16string(500, u'\u00E9'), u"\uFEFFmark",
                                    u"Gr\xDCF6\xDCDF" "e"};  // the last one: bytes that are not UTF-8
    for (const auto& t : texts) EXPECT_EQ(decode(encode(t)), t);
    EXPECT_EQ(decode(encode(u"\u65E5\u672C", u"shift_jis"), u"shift_jis"), u"\u65E5\u672C");
    EXPECT_EQ(decode(u"YWJj"), u"abc");
    EXPECT_EQ(decode(u"YWJj=="), u"abc");
    EXPECT_EQ(decode(u""), u"");
    // The byte 0xFF is not valid UTF-8 and comes back as the lone code U+DCFF instead of a
    // replacement, so encoding it again gives the same byte.
    EXPECT_EQ(decode(u"/w=="), u"\xDCFF");  // the lone byte stays lossless
    EXPECT_EQ(decode(u"/w==", u"utf-16le"), u"");  // half a character
    EXPECT_EQ(decode(u"/w==", u"no-such-set"), u"");
}

TEST_F(Base64Test, EncodesAFileByItsBytes)
{
    // Files are read in pieces of 16384 lines' worth of bytes; the largest size spans three.
    std::mt19937 random(8);
    // 57 * 16384 * 2 + 5 bytes fill two pieces and spill 5 bytes into a third.
    for (const std::size_t size : {std::size_t{1}, std::size_t{1000}, std::size_t{57 * 16384 * 2 + 5}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        Text file(scratch.write("data.bin", bytes).u16string());
        BSTR out = nullptr;
        ASSERT_EQ(codec->EncodeFile(file.value, &out), S_OK);
        const std::u16string encoded = textOf(out);
        SysFreeString(out);
        std::u16string expected(orv::base64::encodedLength(size), u'?');
        orv::base64::encode(bytes, expected.data());
        // The file's encoding must equal the codec's encoding of the same bytes, with line breaks
        // at the same places across piece boundaries.
        EXPECT_TRUE(encoded == expected);

        const auto copy = scratch / "copy.bin";
        // DecodeToFile refuses an existing target, so the copy left by the previous size is
        // removed first.
        std::filesystem::remove(copy);
        ASSERT_EQ(decodeToFile(encoded, copy), S_OK);
        EXPECT_TRUE(orv::test::ScratchDir::read(copy) == bytes);
    }

    // An empty file, a missing file and a folder each give S_OK with a null result; out starts
    // non-null, so the null must have been written.
    for (const auto& unusable : {scratch.write("empty.bin", ""), scratch / "missing.bin", scratch.path()}) {
        Text name(unusable.u16string());
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(codec->EncodeFile(name.value, &out), S_OK);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(Base64Test, DecodeToFileNeverOverwritesAndTellsWhy)
{
    const auto existing = scratch.write("kept.txt", "old");
    ASSERT_EQ(::symlink("kept.txt", (scratch / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (scratch / "dangling").c_str()), 0);
    // An existing file, a link to it, a dangling link and a folder are all refused, and the
    // dangling link must not create its target.
    for (const auto& target : {existing, scratch / "link", scratch / "dangling", scratch.path()}) {
        SCOPED_TRACE(target);
        // Each kind of existing target gets the same failure code, source and description.
        EXPECT_EQ(decodeToFile(u"bmV3", target), static_cast<HRESULT>(0x800403E8u));
        EXPECT_EQ(orv::test::takeErrorInfo(), (orv::test::TakenErrorInfo{static_cast<HRESULT>(0x800403E8u), u"Base64.DecodeToFile",
                                                                          u"File already exists."}));
    }
    EXPECT_EQ(orv::test::ScratchDir::read(existing), "old");
    EXPECT_FALSE(std::filesystem::exists(scratch / "nowhere"));

    // Any other failure is the system's own, told the same way.
    const HRESULT hr = decodeToFile(u"bmV3", scratch / "no-folder" / "x.txt");
    EXPECT_TRUE(FAILED(hr));
    const auto info = orv::test::takeErrorInfo();
    EXPECT_EQ(info.number, hr);
    EXPECT_EQ(info.source, u"Base64.DecodeToFile");
    // The description carries the system's own message for the missing folder.
    EXPECT_NE(info.description.find(u"No such file or directory"), std::u16string::npos);

    // A text without a Base64 character makes an empty file.
    EXPECT_EQ(decodeToFile(u"==", scratch / "empty.bin"), S_OK);
    EXPECT_EQ(std::filesystem::file_size(scratch / "empty.bin"), 0u);
}

TEST_F(Base64Test, DecodeToFileRemovesWhatItCouldNotFinish)
{
    const auto target = scratch / "big.bin";
    const std::u16string input = encode(std::u16string(100, u'x'));
    // While the limit holds, writing the 100 decoded bytes fails partway, and the partly written
    // target must be removed.
    const orv::test::FileSizeLimit limit(10);
    const HRESULT hr = decodeToFile(input, target);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace qdk::base64

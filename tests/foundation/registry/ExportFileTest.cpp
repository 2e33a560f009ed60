/*
 * Checks that ExportFile::format and ExportFile::parse are inverses for a key tree, byte for byte.
 * The values include embedded and trailing NULs, raw high bytes, quotes and backslashes, all 256
 * byte values, a short DWORD, an unrecognised type and awkward names. The subkeys are also checked
 * for their names, nesting and order after the round trip.
 */
#include "ExportFile.h"

#include <gtest/gtest.h>

#include <qdk_orv/qdk_orv.h>

#include <algorithm>

namespace {

using qdk::registry::ExportFile;
using qdk::registry::KeyTree;
using qdk::registry::StoredValue;

TEST(ExportFileTest, EveryValueComesBackByteForByte)
{
    // Every byte value 0 to 255 in order, so the binary value exercises each possible byte.
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    // The root key's name is left empty; it is the path handed to format at the end that names it
    // in the file.
    KeyTree tree{u"", {}, {}};
    const StoredValue values[] = {
        {u"", REG_SZ, std::string("default\0", 8)},
        {u"text", REG_SZ, "quote \" back \\ tab \t del \x7f raw \xff\n" + std::string(1, '\0')},
        {u"two texts", REG_SZ, std::string("a\0b\0", 4)},
        {u"no nul", REG_SZ, "abc"},
        {u"empty", REG_SZ, ""},
        {u"expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
        {u"dword", REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
        {u"short dword", REG_DWORD, "\x01"},
        {u"binary", REG_BINARY, allBytes},
        {u"other type", 0xfffffffeu, "xyz"},
        {u"na\u00efve \"name\" \\ with = and ]", REG_SZ, std::string("v\0", 2)},
    };
    tree.values.assign(std::begin(values), std::end(values));
    // A subkey whose name contains brackets, holding one four-byte all-NUL DWORD and one nested
    // empty subkey.
    tree.subkeys.push_back(KeyTree{u"Sub [1]", {{u"x", REG_DWORD, std::string(4, '\0')}}, {KeyTree{u"Deeper", {}, {}}}});
    tree.subkeys.push_back(KeyTree{u"Second", {}, {}});

    // The path given here becomes the first header; parse returns only the tree below it.
    const std::string text = ExportFile::format(u"HKEY_CURRENT_USER\\Software\\Example", tree);
    const auto parsed = ExportFile::parse(text);
    // On failure the formatted text is printed so the offending line can be seen.
    ASSERT_TRUE(parsed) << text;
    ASSERT_EQ(parsed->values.size(), tree.values.size());
    for (std::size_t i = 0; i < tree.values.size(); ++i) {
        // Tags each failure with the value's index in the array above.
        SCOPED_TRACE(i);
        EXPECT_EQ(parsed->values[i].name, tree.values[i].name);
        EXPECT_EQ(parsed->values[i].type, tree.values[i].type);
        EXPECT_EQ(parsed->values[i].data, tree.values[i].data);
    }
    ASSERT_EQ(parsed->subkeys.size(), 2u);
    EXPECT_EQ(parsed->subkeys[0].name, u"Sub [1]");
    EXPECT_EQ(parsed->subkeys[0].values[0].data, std::string(4, '\0'));
    ASSERT_EQ(parsed->subkeys[0].subkeys.size(), 1u);
    EXPECT_EQ(parsed->subkeys[0].subkeys[0].name, u"Deeper");
    EXPECT_EQ(parsed->subkeys[1].name, u"Second");
    // Each value is one line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 * 4 + 11 + 1);  // version, four headers with their blank lines, values
}

}  // namespace

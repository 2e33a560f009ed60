/*
 * Tests charsetList, which turns the MIME code page keys of the registry into "charset |
 * description" pairs joined by " || ". SetUp points the registry's data and machine directories at
 * a scratch folder, codePage writes keys through RegistryCalls, and each list call builds a fresh
 * Registry and APIFuns. Descriptions of the form "@%module,id" are replaced by the module's
 * strings, and an empty registry is filled from the code page catalogue.
 */
#include "APIFuns.h"
#include "CharsetList.h"
#include "CodePageCatalogue.h"
#include "Registry.h"
#include "RegistryCalls.h"
#include "ScratchDir.h"

#include <qdk_orv/com_ptr.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace qdk::genfuns;
using orv::test::RegistryCalls;
using orv::test::ScratchDir;

constexpr std::string_view kCodePages = "MIME\\Database\\Codepage";

// Splits on the four-character " || ", hence the +4. An empty list gives no pairs, and the last
// piece runs to the end because substr clamps the length npos - start.
std::vector<std::u16string> pairsOf(const std::u16string& list)
{
    std::vector<std::u16string> pairs;
    for (std::size_t start = 0; !list.empty();) {
        const std::size_t end = list.find(u" || ", start);
        pairs.push_back(list.substr(start, end - start));
        if (end == std::u16string::npos) break;
        start = end + 4;
    }
    return pairs;
}

class CharsetListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set in SetUp, before any Registry is built in list().
        setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
        setenv("QDK_REGISTRY_MACHINE_DIR", (scratch / "machine").c_str(), 1);
    }

    std::u16string list(const std::string& module = QDK_ORV_MODULE)
    {
        const auto registry = qdk::ComPtr<_Registry>::adopt(new qdk::registry::Registry());
        const auto apiFuns = qdk::ComPtr<_APIFuns>::adopt(new qdk::apifuns::APIFuns());
        return charsetList(*registry.get(), *apiFuns.get(), module);
    }

    // A missing charset leaves BodyCharset unwritten, which shows in the list as an empty charset
    // before " | ".
    void codePage(std::string_view name, std::optional<std::string_view> charset, std::string_view description)
    {
        const std::string key = std::string(kCodePages) + "\\" + std::string(name);
        if (charset) {
            ASSERT_TRUE(calls.write(REG_SZ, HKEY_CLASSES_ROOT, key, "BodyCharset", *charset));
        }
        ASSERT_TRUE(calls.write(REG_SZ, HKEY_CLASSES_ROOT, key, "Description", description));
    }

    ScratchDir scratch;
    RegistryCalls calls;
};

TEST_F(CharsetListTest, ReadsTheCodePagesOfTheRegistryWithTheirDescriptions)
{
    // Module references match the file name in any letter case and read id 65001 with or without
    // its minus sign. A non-numeric id stays as written, and an id with no string gives empty
    // text.
    codePage("1252", "windows-1252", "@%libqdk_orv.so,-1252");
    codePage("65001", "utf-8", "@%LIBQDK_ORV.SO,65001");
    codePage("7", std::nullopt, "Plain words");
    codePage("8", "x-odd", "@%libqdk_orv.so,-twelve");  // no number: kept as it is
    codePage("9", "x-none", "@%libqdk_orv.so,-99999");  // no such string
    EXPECT_EQ(list(), u"windows-1252 | Western European (Windows) || utf-8 | Unicode (UTF-8) || "
                      u" | Plain words || x-odd | @%libqdk_orv.so,-twelve || x-none | ");
    // Without the module, what refers to it is empty and the rest stays.
    EXPECT_EQ(list("/nonexistent/libqdk_orv.so"), u"windows-1252 |  || utf-8 |  ||  | Plain words || "
                                                  u"x-odd | @%libqdk_orv.so,-twelve || x-none | ");
}

TEST_F(CharsetListTest, FillsAnEmptyRegistryWithTheSetsIconvKnows)
{
    const std::u16string filled = list();
    const auto pairs = pairsOf(filled);
    std::size_t known = 0;
    // iconvKnows gives a bool, added as 0 or 1, so known counts the catalogue sets that iconv can
    // convert.
    for (const CodePage& page : codePageCatalogue()) known += iconvKnows(page.bodyCharset);
    ASSERT_EQ(pairs.size(), known);
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), u"utf-8 | Unicode (UTF-8)"), pairs.end());
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), u"iso-8859-1 | Western European (ISO)"), pairs.end());
    for (const auto& pair : pairs) EXPECT_NE(pair.find(u" | "), std::u16string::npos) << std::string(pair.begin(), pair.end());
    // Filling writes module references with negative ids, which the next list resolves to the same
    // descriptions.
    EXPECT_EQ(calls.read(HKEY_CLASSES_ROOT, std::string(kCodePages) + "\\65001", "Description"), "@%libqdk_orv.so,-65001");
    EXPECT_EQ(calls.read(HKEY_CLASSES_ROOT, std::string(kCodePages) + "\\65001", "BodyCharset"), "utf-8");
    EXPECT_EQ(list(), filled);  // read back as it was written

    // Where the registry cannot be written, the same list comes from the catalogue.
    setenv("QDK_REGISTRY_MACHINE_DIR", (scratch.write("blocker", "") / "machine").c_str(), 1);
    const auto unwritten = pairsOf(list());
    // Compared as sets, so only which pairs appear matters, not their order.
    EXPECT_EQ(std::set(unwritten.begin(), unwritten.end()), std::set(pairs.begin(), pairs.end()));
}

TEST(CodePageCatalogue, KnowsTheCommonSetsAndRefusesUnknownOnes)
{
    EXPECT_TRUE(iconvKnows("utf-8"));
    EXPECT_TRUE(iconvKnows("windows-1252"));
    EXPECT_FALSE(iconvKnows("no-such-charset"));
}

}  // namespace

/*
 * Tests the Registry's per-call behaviour through RegistryCalls on the fixture's fresh stores. The
 * areas covered are how each value type is converted on write and read, and the fallback text for
 * a missing key. Further tests cover case-insensitive names that keep their first spelling,
 * listing separators and order, and trimmed listed names. The rest check refused names and roots,
 * recursive key deletion, value deletion and where the machine store lives.
 */
#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using orv::test::RegistryFixture;
using orv::test::ScratchDir;

// A type value that none of the type-specific cases use; writing it returns true but reading gives
// "".
constexpr KeyType kNoSuchType = static_cast<KeyType>(9);

class RegistryTest : public RegistryFixture {};

TEST_F(RegistryTest, EveryTypeReadsBackAsItsText)
{
    // Referenced by the REG_EXPAND_SZ cases and expected to expand to /opt/orv.
    setenv("ORV_REGISTRY_TEST_DIR", "/opt/orv", 1);
    // Must be unset, so that its reference stays unexpanded.
    unsetenv("ORV_REGISTRY_UNSET");
    struct Case {
        KeyType type;
        std::string written;
        bool result;
        // Whether write is expected to report success.
        std::string read;  // "" also when nothing was stored
    };
    // A value with an embedded NUL reads only up to the NUL, and an unset or lone % is kept as
    // written. A DWORD above 2147483647 or a non-number, and a binary value outside 0..255, are
    // reported as written but read back as "".
    const Case cases[] = {
        {REG_SZ, "plain text", true, "plain text"},
        {REG_SZ, "gr\xc3\xbc\xc3\x9f \xff raw byte", true, "gr\xc3\xbc\xc3\x9f \xff raw byte"},
        {REG_SZ, std::string("before\0after", 12), true, "before"},
        {REG_SZ, "", true, ""},
        {REG_EXPAND_SZ, "%ORV_REGISTRY_TEST_DIR%/bin", true, "/opt/orv/bin"},
        {REG_EXPAND_SZ, "%ORV_REGISTRY_UNSET%/bin and 100%", true, "%ORV_REGISTRY_UNSET%/bin and 100%"},
        {REG_EXPAND_SZ, "50% of %ORV_REGISTRY_TEST_DIR%", true, "50% of /opt/orv"},
        {REG_DWORD, "1", true, "1"},
        {REG_DWORD, "-7", true, "-7"},
        {REG_DWORD, "2147483647", true, "2147483647"},
        {REG_DWORD, "2147483648", true, ""},
        {REG_DWORD, "many", true, ""},
        {REG_BINARY, "200", true, "200"},
        {REG_BINARY, "0", true, "0"},
        {REG_BINARY, "300", true, ""},
        {REG_BINARY, "-1", true, ""},
        {kNoSuchType, "1", true, ""},
    };
    // Each case gets its own value name, v0, v1, …, in one key.
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "v" + std::to_string(index++);
        SCOPED_TRACE(name + " = " + c.written);
        EXPECT_EQ(calls.write(c.type, HKEY_CURRENT_USER, "Software\\Types", name, c.written), c.result);
        // The key exists after the first write, so the "no key" fallback never appears; a value
        // that was not stored reads as "".
        EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Types", name, "no key"), c.read);
    }
}

TEST_F(RegistryTest, MissingKeyGivesTheCallersValueAndMissingValueGivesEmpty)
{
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Nowhere", "Name", "fallback"), "fallback");
    // Without a fallback, a missing key reads as "".
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Nowhere", "Name"), "");
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Here", "Name", "x"));
    // The fallback is for a missing key only; an existing key with a missing value gives "".
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Here", "Other", "fallback"), "");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Here", "Name", "fallback"), "x");
}

TEST_F(RegistryTest, NamesIgnoreLetterCaseAndKeepTheirOwn)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Orvane", "Name", "first"));
    // Differs from Orvane in a letter, not only in case, so this is a second key.
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "SOFTWARE\\\xc3\x96rvane", "other", "2"));
    // Same key and value as the first write in other case, so "second" overwrites "first".
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "software\\ORVANE", "NAME", "second"));
    // A trailing backslash on the path is accepted.
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "sOfTwArE\\orvane\\", "name"), "second");
    // Each key keeps the spelling of the write that created it.
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "software"), "Orvane*SK*\xc3\x96rvane");
    EXPECT_EQ(calls.values(HKEY_CURRENT_USER, "Software\\Orvane"), "Name*NDS*second");
    // At the root there is no such key, so the listing is empty.
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "\xc3\xb6RVANE"), "");
    // Matches the key written in upper case at 753, so case is ignored for this non-ASCII letter
    // too.
    EXPECT_EQ(calls.values(HKEY_CURRENT_USER, "software\\\xc3\xb6RVANE"), "other*NDS*2");
}

TEST_F(RegistryTest, ListingsJoinTheirItemsWithTheirSeparators)
{
    for (const char* key : {"C", "A", "B"})
        ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, std::string("Software\\List\\") + key, "", ""));
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\List", "Name", "x"));
    ASSERT_TRUE(calls.write(REG_DWORD, HKEY_CURRENT_USER, "Software\\List", "Count", "5"));
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\List", "", "default"));

    // Subkeys are listed sorted though written as C, A, B, and joined by *SK*.
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software\\List"), "A*SK*B*SK*C");
    // Values are listed in written order with the default value last, name and data joined by
    // *NDS* and items by *IS*.
    EXPECT_EQ(calls.values(HKEY_CURRENT_USER, "Software\\List"), "Name*NDS*x*IS*Count*NDS*5*IS**NDS*default");
    // The default value's empty name leaves a trailing *IS*.
    EXPECT_EQ(calls.names(HKEY_CURRENT_USER, "Software\\List"), "Name*IS*Count*IS*");
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\List"), 3);

    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software\\List\\A"), "");
    // A has only the empty default value made when it was created, so its listing is just the
    // separator.
    EXPECT_EQ(calls.values(HKEY_CURRENT_USER, "Software\\List\\A"), "*NDS*");
    // A leading backslash or an empty path segment makes a path name no key, so every listing is
    // empty and the count 0.
    for (const char* missing : {"Software\\Missing", "\\Software", "Software\\\\List"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, missing), "");
        EXPECT_EQ(calls.values(HKEY_CURRENT_USER, missing), "");
        EXPECT_EQ(calls.names(HKEY_CURRENT_USER, missing), "");
        EXPECT_EQ(calls.items(HKEY_CURRENT_USER, missing), 0);
    }
}

TEST_F(RegistryTest, ListedNamesLoseTheirOuterBlanks)
{
    // Blanks around key and value names are stored; only listings trim them.
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\ Padded ", " Value ", "v"));
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software"), "Padded");
    EXPECT_EQ(calls.values(HKEY_CURRENT_USER, "Software\\ Padded "), "Value*NDS*v");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\ Padded ", " Value "), "v");
}

TEST_F(RegistryTest, NamesThatCannotBeStoredAreRefused)
{
    // 255 characters is the longest name that fits, for keys and for values.
    const std::string longest(255, 'n');
    EXPECT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\" + longest, longest, "fits"));
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\" + longest, longest), "fits");
    struct Case {
        std::string path, name;
    };
    // Refused cases: one character too long, an empty path segment, and a line break or tab in a
    // name.
    const Case refused[] = {
        {"Software\\" + longest + "n", "v"},
        {"Software", longest + "n"},
        {"\\Software", "v"},
        {"Software\\\\Gap", "v"},
        {"Software\\Line\nBreak", "v"},
        {"Software", "tab\there"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path + " / " + c.name);
        EXPECT_FALSE(calls.write(REG_SZ, HKEY_CURRENT_USER, c.path, c.name, "x"));
    }
    // None of the refused writes created a key.
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software"), longest);
    // A root value outside the known roots is refused.
    EXPECT_FALSE(calls.write(REG_SZ, static_cast<KeyRoot>(0x80000009u), "Software", "v", "x"));
}

TEST_F(RegistryTest, DeleteRegKeyRemovesTheWholeTreeAndNothingElse)
{
    // "*SK*" inside a key name is taken literally; Treeless shares the prefix "Tree" but lies
    // outside the deleted tree.
    for (const char* key : {"Tree\\A\\A1", "Tree\\A\\A2", "Tree\\B*SK*C\\Deep", "Tree\\B*SK*C", "Treeless"})
        ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, std::string("Software\\") + key, "v", key));
    // The path matches regardless of case, and everything below Tree goes with it.
    calls.deleteKey(HKEY_CURRENT_USER, "software\\tree");
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software"), "Treeless");
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Tree"), 0);
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Tree\\A\\A1", "v", "gone"), "gone");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Treeless", "v"), "Treeless");

    // The root itself is never emptied by an empty path.
    calls.deleteKey(HKEY_CURRENT_USER, "");
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, ""), "Software");
}

TEST_F(RegistryTest, DeleteRegKeyValueSaysWhetherItDeleted)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Values", "Name", "x"));
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Values", "", "default"));
    // A value named like its key must not be confused with the key.
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Values", "Values", "same as the key"));

    // The match ignores case; a second delete, or one under a missing key, reports false.
    EXPECT_TRUE(calls.deleteValue(HKEY_CURRENT_USER, "Software\\Values", "NAME"));
    EXPECT_FALSE(calls.deleteValue(HKEY_CURRENT_USER, "Software\\Values", "Name"));
    EXPECT_FALSE(calls.deleteValue(HKEY_CURRENT_USER, "Software\\Missing", "Name"));
    // An omitted name is the default value.
    EXPECT_TRUE(calls.deleteValue(HKEY_CURRENT_USER, "Software\\Values"));
    EXPECT_EQ(calls.values(HKEY_CURRENT_USER, "Software\\Values"), "Values*NDS*same as the key");
}

TEST_F(RegistryTest, MachineRootsLiveInTheMachineFolder)
{
    ASSERT_TRUE(calls.write(REG_DWORD, HKEY_LOCAL_MACHINE, "SYSTEM\\Test", "Flag", "1"));
    // Machine roots use machine.sqlite in QDK_REGISTRY_MACHINE_DIR.
    EXPECT_TRUE(std::filesystem::exists(scratch / "machine" / "machine.sqlite"));
    EXPECT_EQ(calls.read(HKEY_LOCAL_MACHINE, "system\\test", "flag"), "1");
    // Each root is its own tree.
    EXPECT_EQ(calls.read(HKEY_USERS, "SYSTEM\\Test", "Flag", "none"), "none");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "SYSTEM\\Test", "Flag", "none"), "none");
    // Writes under a machine root never create the user store.
    EXPECT_FALSE(std::filesystem::exists(scratch / "data" / "qdk" / "registry" / "user.sqlite"));
}

TEST_F(RegistryTest, AMachineFolderThatCannotBeMadeRefusesKeys)
{
    // A regular file where a folder is needed, so the machine store's folder cannot be made.
    const auto blocker = scratch.write("blocker", "a file, not a folder");
    setenv("QDK_REGISTRY_MACHINE_DIR", (blocker / "registry").c_str(), 1);
    EXPECT_FALSE(calls.write(REG_DWORD, HKEY_LOCAL_MACHINE, "SYSTEM\\Test", "Flag", "1"));
    EXPECT_EQ(calls.read(HKEY_LOCAL_MACHINE, "SYSTEM\\Test", "Flag", "none"), "none");
    // The user root is unaffected and still accepts writes.
    EXPECT_TRUE(calls.write(REG_DWORD, HKEY_CURRENT_USER, "SYSTEM\\Test", "Flag", "1"));
}

}  // namespace

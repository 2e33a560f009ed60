/*
 * Exercises ExportRegKey and ImportRegKey through the fixture's calls, using dump to compare whole
 * subtrees as text. The tests cover a round trip into a fresh store and another root, and the
 * exact text of a small export. They also check file permissions on replacement and creation, and
 * that a missing key or folder makes export fail. On the import side, the tests check that import
 * replaces a key's content and that malformed or unreadable files change nothing.
 */
#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using orv::test::RegistryFixture;
using orv::test::ScratchDir;

// Each test starts from the empty stores that RegistryFixture points the environment at.
class RegistryExportTest : public RegistryFixture {
protected:
    // A tree with every type, a default value and names that need care in a text file.
    void fillSample(KeyRoot root, const std::string& path) const
    {
        // An empty name writes the key's default value.
        ASSERT_TRUE(calls.write(REG_SZ, root, path, "", "default"));
        // The name and data hold quotes, backslashes, CR LF, a control byte and a raw high byte,
        // which the file format must escape.
        ASSERT_TRUE(calls.write(REG_SZ, root, path, "Quote \" and \\ back", "line\r\nbreak \"q\" \\ \x01 \xff"));
        ASSERT_TRUE(calls.write(REG_EXPAND_SZ, root, path, "Path", "%HOME%/bin"));
        ASSERT_TRUE(calls.write(REG_DWORD, root, path, "Count", "-2"));
        // REG_BINARY accepts a decimal byte value; 255 is the largest one RegistryTest shows is
        // accepted.
        ASSERT_TRUE(calls.write(REG_BINARY, root, path, "Flag", "255"));
        // Creates two intermediate keys on the way: "Sub [1]", whose brackets resemble a header,
        // and "Deeper", whose value has a non-ASCII UTF-8 name.
        ASSERT_TRUE(calls.write(REG_SZ, root, path + "\\Sub [1]\\Deeper", "\xc3\x9c", "umlaut"));
        // A key whose only content is an empty default value.
        ASSERT_TRUE(calls.write(REG_SZ, root, path + "\\Empty", "", ""));
    }
};

TEST_F(RegistryExportTest, ExportThenImportIntoAnEmptyStoreGivesTheSameTree)
{
    fillSample(HKEY_CURRENT_USER, "Software\\Sample");
    const std::string before = dump(HKEY_CURRENT_USER, "Software\\Sample");
    const std::string file = scratch / "sample.reg";
    ASSERT_TRUE(calls.exportKey(HKEY_CURRENT_USER, "Software\\Sample", file));

    // Another store, and another key of another root to import into.
    ScratchDir other;
    // Switching both environment variables moves every following call to the stores in `other`, so
    // the import lands in an empty store.
    setenv("XDG_DATA_HOME", (other / "data").c_str(), 1);
    setenv("QDK_REGISTRY_MACHINE_DIR", (other / "machine").c_str(), 1);
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software"), "");
    // Import needs an existing target key, so this one is created first with a default value.
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_LOCAL_MACHINE, "Restored\\Here", "", "x"));
    ASSERT_TRUE(calls.importKey(HKEY_LOCAL_MACHINE, "Restored\\Here", file));

    std::string after = dump(HKEY_LOCAL_MACHINE, "Restored\\Here");
    // The dump lines carry the full path, so the source path is rewritten to the target before
    // comparing.
    std::string expected = before;
    // 15 is the length of Software\Sample: 8 + 1 + 6 characters.
    for (std::size_t at; (at = expected.find("Software\\Sample")) != std::string::npos;)
        expected.replace(at, 15, "Restored\\Here");
    EXPECT_EQ(after, expected);
}

TEST_F(RegistryExportTest, TheFileIsReadableText)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Text", "Name", "x"));
    ASSERT_TRUE(calls.write(REG_DWORD, HKEY_CURRENT_USER, "Software\\Text", "Count", "5"));
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Text\\Sub", "", "d"));
    const std::string file = scratch / "text.reg";
    // The path is given in lower case; the header keeps it as given, while the stored subkey keeps
    // its own spelling "Sub".
    ASSERT_TRUE(calls.exportKey(HKEY_CURRENT_USER, "software\\text", file));
    // A version line is followed, for each key, by a blank line, its header and its values in
    // written order. A DWORD is written as eight hex digits, and the default value is written as
    // @.
    EXPECT_EQ(ScratchDir::read(file),
              "QDK registry export 1\n"
              "\n[HKEY_CURRENT_USER\\software\\text]\n\"Name\"=\"x\"\n\"Count\"=dword:00000005\n"
              "\n[HKEY_CURRENT_USER\\software\\text\\Sub]\n@=\"d\"\n");
}

TEST_F(RegistryExportTest, ExportReplacesAnExistingFileAndKeepsItsPermissions)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Text", "Name", "x"));
    const auto file = scratch.write("old.reg", std::string(10000, 'o'));
    // The export must overwrite this 10000-byte file while keeping its 0640 mode.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(calls.exportKey(HKEY_CURRENT_USER, "Software\\Text", file));
    EXPECT_TRUE(ScratchDir::read(file).starts_with("QDK registry export 1\n"));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    const auto fresh = scratch / "fresh.reg";
    ASSERT_TRUE(calls.exportKey(HKEY_CURRENT_USER, "Software\\Text", fresh));
    ASSERT_EQ(stat(fresh.c_str(), &status), 0);
    // A file that export creates gets mode 0600.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(RegistryExportTest, ExportOfAMissingKeyLeavesTheFileAlone)
{
    const auto file = scratch.write("keep.reg", "kept");
    // Fails for a missing key, and the existing file keeps its old text.
    EXPECT_FALSE(calls.exportKey(HKEY_CURRENT_USER, "Software\\Missing", file));
    EXPECT_EQ(ScratchDir::read(file), "kept");
    // Fails when the file's folder does not exist.
    EXPECT_FALSE(calls.exportKey(HKEY_CURRENT_USER, "Software", scratch / "no-folder" / "x.reg"));
}

TEST_F(RegistryExportTest, ImportReplacesTheKeysContentAndNeedsTheKey)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Target\\Old", "old", "1"));
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Target", "kept?", "no"));
    // The file uses CR LF line endings and names another root and key. Its second header differs
    // from the first in case, and Made, On and The have no headers of their own.
    const auto file = scratch.write("new.reg",
                                    "QDK registry export 1\r\n\r\n[HKEY_LOCAL_MACHINE\\Anything]\r\n\"new\"=\"2\"\r\n"
                                    "[HKEY_LOCAL_MACHINE\\ANYTHING\\Made\\On\\The\\Way]\r\n\"deep\"=hex(7):41,00,00\r\n");
    // A missing target key makes import fail without creating it.
    EXPECT_FALSE(calls.importKey(HKEY_CURRENT_USER, "Software\\Missing", file));
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software"), "Target");

    // The old subkey Old and the value "kept?" are gone afterwards; the first header's content
    // lands on the target, and Made, On and The appear as empty keys.
    ASSERT_TRUE(calls.importKey(HKEY_CURRENT_USER, "Software\\Target", file));
    EXPECT_EQ(dump(HKEY_CURRENT_USER, "Software\\Target"),
              "Software\\Target {new*NDS*2}\n"
              "Software\\Target\\Made {}\n"
              "Software\\Target\\Made\\On {}\n"
              "Software\\Target\\Made\\On\\The {}\n"
              "Software\\Target\\Made\\On\\The\\Way {deep*NDS*65}\n");
}

TEST_F(RegistryExportTest, AMalformedFileChangesNothing)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Target\\Old", "old", "1"));
    const std::string before = dump(HKEY_CURRENT_USER, "Software\\Target");
    const std::string version = "QDK registry export 1\n";
    const std::string header = "[HKEY_CURRENT_USER\\X]\n";
    // Each case has one defect; the last starts with good lines so that a partly applied import
    // would show.
    const std::pair<const char*, std::string> malformed[] = {
        {"empty file", ""},
        {"no version line", header + "\"a\"=\"b\"\n"},
        {"other version", "QDK registry export 2\n" + header},
        {"no header", version},
        {"value before any header", version + "\"a\"=\"b\"\n" + header},
        {"header outside the first key", version + header + "[HKEY_CURRENT_USER\\Y\\Z]\n"},
        {"the first key again", version + header + "[HKEY_CURRENT_USER\\x]\n"},
        {"header below another root", version + header + "[HKEY_LOCAL_MACHINE\\X\\Y]\n"},
        {"unknown root", version + "[HKEY_ELSEWHERE\\X]\n"},
        {"empty key name", version + "[HKEY_CURRENT_USER\\X\\\\Y]\n"},
        {"unterminated text", version + header + "\"a\"=\"b\n"},
        {"unknown escape", version + header + "\"a\"=\"\\q\"\n"},
        {"odd hex", version + header + "\"a\"=hex:1\n"},
        {"short dword", version + header + "\"a\"=dword:0001\n"},
        {"text after the value", version + header + "\"a\"=\"b\" x\n"},
        {"name too long", version + header + "\"" + std::string(256, 'n') + "\"=\"b\"\n"},
        {"unquoted name", version + header + "a=\"b\"\n"},
        {"good start, bad end", version + header + "\"a\"=\"b\"\n[HKEY_CURRENT_USER\\X\\Y]\n\"c\"=dword:xyz00000\n"},
    };
    // bad.reg is rewritten in each round, and the tree must stay as it was after every failed
    // import.
    for (const auto& [what, text] : malformed) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(calls.importKey(HKEY_CURRENT_USER, "Software\\Target", scratch.write("bad.reg", text)));
        EXPECT_EQ(dump(HKEY_CURRENT_USER, "Software\\Target"), before);
    }
    // A file that does not exist fails.
    EXPECT_FALSE(calls.importKey(HKEY_CURRENT_USER, "Software\\Target", scratch / "missing.reg"));
    // A folder given as the file also fails.
    EXPECT_FALSE(calls.importKey(HKEY_CURRENT_USER, "Software\\Target", scratch.path()));
    EXPECT_EQ(dump(HKEY_CURRENT_USER, "Software\\Target"), before);
}

}  // namespace

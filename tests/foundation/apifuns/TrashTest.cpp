/*
 * Exercises a freedesktop-style trash, both through FreedesktopTrash and through the automation
 * calls. Items are put in, counted with query, emptied, and moved back by hand from their
 * .trashinfo as a file manager would do it. Each helper builds a fresh FreedesktopTrash over a
 * home trash under the scratch folder and over the mount points the test has added, so a mount
 * pushed in SetUp is seen by every later call. The derived fixture mounts a tmpfs to test the
 * trashes at the top of another file system, and it is skipped without root.
 */
#include "FreedesktopTrash.h"
#include "IniCalls.h"
#include "PercentEncoding.h"
#include "ScratchDir.h"
#include "TrashText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::test::IniCalls;
using orv::test::ScratchDir;
using qdk::apifuns::FreedesktopTrash;

// The trash of a home of the test's own; the mount points it knows are only those a test adds, so
// that nothing outside the scratch folder is touched or counted.
class TrashTest : public ::testing::Test {
protected:
    FreedesktopTrash trash() const
    {
        // The lambda copies mountPoints each time it is called, so the trash sees the list as it
        // is when it asks, not as it was when trash() ran. The effective uid picks the per-user
        // trash names, such as .Trash-<uid>.
        return FreedesktopTrash(homeTrash().string(), [this] { return mountPoints; }, geteuid());
    }

    bool toTrash(const fs::path& file) const { return trash().put(file.string()); }

    std::string query(const std::string& drive = "") const
    {
        const auto totals = trash().totals(drive);
        // Totals are turned into the same "items|bytes" text the automation call returns, so each
        // test compares one string. An empty drive sums every trash, as the 2|14 case below shows.
        return qdk::apifuns::trash_text::binFigures(totals.items, totals.bytes);
    }

    void empty(const std::string& drive = "") const { trash().empty(drive); }

    // Moves a trashed item back where its .trashinfo says it came from, as a file manager does.
    static fs::path restore(const fs::path& trash, const std::string& name, const fs::path& topdir = {})
    {
        const std::string info = ScratchDir::read(trash / "info" / (name + ".trashinfo"));
        // "\nPath=" is six characters, so start lands on the first character of the value, and the
        // value ends at the next newline.
        const std::size_t start = info.find("\nPath=") + 6;
        const auto path = qdk::apifuns::percentDecoded(info.substr(start, info.find('\n', start) - start));
        EXPECT_TRUE(path);
        // A Path on another file system is relative to its top, so it is joined to topdir; a
        // home-trash Path is already absolute.
        const fs::path original = topdir.empty() ? fs::path(*path) : topdir / *path;
        fs::rename(trash / "files" / name, original);
        fs::remove(trash / "info" / (name + ".trashinfo"));
        return original;
    }

    fs::path homeTrash() const { return scratch / "data" / "Trash"; }

    ScratchDir scratch;
    std::vector<std::string> mountPoints;
};

TEST_F(TrashTest, TheMethodsUseTheTrashOfTheUsersDataFolder)
{
    // Points the user data folder at the scratch folder, so the API's trash is the same folder
    // that homeTrash() names.
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    const IniCalls calls;
    const auto file = scratch.write("f", "abc");
    ASSERT_EQ(calls.api()->DelToRecycled(IniCalls::text(file.string()).get()), S_OK);
    EXPECT_EQ(ScratchDir::read(homeTrash() / "files" / "f"), "abc");
    qdk::Bstr figures;
    // A drive path that does not exist counts nothing, even though the home trash now holds the
    // 3-byte file.
    ASSERT_EQ(calls.api()->QueryRecycleBin(IniCalls::text((scratch / "nowhere").string()).get(), figures.put()), S_OK);
    EXPECT_EQ(figures.view(), u"0|0");
}

TEST_F(TrashTest, AFileGoesToTheHomeTrashAndComesBackWhole)
{
    // The space, percent sign and newline in the name check that the file keeps its raw name in
    // files/ while the Path in .trashinfo is percent-encoded.
    const auto file = scratch.write("work/My Notes %1\n.txt", "the content");
    ASSERT_TRUE(toTrash(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ScratchDir::read(homeTrash() / "files" / "My Notes %1\n.txt"), "the content");
    const std::string info = ScratchDir::read(homeTrash() / "info" / "My Notes %1\n.txt.trashinfo");
    // Only the first two digits of the deletion date are checked, since the rest depends on the
    // clock.
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + qdk::apifuns::percentEncoded(file.string()) + "\nDeletionDate=20"));
    // One item of 11 bytes, the length of "the content".
    EXPECT_EQ(query(), "1|11");

    EXPECT_EQ(restore(homeTrash(), "My Notes %1\n.txt"), file);
    EXPECT_EQ(ScratchDir::read(file), "the content");
    EXPECT_EQ(query(), "0|0");
}

TEST_F(TrashTest, TheSameNameTwiceKeepsBoth)
{
    const auto file = scratch.write("a.txt", "first");
    ASSERT_TRUE(toTrash(file));
    scratch.write("a.txt", "second!");
    ASSERT_TRUE(toTrash(file));
    EXPECT_EQ(ScratchDir::read(homeTrash() / "files" / "a.txt"), "first");
    // The second item with the same name gets the .2 suffix instead of replacing the first one; 5
    // + 7 bytes make 12.
    EXPECT_EQ(ScratchDir::read(homeTrash() / "files" / "a.txt.2"), "second!");
    EXPECT_EQ(query(), "2|12");
    EXPECT_EQ(restore(homeTrash(), "a.txt.2"), file);
    EXPECT_EQ(ScratchDir::read(file), "second!");
}

TEST_F(TrashTest, AFolderIsCountedWithItsContentAndItsSizeIsCached)
{
    scratch.write("tree/one", "12345");
    scratch.write("tree/sub/two", "123");
    // A trailing separator must not change the trashed name, and the directorysizes entry confirms
    // it is tree.
    ASSERT_TRUE(toTrash(scratch / "tree" / ""));
    EXPECT_FALSE(fs::exists(scratch / "tree"));
    // The folder counts as one item whose bytes are its files' contents, 5 + 3 = 8.
    EXPECT_EQ(query(), "1|8");
    const auto sizes = qdk::apifuns::trash_text::parseDirectorySizes(ScratchDir::read(homeTrash() / "directorysizes"));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].name, "tree");
    EXPECT_EQ(sizes[0].bytes, 8u);
}

TEST_F(TrashTest, ByteCountsPastThirtyOneBitsSayOver)
{
    const auto big = scratch / "big.img";
    std::ofstream(big).close();
    // 2,500,000,000 exceeds 2,147,483,647, the largest 31-bit count, so the byte total shows as
    // Over that number even with the 1-byte file added.
    fs::resize_file(big, 2'500'000'000);  // sparse: no disk space used
    ASSERT_TRUE(toTrash(big));
    scratch.write("small", "x");
    ASSERT_TRUE(toTrash(scratch / "small"));
    EXPECT_EQ(query(), "2|Over 2147483647");
}

TEST_F(TrashTest, EmptyingRemovesEverythingForGood)
{
    EXPECT_EQ(query(), "0|0");
    scratch.write("f", "abc");
    scratch.write("d/g", "de");
    ASSERT_TRUE(toTrash(scratch / "f"));
    ASSERT_TRUE(toTrash(scratch / "d"));
    // abc and de give 5 bytes, and the folder d counts as a single item.
    ASSERT_EQ(query(), "2|5");
    empty();
    EXPECT_EQ(query(), "0|0");
    EXPECT_TRUE(fs::is_empty(homeTrash() / "files"));
    EXPECT_TRUE(fs::is_empty(homeTrash() / "info"));
    // The folder size cache goes too, so no entry outlives the folders it describes.
    EXPECT_FALSE(fs::exists(homeTrash() / "directorysizes"));
}

TEST_F(TrashTest, WhatCannotBeTrashedStaysWhereItIs)
{
    EXPECT_FALSE(toTrash(scratch / "missing"));
    // An empty name is not the current folder.
    EXPECT_FALSE(toTrash(""));
    EXPECT_EQ(query(), "0|0");
    // A home trash that cannot be made (its place is a file) and no other trash for the file.
    scratch.write("data", "a file, not a folder");
    const auto file = scratch.write("kept", "still here");
    // With no home trash and no mount point that holds the file, put fails and leaves the file in
    // place.
    EXPECT_FALSE(toTrash(file));
    EXPECT_EQ(ScratchDir::read(file), "still here");
}

// A second file system: a tmpfs mounted for the test, which needs root.
class OtherFileSystemTrashTest : public TrashTest {
protected:
    void SetUp() override
    {
        fs::create_directories(mountPoint);
        // The mount point lies inside the scratch folder; mounting needs root, and without it the
        // test is skipped.
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16m,mode=0777") != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root: " << std::strerror(errno);
        // The mount is recorded only after it succeeds, so TearDown never unmounts something that
        // was never mounted.
        mounted = true;
        mountPoints.push_back(mountPoint.string());
    }
    void TearDown() override
    {
        if (mounted) {
            // MNT_DETACH detaches the mount lazily and succeeds even while the file system is
            // busy, so the scratch folder can be removed afterwards.
            EXPECT_EQ(umount2(mountPoint.c_str(), MNT_DETACH), 0);
        }
    }

    // Built from scratch, which the base class constructs before any member of this class.
    const fs::path mountPoint = scratch / "mnt";
    bool mounted = false;
    const std::string uid = std::to_string(geteuid());
};

TEST_F(OtherFileSystemTrashTest, AFileGoesToTheTrashAtTheTopOfItsFileSystem)
{
    const auto file = mountPoint / "docs" / "report.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "on the stick";
    ASSERT_TRUE(toTrash(file));
    const fs::path trash = mountPoint / (".Trash-" + uid);
    EXPECT_EQ(ScratchDir::read(trash / "files" / "report.txt"), "on the stick");
    // The per-user trash at the top of the file system may be used by its owner only: mode 0700.
    EXPECT_EQ(fs::status(trash).permissions() & fs::perms::all, fs::perms::owner_all);
    // The path is relative to the top of the file system, so the item is restorable wherever it is mounted.
    EXPECT_NE(ScratchDir::read(trash / "info" / "report.txt.trashinfo").find("\nPath=docs/report.txt\n"), std::string::npos);

    scratch.write("home-file", "ab");
    ASSERT_TRUE(toTrash(scratch / "home-file"));
    // Any path on the tmpfs, a subfolder included, selects that file system's trash, which holds
    // 12 bytes. The scratch path selects the home trash with 2 bytes, and no drive sums both to
    // 14.
    EXPECT_EQ(query(mountPoint.string()), "1|12");
    EXPECT_EQ(query((mountPoint / "docs").string()), "1|12");
    EXPECT_EQ(query(scratch.path().string()), "1|2");
    EXPECT_EQ(query(), "2|14");

    EXPECT_EQ(restore(trash, "report.txt", mountPoint), file);
    EXPECT_EQ(ScratchDir::read(file), "on the stick");
}

TEST_F(OtherFileSystemTrashTest, TheAdministratorsStickyTrashIsUsedAndAPlainOneIsNot)
{
    // A .Trash without the sticky bit is ignored, so the item goes to .Trash-<uid>.
    fs::create_directory(mountPoint / ".Trash");
    std::ofstream(mountPoint / "first") << "1";
    ASSERT_TRUE(toTrash(mountPoint / "first"));
    EXPECT_TRUE(fs::exists(mountPoint / (".Trash-" + uid) / "files" / "first"));

    // With mode 01777 (world-writable and sticky), the per-user folder inside .Trash is used
    // instead, and the query counts both trashes on the drive.
    ASSERT_EQ(chmod((mountPoint / ".Trash").c_str(), 01777), 0);
    std::ofstream(mountPoint / "second") << "2";
    ASSERT_TRUE(toTrash(mountPoint / "second"));
    EXPECT_TRUE(fs::exists(mountPoint / ".Trash" / uid / "files" / "second"));
    EXPECT_EQ(query(mountPoint.string()), "2|2");
}

TEST_F(OtherFileSystemTrashTest, EmptyingOneDriveLeavesTheOthers)
{
    std::ofstream(mountPoint / "there") << "123";
    ASSERT_TRUE(toTrash(mountPoint / "there"));
    scratch.write("here", "12");
    ASSERT_TRUE(toTrash(scratch / "here"));
    // Emptying by drive clears only the tmpfs trash; the 2-byte item in the home trash stays.
    empty(mountPoint.string());
    EXPECT_EQ(query(mountPoint.string()), "0|0");
    EXPECT_EQ(query(), "1|2");
}

}  // namespace

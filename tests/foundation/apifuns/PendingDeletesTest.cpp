/*
 * Tests PendingDeletes, which keeps a list file of lines made of a boot id and a path. add appends
 * to the list, and carryOut deletes each entry noted under another boot and drops it whether or
 * not the deletion worked. Entries of the current boot stay for a later boot. The fixture builds
 * each list inside the scratch folder. The DelUntilReboot tests point XDG_DATA_HOME and
 * QDK_REGISTRY_MACHINE_DIR at scratch, so the list lands in qdk/pending-deletes there and the
 * machine registry is read from scratch too.
 */
#include "IniCalls.h"
#include "PendingDeletes.h"
#include "Registry.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using orv::test::IniCalls;
using orv::test::ScratchDir;
using qdk::apifuns::PendingDeletes;

class PendingDeletesTest : public ::testing::Test {
protected:
    // Builds a new object on the same list file for each step, so only what the file holds carries
    // over between steps.
    PendingDeletes inBoot(const std::string& bootId) const { return PendingDeletes((scratch / "qdk" / "pending-deletes").string(), bootId); }

    ScratchDir scratch;
};

TEST_F(PendingDeletesTest, WhatWasNotedIsDeletedInTheNextBootOnly)
{
    const auto file = scratch.write("work/old.log", "x");
    // A newline and a percent in the name must survive a list that keeps one entry per line.
    const auto odd = scratch.write("work/two\nlines %", "y");
    const auto emptyFolder = scratch / "work" / "empty";
    fs::create_directory(emptyFolder);
    const auto fullFolder = scratch / "work" / "full";
    scratch.write("work/full/inside", "z");
    const auto target = scratch.write("work/target", "kept");
    const auto link = scratch / "work" / "link";
    // The link is to be deleted and its target kept.
    fs::create_symlink(target, link);
    for (const fs::path& path : {file, odd, emptyFolder, fullFolder, link, scratch / "work" / "never-there"})
        inBoot("boot-1").add(path.string());

    // carryOut in the boot that noted the entries deletes nothing.
    inBoot("boot-1").carryOut();
    for (const fs::path& path : {file, odd, emptyFolder, fullFolder, link}) EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;

    const auto later = scratch.write("work/later", "noted in the new boot");
    inBoot("boot-2").add(later.string());
    inBoot("boot-2").carryOut();
    // fullFolder is not checked here, because a folder with contents stays; the list check below
    // shows its entry is dropped anyway.
    for (const fs::path& path : {file, odd, emptyFolder, link}) EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
    EXPECT_EQ(ScratchDir::read(target), "kept");
    EXPECT_EQ(ScratchDir::read(fullFolder / "inside"), "z");
    EXPECT_TRUE(fs::exists(later));
    // Each entry is tried once; the new boot's entry waits for the boot after it.
    EXPECT_EQ(ScratchDir::read(scratch / "qdk" / "pending-deletes"), "boot-2 " + later.string() + "\n");

    inBoot("boot-3").carryOut();
    EXPECT_FALSE(fs::exists(later));
    // The emptied list file stays as an empty file.
    EXPECT_EQ(ScratchDir::read(scratch / "qdk" / "pending-deletes"), "");
}

TEST_F(PendingDeletesTest, ARelativeNameIsNotedWithTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path());
    // The working folder is restored before the file exists, so the list must already hold the
    // absolute path.
    inBoot("boot-1").add("relative.txt");
    fs::current_path(before);
    const auto noted = scratch.write("relative.txt", "x");
    inBoot("boot-2").carryOut();
    EXPECT_FALSE(fs::exists(noted));
}

TEST_F(PendingDeletesTest, AMissingDataFolderIsMadeForTheList)
{
    const auto list = scratch / "data" / "qdk" / "pending-deletes";
    const auto file = scratch.write("doomed", "x");
    PendingDeletes(list.string(), "boot-1").add(file.string());
    // The data and qdk folders did not exist and are created by add.
    EXPECT_EQ(ScratchDir::read(list), "boot-1 " + file.string() + "\n");
}

TEST_F(PendingDeletesTest, NoListMeansNothingToDoAndNoListMade)
{
    inBoot("boot-1").carryOut();
    EXPECT_FALSE(fs::exists(scratch / "qdk"));
}

TEST_F(PendingDeletesTest, DelUntilRebootNotesTheFileAndMarksTheMachinesRegistry)
{
    setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
    setenv("QDK_REGISTRY_MACHINE_DIR", (scratch / "machine").c_str(), 1);
    const auto file = scratch.write("doomed", "x");
    ASSERT_EQ(IniCalls().api()->DelUntilReboot(IniCalls::text(file.string()).get()), S_OK);
    // The file stays until a later boot carries out the list.
    EXPECT_TRUE(fs::exists(file));
    const std::string list = ScratchDir::read(scratch / "qdk" / "pending-deletes");
    EXPECT_TRUE(list.ends_with(" " + file.string() + "\n")) << list;

    const auto registry = qdk::ComPtr<_Registry>::adopt(new qdk::registry::Registry());
    KeyRoot root = HKEY_LOCAL_MACHINE;
    qdk::Bstr path(u"SYSTEM\\CurrentControlSet\\Control\\Session Manager"), name(u"AllowProtectedRenames"), value;
    ASSERT_EQ(registry->ReadRegKey(&root, path.slot(), name.slot(), nullptr, value.put()), S_OK);
    // DelUntilReboot must also set AllowProtectedRenames to 1 under the machine's Session Manager
    // key.
    EXPECT_EQ(value.view(), u"1");

    // Another boot, as the library's next load would see it.
    PendingDeletes((scratch / "qdk" / "pending-deletes").string(), "a-later-boot").carryOut();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PendingDeletesTest, DelUntilRebootNotesTheFileEvenWhereTheRegistryRefuses)
{
    setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
    // The machine folder would lie under an ordinary file, so it cannot be created. The call must
    // still answer S_OK and write the list.
    setenv("QDK_REGISTRY_MACHINE_DIR", (scratch.write("blocker", "") / "machine").c_str(), 1);
    const auto file = scratch.write("doomed", "x");
    ASSERT_EQ(IniCalls().api()->DelUntilReboot(IniCalls::text(file.string()).get()), S_OK);
    EXPECT_TRUE(fs::exists(scratch / "qdk" / "pending-deletes"));
}

}  // namespace

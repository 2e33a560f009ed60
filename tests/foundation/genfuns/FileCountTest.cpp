#include "FileCount.h"
#include "GenFuns.h"
#include "ScratchDir.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qdk::genfuns;
using orv::test::ScratchDir;
namespace fs = std::filesystem;

std::int32_t count(const fs::path& folder)
{
    return countFiles(folder.string(), [] {});
}

TEST(FileCount, CountsEveryEntryThatIsNoFolderAtEveryDepth)
{
    ScratchDir scratch;
    for (const char* file : {"top/a", "top/.hidden", "top/c", "top/sub/d", "top/sub/deeper/e"}) scratch.write(file, "");
    fs::create_directories(scratch / "top/empty");
    fs::create_symlink(scratch / "top", scratch / "top/sub/loop");       // a link to a folder above: one file, never entered
    fs::create_symlink(scratch / "nowhere", scratch / "top/dangling");   // a broken link is still an entry
    ASSERT_EQ(::mkfifo((scratch / "top/fifo").c_str(), 0600), 0);
    int folders = 0;
    EXPECT_EQ(countFiles((scratch / "top").string(), [&] { ++folders; }), 8);
    EXPECT_EQ(folders, 4);  // top, sub, deeper, empty: once each
    EXPECT_EQ(count(scratch / "top/empty"), 0);
    EXPECT_EQ(count(scratch / "top/sub/loop"), 8);  // the folder given may itself be reached through a link
}

TEST(FileCount, WhatIsNoFolderGivesMinusOne)
{
    ScratchDir scratch;
    const fs::path file = scratch.write("file", "x");
    for (const std::string& path : {std::string(), (scratch / "missing").string(), file.string(), file.string() + "/"})
        EXPECT_EQ(countFiles(path, [] {}), -1) << path;
}

// Deeper than a path can be long and than the process may hold descriptors open.
TEST(FileCount, HasNoLimitOfDepth)
{
    ScratchDir scratch;
    constexpr int kDepth = 1100;  // names of 4 bytes: paths of 5,500 bytes
    int folder = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (int level = 0; level < kDepth; ++level) {
        ASSERT_EQ(::mkdirat(folder, "dddd", 0700), 0);
        const int below = ::openat(folder, "dddd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        ASSERT_GE(below, 0);
        folder = below;
    }
    const int file = ::openat(folder, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(folder);
    // Fewer descriptors than levels: a walk that kept one open per level would run out.
    rlimit limits;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    rlimit fewer = limits;
    fewer.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &fewer), 0);
    int folders = 0;
    const std::int32_t counted = countFiles(scratch.path().string(), [&] { ++folders; });
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limits), 0);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(folders, kDepth + 1);
    // A recursive removal would meet the path limit: the tree is taken down from the top.
    while (fs::exists(scratch / "dddd/dddd")) {
        fs::rename(scratch / "dddd/dddd", scratch / "next");
        fs::remove(scratch / "dddd");
        fs::rename(scratch / "next", scratch / "dddd");
    }
}

TEST(GetFilesQty, LetsTheProgramsPendingEventsRunWhileItCounts)
{
    ScratchDir scratch;
    scratch.write("tree/a", "");
    scratch.write("tree/sub/b", "");
    int argc = 1;
    char name[] = "genfuns_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    bool ran = false;
    QMetaObject::invokeMethod(&application, [&] { ran = true; }, Qt::QueuedConnection);

    auto* genFuns = new GenFuns();
    const std::u16string path = (scratch / "tree").u16string();
    BSTR text = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
    std::int32_t files = 0;
    EXPECT_EQ(genFuns->GetFilesQty(text, &files), S_OK);
    EXPECT_EQ(files, 2);
    EXPECT_TRUE(ran);
    BSTR blank = SysAllocString(u"   ");
    EXPECT_EQ(genFuns->GetFilesQty(blank, &files), S_OK);
    EXPECT_EQ(files, -1);
    SysFreeString(blank);
    SysFreeString(text);
    genFuns->Release();
}

}  // namespace

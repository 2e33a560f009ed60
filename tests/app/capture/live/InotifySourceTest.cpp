/*
 * Drives LiveCapture against real folders in scratch directories and compares the records it
 * produces with those each file system change should give. The changes covered are creates,
 * deletes, renames, moves in and out, new trees, hidden and excluded folders, a kernel queue
 * overflow, a limit on watches, a root reached through a link and a missing root. After the
 * changes, takeUntilMarker on a root returns the records seen before a marker. The first test
 * shows that the marker is also written to the day's log as one extra line. Some tests pass a
 * factory that makes a ControlledInotify, to pause its queue or to allow only a few watches.
 */
#include "CapturePrinters.h"
#include "ControlledInotify.h"
#include "LiveCapture.h"
#include "LiveCaptureSettings.h"
#include "LiveTestFiles.h"
#include "LogLine.h"
#include "ScratchDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace orv::capture::live::test {
namespace {

namespace fs = std::filesystem;
using Records = std::vector<ActivityRecord>;

class FolderCapture : public ::testing::Test {
protected:
    // Asserting in SetUp stops the test if loading fails.
    void SetUp() override { ASSERT_TRUE(capture.load()); }

    orv::test::ScratchDir root;
    orv::test::ScratchDir outside;
    // Roots come first and excluded folders second; the third field is the factory other tests
    // fill with a ControlledInotify.
    LiveCapture capture{{{root.path().string()}, {}, {}, {}}};
};

TEST_F(FolderCapture, CreatesAndDeletesReachTheDayLog)
{
    touch(root / "report.txt");
    fs::create_directory(root / "Reports");
    fs::remove(root / "report.txt");
    fs::remove(root / "Reports");

    const Records expected = {
        recordOf("File", "Created", root.path(), "report.txt"),
        recordOf("Folder", "Created", root.path(), "Reports"),
        recordOf("File", "Deleted", root.path(), "report.txt"),
        recordOf("Folder", "Deleted", root.path(), "Reports"),
    };
    // The expected records follow the order of the operations.
    EXPECT_EQ(capture.takeUntilMarker(root.path()), expected);

    // Through the hook, the receiver and the writer into the day's file.
    std::string log = capture.dailyLog();
    Records stored;
    // Each pass parses the first CRLF-terminated line and then erases it with its two terminator
    // bytes.
    for (auto end = log.find("\r\n"); end != std::string::npos; end = log.find("\r\n")) {
        stored.push_back(LogLine::parse(log.substr(0, end))->record);
        log.erase(0, end + 2);
    }
    // The log's last line is the marker, which is why it holds one line more than expected.
    ASSERT_EQ(stored.size(), expected.size() + 1);  // and the marker
    EXPECT_EQ(Records(stored.begin(), stored.end() - 1), expected);
}

TEST_F(FolderCapture, RenamesAndMovesInsideTheTree)
{
    fs::create_directories(root / "a" / "sub");
    fs::create_directory(root / "b");
    touch(root / "a" / "x.txt");
    // Takes the records of the setup, so what follows sees only the renames.
    capture.takeUntilMarker(root.path());

    fs::rename(root / "a" / "x.txt", root / "a" / "y.txt");  // in one folder
    // A move to another folder gives the new place as a full path, while a rename within one
    // folder gives just the new name.
    fs::rename(root / "a" / "y.txt", root / "b" / "y.txt");  // to another folder, same name
    // A rename that only changes case is still reported.
    fs::rename(root / "a" / "sub", root / "a" / "Sub");      // a folder, only the case changes
    fs::rename(root / "a" / "Sub", root / "b" / "Sub");
    touch(root / "b" / "Sub" / "inside.txt");  // the moved folder is watched where it is now

    EXPECT_EQ(capture.takeUntilMarker(root.path()),
              (Records{
                  recordOf("File", "Renamed", root / "a", "x.txt", "y.txt"),
                  recordOf("File", "Renamed", root / "a", "y.txt", (root / "b" / "y.txt").string()),
                  recordOf("Folder", "Renamed", root / "a", "sub", "Sub"),
                  recordOf("Folder", "Renamed", root / "a", "Sub", (root / "b" / "Sub").string()),
                  recordOf("File", "Created", root / "b" / "Sub", "inside.txt"),
              }));
}

TEST_F(FolderCapture, RenamedFolderIsWatchedWithEverythingBelowIt)
{
    fs::create_directories(root / "x" / "y" / "z");
    capture.takeUntilMarker(root.path());

    // The records under y and z show that the watches followed the folder to its new name.
    fs::rename(root / "x", root / "renamed");
    touch(root / "renamed" / "y" / "new.txt");
    touch(root / "renamed" / "y" / "z" / "deeper.txt");

    EXPECT_EQ(capture.takeUntilMarker(root.path()),
              (Records{
                  recordOf("Folder", "Renamed", root.path(), "x", "renamed"),
                  recordOf("File", "Created", root / "renamed" / "y", "new.txt"),
                  recordOf("File", "Created", root / "renamed" / "y" / "z", "deeper.txt"),
              }));
}

TEST_F(FolderCapture, MovesOutAreDeletesAndMovesInAreCreates)
{
    touch(root / "leaving.txt");
    fs::create_directories(root / "leaving" / "below");
    touch(outside / "arriving.txt");
    fs::create_directories(outside / "arriving" / "below");
    touch(outside / "arriving" / "below" / "was-there.txt");
    capture.takeUntilMarker(root.path());

    fs::rename(root / "leaving.txt", outside / "leaving.txt");
    fs::rename(root / "leaving", outside / "leaving");
    fs::rename(outside / "arriving.txt", root / "arriving.txt");
    // The arriving folder already holds below and was-there.txt, yet only the folder itself is
    // expected.
    fs::rename(outside / "arriving", root / "arriving");
    // What came in with the folder is not new.
    EXPECT_EQ(capture.takeUntilMarker(root.path()),
              (Records{
                  recordOf("File", "Deleted", root.path(), "leaving.txt"),
                  recordOf("Folder", "Deleted", root.path(), "leaving"),
                  recordOf("File", "Created", root.path(), "arriving.txt"),
                  recordOf("Folder", "Created", root.path(), "arriving"),
              }));

    // A folder that left is no longer watched; one that came is, with what is below it.
    touch(outside / "leaving" / "below" / "unseen.txt");
    // unseen.txt, created just before outside the root, must not appear.
    touch(root / "arriving" / "below" / "seen.txt");
    EXPECT_EQ(capture.takeUntilMarker(root.path()),
              (Records{recordOf("File", "Created", root / "arriving" / "below", "seen.txt")}));
}

TEST_F(FolderCapture, NewFoldersAreListedAndEachItemReportedOnce)
{
    // Made faster than a watch can follow: most of it exists before its folder's watch does.
    fs::create_directories(root / "a" / "b" / "c" / "d");
    // The expected records list each folder level once and the file once, even though most of the
    // tree existed before its watch.
    touch(root / "a" / "b" / "c" / "d" / "bottom.txt");
    EXPECT_EQ(capture.takeUntilMarker(root.path()),
              (Records{
                  recordOf("Folder", "Created", root.path(), "a"),
                  recordOf("Folder", "Created", root / "a", "b"),
                  recordOf("Folder", "Created", root / "a" / "b", "c"),
                  recordOf("Folder", "Created", root / "a" / "b" / "c", "d"),
                  recordOf("File", "Created", root / "a" / "b" / "c" / "d", "bottom.txt"),
              }));

    // A copied tree: the order among siblings is the file system's.
    Records expected;
    // Builds the tree outside the root first and expects one record per folder and file once it is
    // copied in.
    for (const std::string folder : {"one", "two", "three"}) {
        fs::create_directories(outside / "tree" / folder);
        expected.push_back(recordOf("Folder", "Created", root / "copy", folder));
        for (int i = 0; i < 20; ++i) {
            touch(outside / "tree" / folder / ("file-" + std::to_string(i)));
            expected.push_back(recordOf("File", "Created", root / "copy" / folder, "file-" + std::to_string(i)));
        }
    }
    expected.push_back(recordOf("Folder", "Created", root.path(), "copy"));
    fs::copy(outside / "tree", root / "copy", fs::copy_options::recursive);
    Records copied = capture.takeUntilMarker(root.path());
    // Both lists are sorted by their fields, because the order among siblings is the file
    // system's.
    std::sort(copied.begin(), copied.end(), [](const auto& l, const auto& r) { return l.fields() < r.fields(); });
    std::sort(expected.begin(), expected.end(), [](const auto& l, const auto& r) { return l.fields() < r.fields(); });
    EXPECT_EQ(copied, expected);
}

TEST_F(FolderCapture, HiddenAndExcludedFoldersAreNotWatchedBelowARoot)
{
    fs::create_directories(root / ".hidden");
    fs::create_directories(root / "visible");
    capture.takeUntilMarker(root.path());

    touch(root / ".hidden" / "unseen.txt");
    touch(root / "visible" / ".dotfile");  // hidden files are not left out
    EXPECT_EQ(capture.takeUntilMarker(root.path()),
              (Records{recordOf("File", "Created", root / "visible", ".dotfile")}));
}

TEST(FolderCaptureRules, ExcludedFoldersAndHiddenRoots)
{
    orv::test::ScratchDir scratch;
    fs::create_directories(scratch / ".root" / "data");
    // The root's own name starts with a dot, yet it is watched; its data folder is excluded and
    // yields nothing.
    LiveCapture capture({{(scratch / ".root").string()}, {(scratch / ".root" / "data").string()}, {}, {}});
    ASSERT_TRUE(capture.load());

    touch(scratch / ".root" / "data" / "own-write.log");
    touch(scratch / ".root" / "seen.txt");
    EXPECT_EQ(capture.takeUntilMarker(scratch / ".root"),
              (Records{recordOf("File", "Created", scratch / ".root", "seen.txt")}));
}

TEST(FolderCaptureOverflow, LostQueueIsRepairedFromTheFolders)
{
    // A result of 0 means the queue cannot be filled, and the test is skipped.
    const std::size_t queue = fillableKernelQueue();
    if (queue == 0) GTEST_SKIP() << "the kernel's inotify queue is too long to fill";

    orv::test::ScratchDir root;
    fs::create_directory(root / "full");
    touch(root / "doomed.txt");
    ControlledInotify* kernel = nullptr;
    // The factory keeps a pointer to the inotify it makes, so the test can pause and resume it.
    LiveCapture capture({{root.path().string()}, {}, [&] {
                             auto made = std::make_unique<ControlledInotify>();
                             kernel = made.get();
                             return made;
                         }, {}});
    ASSERT_TRUE(capture.load());

    // While paused, events pile up in the kernel queue; queue + 1000 files make sure it overflows.
    kernel->pause();
    const std::size_t count = queue + 1000;
    Records expected{recordOf("File", "Deleted", root.path(), "doomed.txt")};
    fs::remove(root / "doomed.txt");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "f" + std::to_string(i);
        touch(root / "full" / name);
        expected.push_back(recordOf("File", "Created", root / "full", name));
    }
    kernel->resume();

    // Even the records lost to the overflow are expected to arrive; the test's name says they are
    // recovered from the folders.
    ASSERT_TRUE(capture.waitForRecords(expected.size()));
    Records seen = capture.takeUntilMarker(root.path());
    // At least one overflow proves that the queue really overflowed and the result did not come
    // from events alone.
    EXPECT_GE(capture.folders().statistics().overflows, 1u);
    std::sort(seen.begin(), seen.end(), [](const auto& l, const auto& r) { return l.fields() < r.fields(); });
    std::sort(expected.begin(), expected.end(), [](const auto& l, const auto& r) { return l.fields() < r.fields(); });
    EXPECT_EQ(seen.size(), expected.size());
    // Compared as a bool, so a failure does not print thousands of records; the size check above
    // reports the counts.
    EXPECT_TRUE(seen == expected);
}

TEST(FolderCaptureWatchLimit, ToldOnceWithTheFoldersLeftAndTheCommand)
{
    orv::test::ScratchDir root;
    for (const char* folder : {"a", "b", "c", "d"}) fs::create_directory(root / folder);
    // The ControlledInotify here allows three watches.
    LiveCapture capture({{root.path().string()}, {}, [] { return std::make_unique<ControlledInotify>(3); }, {}});
    ASSERT_TRUE(capture.load());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.boxes.shown.empty(); }, 30000));

    const QString text = capture.boxes.shown.front().text;
    int unwatched = 0;
    for (const char* folder : {"a", "b", "c", "d"})
        if (text.contains(QString::fromStdString((root / folder).string()) + '\n')) ++unwatched;
    EXPECT_EQ(unwatched, 2) << text.toStdString();  // the root and two folders take the three watches
    EXPECT_TRUE(text.contains("sudo sysctl")) << text.toStdString();
    EXPECT_TRUE(text.contains("fs.inotify.max_user_watches=524288")) << text.toStdString();

    // Orvane goes on with what it watches, and does not tell again.
    fs::create_directory(root / "e");
    // The new folder's creation is seen through the root's watch, but no watch is left for it, so
    // f.txt is not.
    touch(root / "e" / "f.txt");
    EXPECT_EQ(capture.takeUntilMarker(root.path()), (Records{recordOf("Folder", "Created", root.path(), "e")}));
    EXPECT_EQ(capture.boxes.shown.size(), 1u);
}

TEST(FolderCaptureRoots, ARootNamedThroughALinkIsWatchedWhereTheLinkLeads)
{
    orv::test::ScratchDir place;
    fs::create_directories(place / "disk" / "me" / "cache");
    fs::create_directory_symlink(place / "disk" / "me", place / "me");
    const fs::path real = fs::canonical(place / "disk" / "me");
    // XDG_CACHE_HOME is saved and set only around forRoots, which is expected to exclude the cache
    // under the root; it is then restored so later tests are unaffected.
    const char* cacheBefore = std::getenv("XDG_CACHE_HOME");
    const std::string restore = cacheBefore ? cacheBefore : "";
    ASSERT_EQ(::setenv("XDG_CACHE_HOME", (place / "me" / "cache").c_str(), 1), 0);
    const auto settings = LiveCaptureSettings::forRoots({place / "me"});
    if (cacheBefore) ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");

    // The root is stored as the path the link leads to, and the cache is excluded there.
    EXPECT_EQ(settings.roots, std::vector<std::string>{real.string()});
    EXPECT_NE(std::find(settings.excludedFolders.begin(), settings.excludedFolders.end(), (real / "cache").string()),
              settings.excludedFolders.end());
    LiveCapture capture({settings.roots, settings.excludedFolders, {}, {}});
    ASSERT_TRUE(capture.load());
    EXPECT_TRUE(capture.boxes.shown.empty());
    touch(place / "me" / "report.txt");
    touch(place / "me" / "cache" / "cached.bin");
    // The file written through the link is reported under the real path; the cached file yields
    // nothing.
    EXPECT_EQ(capture.takeUntilMarker(real), Records{recordOf("File", "Created", real, "report.txt")});
}

TEST(FolderCaptureRoots, RootThatCannotBeWatchedIsTold)
{
    orv::test::ScratchDir scratch;
    const auto missing = (scratch / "missing").string();
    // Loading succeeds with a missing root, and the error from inotify_add_watch comes in a box.
    LiveCapture capture({{missing}, {}, {}, {}});
    ASSERT_TRUE(capture.load());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.boxes.shown.empty(); }, 30000));
    const auto text = capture.boxes.shown.front().text.toStdString();
    EXPECT_NE(text.find(missing + " (inotify_add_watch: No such file or directory)"), std::string::npos) << text;
}

}  // namespace
}  // namespace orv::capture::live::test

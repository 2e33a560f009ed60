// The watcher's decisions on scripted events: the kernel's events in orders that real inotify
// cannot stage at will, over folders in memory.
#include "RecursiveWatcher.h"
#include "ScriptedFolders.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>

namespace orv::capture::live::test {
namespace {

using Lines = std::vector<std::string>;

class ScriptedWatcher : public ::testing::Test {
protected:
    void feed(std::vector<InotifyEvent> events) { watcher.handle(events); }
    InotifyEvent event(std::uint32_t mask, const std::string& folder, const std::string& name = {},
                       std::uint32_t cookie = 0)
    {
        return folders.event(mask, folder, name, cookie);
    }

    ScriptedFolders folders;
    RecordingPoster poster;
    WatchRules rules{{}};
    RecursiveWatcher watcher{folders, folders, rules, poster};
};

TEST_F(ScriptedWatcher, WhatHappensWhileTheFirstWalkRunsIsRecorded)
{
    folders.folder("/r").file("/r/old.txt").folder("/r/sub").file("/r/made.txt");
    folders.folder("/r/newdir").file("/r/newdir/inner.txt");
    watcher.addRoot("/r");
    // The listing found made.txt and newdir, made after the watch, and missed gone.txt, deleted
    // after the watch; their events come now.
    feed({event(IN_CREATE, "/r", "made.txt"), event(IN_DELETE, "/r", "gone.txt"),
          event(IN_CREATE | IN_ISDIR, "/r", "newdir")});
    EXPECT_EQ(poster.take(), (Lines{"File Created /r/made.txt", "File Deleted /r/gone.txt", "Folder Created /r/newdir",
                                    "File Created /r/newdir/inner.txt"}));

    // And once only: what the new folder's content makes is not told twice.
    feed({event(IN_CREATE, "/r/newdir", "inner.txt")});
    EXPECT_EQ(poster.take(), Lines{});
}

TEST_F(ScriptedWatcher, AFolderMovedInIsNotNewButWhatIsMadeInItIs)
{
    folders.folder("/r").folder("/out").folder("/out/in").file("/out/in/was.txt").folder("/out/in/deep");
    folders.folder("/out/in/deep/a").folder("/out/in/deep/a/b").file("/out/in/deep/a/b/was-too.txt");
    folders.file("/out/in/x.txt");
    watcher.addRoot("/r");

    folders.rename("/out/in", "/r/in");
    // Made, and renamed, before the walk listed them.
    folders.file("/r/in/new.txt").file("/r/in/deep/a/b/fresh.txt").rename("/r/in/x.txt", "/r/in/y.txt");
    feed({event(IN_MOVED_TO | IN_ISDIR, "/r", "in", 7)});
    feed({event(IN_CREATE, "/r/in", "new.txt"), event(IN_CREATE, "/r/in/deep/a/b", "fresh.txt"),
          event(IN_MOVED_FROM, "/r/in", "x.txt", 9), event(IN_MOVED_TO, "/r/in", "y.txt", 9)});
    EXPECT_EQ(poster.take(), (Lines{"Folder Created /r/in", "File Created /r/in/new.txt",
                                    "File Created /r/in/deep/a/b/fresh.txt", "File Renamed /r/in/x.txt -> y.txt"}));
}

TEST_F(ScriptedWatcher, FilesMadeAndDeletedBeforeANewFolderIsListedAreBothRecorded)
{
    folders.folder("/r");
    watcher.addRoot("/r");
    folders.folder("/r/new");
    // quick.txt came and went before the listing; only its deletion found a watch.
    feed({event(IN_CREATE | IN_ISDIR, "/r", "new")});
    feed({event(IN_DELETE, "/r/new", "quick.txt")});
    EXPECT_EQ(poster.take(), (Lines{"Folder Created /r/new", "File Created /r/new/quick.txt",
                                    "File Deleted /r/new/quick.txt"}));
}

TEST_F(ScriptedWatcher, OverflowRepairPairsWhatMovedAndToldEventsStayTold)
{
    folders.folder("/r").folder("/r/docs").file("/r/docs/a.txt").folder("/r/docs/sub").file("/r/docs/sub/b.txt");
    folders.folder("/r/other").file("/r/keep.txt").file("/r/doomed.txt").folder("/r/old");
    folders.folder("/r/old/inner");
    watcher.addRoot("/r");

    // Lost in the overflow: a folder renamed, a file and a folder moved to other folders, a file
    // deleted, one made.
    folders.rename("/r/docs", "/r/papers").rename("/r/keep.txt", "/r/other/keep.txt");
    folders.rename("/r/old/inner", "/r/other/inner").remove("/r/doomed.txt").file("/r/papers/sub/new.txt");
    feed({{-1, IN_Q_OVERFLOW, 0, {}}});
    EXPECT_EQ(poster.take(), (Lines{"Folder Renamed /r/docs -> papers", "Folder Renamed /r/old/inner -> /r/other/inner",
                                    "File Renamed /r/keep.txt -> /r/other/keep.txt", "File Created /r/papers/sub/new.txt",
                                    "File Deleted /r/doomed.txt"}));

    // The events queued after the overflow that the repair has told already.
    feed({event(IN_DELETE, "/r", "doomed.txt"), event(IN_CREATE, "/r/papers/sub", "new.txt")});
    EXPECT_EQ(poster.take(), Lines{});
    // The renamed folders are followed where they are now.
    feed({event(IN_CREATE, "/r/papers/sub", "later.txt"), event(IN_CREATE, "/r/other/inner", "moved.txt")});
    EXPECT_EQ(poster.take(), (Lines{"File Created /r/papers/sub/later.txt", "File Created /r/other/inner/moved.txt"}));
}

TEST_F(ScriptedWatcher, AnUnmountedFolderIsForgottenNotRepairedIntoDeletions)
{
    folders.folder("/r").folder("/r/disk").file("/r/disk/x.txt").folder("/r/disk/y");
    watcher.addRoot("/r");
    const auto ignored = {event(IN_UNMOUNT, "/r/disk"), event(IN_IGNORED, "/r/disk"), event(IN_IGNORED, "/r/disk/y")};
    folders.remove("/r/disk/x.txt").remove("/r/disk/y");
    feed(ignored);
    feed({{-1, IN_Q_OVERFLOW, 0, {}}});
    EXPECT_EQ(poster.take(), Lines{});
    EXPECT_EQ(folders.watchCount(), 1u);
}

TEST_F(ScriptedWatcher, MoveHalvesPairByCookieAcrossReadsAndOtherFolders)
{
    folders.folder("/r").file("/r/a.txt").folder("/r/f").folder("/r/g").file("/r/out.txt");
    watcher.addRoot("/r");
    folders.rename("/r/a.txt", "/r/g/b.txt").file("/r/f/z.txt");
    feed({event(IN_MOVED_FROM, "/r", "a.txt", 5)});
    feed({event(IN_CREATE, "/r/f", "z.txt")});
    EXPECT_TRUE(watcher.holdsMoves());
    feed({event(IN_MOVED_TO, "/r/g", "b.txt", 5)});
    EXPECT_EQ(poster.take(), (Lines{"File Created /r/f/z.txt", "File Renamed /r/a.txt -> /r/g/b.txt"}));

    // A move-from whose partner never comes left the tree; an event in its own folder tells so at once.
    feed({event(IN_MOVED_FROM, "/r", "out.txt", 6), event(IN_CREATE, "/r", "out.txt")});
    EXPECT_EQ(poster.take(), (Lines{"File Deleted /r/out.txt", "File Created /r/out.txt"}));
    feed({event(IN_MOVED_FROM, "/r/g", "b.txt", 8)});
    watcher.releaseHeldMoves();
    EXPECT_EQ(poster.take(), (Lines{"File Deleted /r/g/b.txt"}));
}

TEST(ScriptedWatcherRoots, ARootInsideAnotherIsWatchedOnceAndFollowedWhenRenamed)
{
    for (const bool outerFirst : {true, false}) {
        SCOPED_TRACE(outerFirst ? "outer root first" : "inner root first");
        ScriptedFolders folders;
        folders.folder("/h").folder("/h/Docs").folder("/h/Docs/sub").file("/h/x");
        RecordingPoster poster;
        const WatchRules rules({});
        RecursiveWatcher watcher(folders, folders, rules, poster);
        for (const char* root : outerFirst ? std::vector{"/h", "/h/Docs"} : std::vector{"/h/Docs", "/h"})
            watcher.addRoot(root);
        EXPECT_EQ(folders.watchCount(), 3u);

        const auto renamed = {folders.event(IN_MOVED_FROM | IN_ISDIR, "/h", "Docs", 3),
                              folders.event(IN_MOVED_TO | IN_ISDIR, "/h", "Docs2", 3),
                              folders.event(IN_MOVE_SELF, "/h/Docs")};
        folders.rename("/h/Docs", "/h/Docs2").file("/h/Docs2/sub/n.txt");
        watcher.handle(renamed);
        watcher.handle(std::vector{folders.event(IN_CREATE, "/h/Docs2/sub", "n.txt")});
        EXPECT_EQ(poster.take(), (Lines{"Folder Renamed /h/Docs -> Docs2", "File Created /h/Docs2/sub/n.txt"}));

        // Without the outer root, the inner one stays watched where it is now.
        watcher.removeRoot("/h");
        EXPECT_EQ(folders.watchCount(), 2u);
        watcher.handle(std::vector{folders.event(IN_CREATE, "/h/Docs2/sub", "m.txt")});
        EXPECT_EQ(poster.take(), (Lines{"File Created /h/Docs2/sub/m.txt"}));
    }
}

TEST_F(ScriptedWatcher, AnotherFileSystemBelowARootIsNotEntered)
{
    folders.folder("/r").folder("/r/local").folder("/r/net").folder("/r/net/deep").mountPoint("/r/net");
    watcher.addRoot("/r");
    EXPECT_EQ(folders.watchCount(), 2u);
    EXPECT_EQ(folders.watchOf("/r/net"), -1);
}

}  // namespace
}  // namespace orv::capture::live::test

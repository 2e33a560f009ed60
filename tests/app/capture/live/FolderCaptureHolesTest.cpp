// Real inotify on scratch folders in the moments where records used to be lost: while folders are
// listed, across a kernel queue overflow, with a root inside a root, at shutdown, with another
// file system below a root, and when the queue between the source's threads fills up.
#include "CapturePrinters.h"
#include "ControlledInotify.h"
#include "LiveCapture.h"
#include "LiveTestFiles.h"
#include "ScratchDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/inotify.h>
#include <sys/mount.h>

namespace orv::capture::live::test {
namespace {

namespace fs = std::filesystem;
using Records = std::vector<ActivityRecord>;

// Orvane's capture of some roots over a ControlledInotify, which `prepare` may set up before the
// first walk.
struct ControlledCapture {
    explicit ControlledCapture(std::vector<std::string> roots, std::function<void(ControlledInotify&)> prepare = {})
        : capture({std::move(roots), {}, [this, prepare] {
                       auto made = std::make_unique<ControlledInotify>();
                       kernel = made.get();
                       if (prepare) prepare(*made);
                       return made;
                   }, {}})
    {
    }

    ControlledInotify* kernel = nullptr;
    LiveCapture capture;
};

Records sorted(Records records)
{
    std::sort(records.begin(), records.end(), [](const auto& l, const auto& r) { return l.fields() < r.fields(); });
    return records;
}

TEST(FolderCaptureWalks, WhatHappensWhileTheFirstWalkRunsIsRecorded)
{
    orv::test::ScratchDir root;
    fs::create_directory(root / "sub");
    touch(root / "sub" / "old.txt");
    touch(root / "sub" / "kept.txt");
    ControlledCapture run({root.path().string()}, [&](ControlledInotify& kernel) {
        kernel.afterWatching((root / "sub").string(), [&] {
            touch(root / "sub" / "during.txt");
            fs::remove(root / "sub" / "old.txt");
        });
    });
    ASSERT_TRUE(run.capture.load());
    EXPECT_EQ(run.capture.takeUntilMarker(root.path()),
              (Records{recordOf("File", "Created", root / "sub", "during.txt"),
                       recordOf("File", "Deleted", root / "sub", "old.txt")}));
}

TEST(FolderCaptureWalks, AFolderMovedInAndWhatIsMadeInItMeanwhile)
{
    orv::test::ScratchDir root;
    orv::test::ScratchDir outside;
    fs::create_directories(outside / "in" / "deep" / "a" / "b");
    touch(outside / "in" / "was.txt");
    touch(outside / "in" / "deep" / "a" / "b" / "was-too.txt");
    ControlledCapture run({root.path().string()});
    ASSERT_TRUE(run.capture.load());

    const fs::path in = root / "in";
    run.kernel->afterWatching(in.string(), [&] { touch(in / "new.txt"); });
    run.kernel->afterWatching((in / "deep" / "a" / "b").string(), [&] { touch(in / "deep" / "a" / "b" / "fresh.txt"); });
    fs::rename(outside / "in", in);
    // The marker must come after what the walk makes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(in / "deep" / "a" / "b" / "fresh.txt"); }, 30000));
    // What was in the folder came with it; what was made in it after the move is new.
    EXPECT_EQ(run.capture.takeUntilMarker(root.path()),
              (Records{recordOf("Folder", "Created", root.path(), "in"), recordOf("File", "Created", in, "new.txt"),
                       recordOf("File", "Created", in / "deep" / "a" / "b", "fresh.txt")}));
}

TEST(FolderCaptureOverflow, RenamesLostInAnOverflowAreOneRecordEach)
{
    const std::size_t queue = fillableKernelQueue();
    if (queue == 0) GTEST_SKIP() << "the kernel's inotify queue is too long to fill";

    orv::test::ScratchDir root;
    fs::create_directories(root / "docs" / "sub");
    touch(root / "docs" / "a.txt");
    touch(root / "docs" / "sub" / "b.txt");
    touch(root / "keep.txt");
    fs::create_directory(root / "full");
    ControlledCapture run({root.path().string()});
    ASSERT_TRUE(run.capture.load());

    run.kernel->pause();
    Records expected;
    for (std::size_t i = 0; i < queue + 1000; ++i) {
        const std::string name = "f" + std::to_string(i);
        touch(root / "full" / name);
        expected.push_back(recordOf("File", "Created", root / "full", name));
    }
    // Lost with the queue: only the folders can tell.
    fs::rename(root / "docs", root / "papers");
    fs::rename(root / "keep.txt", root / "full" / "keep.txt");
    touch(root / "papers" / "sub" / "new.txt");
    expected.push_back(recordOf("Folder", "Renamed", root.path(), "docs", "papers"));
    expected.push_back(recordOf("File", "Renamed", root.path(), "keep.txt", (root / "full" / "keep.txt").string()));
    expected.push_back(recordOf("File", "Created", root / "papers" / "sub", "new.txt"));
    run.kernel->resume();

    ASSERT_TRUE(run.capture.waitForRecords(expected.size()));
    const Records seen = run.capture.takeUntilMarker(root.path());
    EXPECT_GE(run.capture.folders().statistics().overflows, 1u);
    EXPECT_EQ(seen.size(), expected.size());
    EXPECT_TRUE(sorted(seen) == sorted(expected));
    touch(root / "papers" / "sub" / "later.txt");
    EXPECT_EQ(run.capture.takeUntilMarker(root.path()),
              (Records{recordOf("File", "Created", root / "papers" / "sub", "later.txt")}));
}

TEST(FolderCaptureRoots, ARootInsideAnotherKeepsItsWatchesWhenRenamed)
{
    orv::test::ScratchDir home;
    fs::create_directories(home / "Docs" / "sub");
    LiveCapture capture({{home.path().string(), (home / "Docs").string()}, {}, {}, {}});
    ASSERT_TRUE(capture.load());

    fs::rename(home / "Docs", home / "Docs2");
    touch(home / "Docs2" / "sub" / "n.txt");
    EXPECT_EQ(capture.takeUntilMarker(home.path()),
              (Records{recordOf("Folder", "Renamed", home.path(), "Docs", "Docs2"),
                       recordOf("File", "Created", home / "Docs2" / "sub", "n.txt")}));
}

TEST(FolderCaptureShutdown, WhatWasReadIsRecordedBeforeTheSourceStops)
{
    orv::test::ScratchDir root;
    orv::test::ScratchDir outside;
    touch(root / "leaving.txt");
    ControlledCapture run({root.path().string()});
    ASSERT_TRUE(run.capture.load());

    run.kernel->pause();
    fs::rename(root / "leaving.txt", outside / "leaving.txt");
    run.kernel->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.kernel->eventsRead() > 0; }, 30000));
    // Its move-from waits for a partner that will not come; the end does not wait with it.
    run.capture.window().unload();
    EXPECT_EQ(run.capture.records(), (Records{recordOf("File", "Deleted", root.path(), "leaving.txt")}));
}

TEST(FolderCaptureFileSystems, AnotherFileSystemBelowARootIsNotEntered)
{
    orv::test::ScratchDir root;
    fs::create_directory(root / "mnt");
    if (::mount("orvane-test", (root / "mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting needs root: " << std::strerror(errno);
    fs::create_directory(root / "mnt" / "inside");
    {
        LiveCapture capture({{root.path().string()}, {}, {}, {}});
        ASSERT_TRUE(capture.load());
        EXPECT_EQ(capture.folders().statistics().watches, 1u);
        touch(root / "mnt" / "inside" / "unseen.txt");
        touch(root / "mnt" / "unseen-too.txt");
        EXPECT_EQ(capture.takeUntilMarker(root.path()), Records{});
    }
    EXPECT_EQ(::umount2((root / "mnt").c_str(), MNT_DETACH), 0) << std::strerror(errno);
}

TEST(FolderCaptureProblems, AFolderThatCannotBeWatchedIsToldOnce)
{
    orv::test::ScratchDir root;
    ControlledCapture run({root.path().string()},
                          [](ControlledInotify& kernel) { kernel.refuse("locked", EACCES); });
    ASSERT_TRUE(run.capture.load());
    for (int i = 0; i < 3; ++i) {
        fs::create_directory(root / "locked");
        run.capture.takeUntilMarker(root.path());
        fs::remove(root / "locked");
    }
    run.capture.takeUntilMarker(root.path());
    ASSERT_EQ(run.capture.boxes.shown.size(), 1u);
    EXPECT_TRUE(run.capture.boxes.shown.front().text.contains("locked (inotify_add_watch: Permission denied)"))
        << run.capture.boxes.shown.front().text.toStdString();
}

// Endless events of files made in the root, as fast as they are read, counted in `read`.
class EndlessInotify final : public InotifyInstance {
public:
    explicit EndlessInotify(std::atomic<std::size_t>& read) : read(read) {}

    static constexpr std::size_t kRead = 100;
    static constexpr std::size_t kEnough = 100000;  // a source that reads this many has no bound

    AddedWatch addWatch(const std::string&, std::uint32_t) override { return {1, 0}; }
    void removeWatch(int) override {}
    void waitForEvents(std::vector<InotifyEvent>& events) override
    {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [&] { return woken || read < kEnough; });
        if (woken) return;
        for (std::size_t i = 0; i < kRead; ++i) events.push_back({1, IN_CREATE, 0, "f" + std::to_string(read++)});
    }
    void wake() override
    {
        const std::lock_guard lock(mutex_);
        woken = true;
        woken_.notify_all();
    }
    std::uint64_t watchLimit() const override { return 1000; }

    std::atomic<std::size_t>& read;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool woken = false;
};

// Holds the processing thread in its first notification until released.
class BlockingPoster final : public NotificationPoster {
public:
    void postNotification(std::uint32_t, std::unique_ptr<ShellItem>, std::unique_ptr<ShellItem>) override
    {
        std::unique_lock lock(mutex_);
        ++posted;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void postProblem(std::string) override {}
    void waitUntilHeld()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    std::size_t posted = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// A kernel queue that tests fill by hand, waited on as the kernel's: a wait returns with every
// event queued, at once when there are some or when woken.
class HandFedInotify final : public InotifyInstance {
public:
    AddedWatch addWatch(const std::string&, std::uint32_t) override { return {1, 0}; }
    void removeWatch(int) override {}
    void waitForEvents(std::vector<InotifyEvent>& events) override
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return woken_ || !queue_.empty(); });
        woken_ = false;
        events.insert(events.end(), queue_.begin(), queue_.end());
        queue_.clear();
        changed_.notify_all();
    }
    void wake() override
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
        ++wakes_;
        changed_.notify_all();
    }
    std::uint64_t watchLimit() const override { return 1000; }

    void queue(const std::string& name)
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({1, IN_CREATE, 0, name});
        changed_.notify_all();
    }
    void waitUntilRead()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.empty(); });
    }
    void waitForWake()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return wakes_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<InotifyEvent> queue_;
    bool woken_ = false;
    int wakes_ = 0;
};

TEST(FolderCaptureShutdown, WhatTheKernelQueuedBeforeTheStopIsRecordedToo)
{
    orv::test::ScratchDir root;
    BlockingPoster poster;
    HandFedInotify* kernel = nullptr;
    // Room for one read: with the processing thread held, the reader's second read leaves it
    // waiting for room, away from the kernel's queue.
    InotifySource source({root.path().string()}, WatchRules({}), poster,
                         [&] {
                             auto made = std::make_unique<HandFedInotify>();
                             kernel = made.get();
                             return made;
                         },
                         1);
    source.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.isWatching(); }, 30000));
    kernel->queue("first.txt");
    poster.waitUntilHeld();
    kernel->queue("second.txt");
    kernel->waitUntilRead();
    // Queued while the reader waits for room, right before the stop.
    kernel->queue("last.txt");
    std::thread stopping([&] { source.stop(); });
    kernel->waitForWake();
    poster.release();
    stopping.join();
    EXPECT_EQ(poster.posted, 3u);
}

TEST(FolderSourceQueue, TheReaderWaitsWhileTheQueueIsFull)
{
    orv::test::ScratchDir root;
    BlockingPoster poster;
    std::atomic<std::size_t> read{0};
    constexpr std::size_t kLimit = 1000;
    InotifySource source({root.path().string()}, WatchRules({}), poster,
                         [&] { return std::make_unique<EndlessInotify>(read); }, kLimit);
    source.start();
    poster.waitUntilHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return read >= kLimit; }, 30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // At most a full queue in the processing thread's hands, the queue full again, and the read
    // that filled it.
    EXPECT_LE(read.load(), 2 * kLimit + EndlessInotify::kRead);
    poster.release();
    source.stop();
    // Everything read was handled before the source stopped.
    EXPECT_EQ(poster.posted, read.load());
}

}  // namespace
}  // namespace orv::capture::live::test

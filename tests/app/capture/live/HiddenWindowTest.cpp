/*
 * Exercises HiddenWindow from load to teardown. Each test builds the window over a
 * NotificationReceiver, fake message boxes and a factory of counting sources, then loads it to
 * install the hook, register the window and start the sources. Posted notifications go through the
 * receiver into a DailyLogWriter on a scratch data home with a fixed clock, and tests read the
 * day's log back line by line. The fixture counts starts, stops and file appends. A pass-through
 * event filter records which user events the hook lets through, so tests can check batching,
 * order, problem reports and what unload or destruction undoes.
 */
#include "CapturePrinters.h"
#include "DailyLogWriter.h"
#include "FakeClock.h"
#include "FakeMessageBoxes.h"
#include "FileItem.h"
#include "HiddenWindow.h"
#include "LogLine.h"
#include "NotificationEvent.h"
#include "PosixLogFileSystem.h"
#include "ProblemEvent.h"
#include "ProgramObjects.h"
#include "ScratchDataHome.h"
#include "ShellEventTable.h"
#include "WindowHook.h"

#include <QCoreApplication>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace orv::capture::live {
namespace {

// Counts its starts and the stops that end a start; fails to start when asked to.
class CountingSource final : public NotificationSource {
public:
    // Holds references to the fixture's counters, so the counts survive after the window destroys
    // the sources it owns.
    CountingSource(int& starts, int& stops, bool fails) : starts_(starts), stops_(stops), fails_(fails) {}
    void start() override
    {
        // Throws before touching the counters or running_, so a failed source counts neither a
        // start nor, later, a stop; the call name in the error is what the box text is checked
        // for.
        if (fails_) throw std::system_error(EMFILE, std::generic_category(), "inotify_init1");
        ++starts_;
        running_ = true;
    }
    void stop() override
    {
        // The exchange reads and clears running_ in one step, so only the first stop after a
        // successful start counts. A repeated stop, or a stop of a source that never started, adds
        // nothing, which keeps the stop counts in the tests exact.
        if (std::exchange(running_, false)) ++stops_;
    }

private:
    int& starts_;
    int& stops_;
    bool fails_;
    bool running_ = false;
};

// Counts the writes to the log.
class CountingLogFileSystem final : public PosixLogFileSystem {
public:
    // Read before and after posting, so the difference is the number of writes one run of posts
    // caused.
    std::size_t appends = 0;
    void append(const FileDescriptor& file, std::string_view bytes) override
    {
        ++appends;
        // Still passes the bytes on, so logLines reads what was really written.
        PosixLogFileSystem::append(file, bytes);
    }
};

// Sees what the hook passes on: installed before the hook, it is asked after it. Qt's own events
// (children added, properties changed) are left out.
class PassedOn final : public QObject {
public:
    std::vector<QEvent::Type> types;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only types from QEvent::User up are kept, which leaves out Qt's own events.
        if (event->type() >= QEvent::User) types.push_back(event->type());
        // Returning false lets every event go on to the window, so watching changes nothing.
        return false;
    }
};

class HiddenWindowTest : public ::testing::Test {
protected:
    // One source that starts, unless `failing` lists which of the sources made fail to start.
    NotificationRegistration::SourceFactory sources(std::vector<bool> failing = {false})
    {
        // Captures failing by value, so the factory stays valid after this call returns. Each call
        // makes one fresh source per entry, all sharing the fixture's counters; {false, true,
        // false} gives three sources of which the second throws.
        return [this, failing](NotificationPoster&) {
            std::vector<std::unique_ptr<NotificationSource>> made;
            for (const bool fails : failing) made.push_back(std::make_unique<CountingSource>(starts, stops, fails));
            return made;
        };
    }

    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        // Reads the file for the fake clock's day, so every record of a test lands in this one
        // file.
        const std::string log = home.dailyBytes({2024, 3, 9});
        // Splits on CRLF; text after the last CRLF is dropped, so a line still being written is
        // not counted. For example, "a\r\nb\r\nc" gives "a" and "b".
        for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(log.substr(start, end - start));
        return lines;
    }

    static QString hex(quintptr id) { return QString::number(id, 16).toUpper(); }

    // Runs the event loop until the log holds `count` lines.
    bool waitForLines(std::size_t count) const
    {
        // qWaitFor runs the event loop, which is what delivers posted events; it returns false
        // after 30 seconds.
        return QTest::qWaitFor([&] { return logLines().size() >= count; }, 30000);
    }

    static std::string fileNamed(std::size_t n) { return "file-" + std::to_string(n); }
    // Names are numbered from `from`, so runs that follow each other in one log stay distinct and
    // in posting order.
    static void postFiles(HiddenWindow& window, std::size_t from, std::size_t count)
    {
        for (std::size_t n = from; n < from + count; ++n)
            window.postNotification(kCreateEvent, std::make_unique<FileItem>("/home/me/" + fileNamed(n)));
    }
    // The original names of the log's records.
    std::vector<std::string> loggedNames() const
    {
        std::vector<std::string> names;
        // Dereferences the parse result, so every line in the log must parse.
        for (const auto& line : logLines()) names.push_back(LogLine::parse(line)->record.originalName);
        return names;
    }
    static std::vector<std::string> namesUpTo(std::size_t count)
    {
        std::vector<std::string> names;
        for (std::size_t n = 0; n < count; ++n) names.push_back(fileNamed(n));
        return names;
    }

    capture::test::ScratchDataHome home;
    capture::test::FakeClock clock{{{2024, 3, 9}, 12, 0, 0}};
    CountingLogFileSystem files;
    // Members are built in declaration order, so the writer gets a clock and file system that
    // already exist, and the receiver gets the writer.
    DailyLogWriter writer{home.logsFolder(), clock, files};
    lifecycle::ProgramObjects objects;
    NotificationReceiver receiver{objects.genFuns(), writer};
    orv::test::FakeMessageBoxes boxes;
    int starts = 0;
    int stops = 0;
};

TEST_F(HiddenWindowTest, LoadHooksAndRegistersUnloadUndoesBoth)
{
    HiddenWindow window(receiver, boxes, sources());
    EXPECT_EQ(window.objectName(), "frmPubHide");
    window.load();
    EXPECT_TRUE(window.property(WindowHook::kProperty).isValid());
    EXPECT_TRUE(window.registration().isRegistered());
    // A second registration returns false and starts no source, so starts stays 1.
    EXPECT_FALSE(window.registration().registerWindow(window));  // twice does nothing
    EXPECT_EQ(starts, 1);

    window.unload();
    EXPECT_FALSE(window.property(WindowHook::kProperty).isValid());
    EXPECT_FALSE(window.registration().isRegistered());
    EXPECT_EQ(stops, 1);
    // After unload, withdrawing and removing the hook both report false and stop nothing more.
    EXPECT_FALSE(window.registration().withdraw());  // not registered: nothing
    EXPECT_FALSE(WindowHook::remove(window));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HiddenWindowTest, NotificationReachesReceiveEventsOnceAndEveryEventPassesOn)
{
    HiddenWindow window(receiver, boxes, sources());
    PassedOn passedOn;
    window.installEventFilter(&passedOn);
    window.load();

    window.postNotification(kCreateEvent, std::make_unique<FileItem>("/home/me/report.txt"));
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    ASSERT_TRUE(waitForLines(1));
    // Delivering again after the line arrived must not write it twice.
    window.deliverPending();

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    // The path splits into folder and name; the fifth field stays empty for a create.
    EXPECT_EQ(LogLine::parse(lines[0])->record, (ActivityRecord{"File", "Created", "/home/me/", "report.txt", ""}));
    // The notification waited a moment for others to join it.
    EXPECT_EQ(passedOn.types, (std::vector<QEvent::Type>{QEvent::User, NotificationEvent::notificationType()}));
}

TEST_F(HiddenWindowTest, SecondHookIsRefusedAndTheFirstStays)
{
    HiddenWindow window(receiver, boxes, sources());
    window.load();
    // Installing on a window already hooked returns false and shows a critical box. Its text ends
    // in the window id in upper-case hex; an id of 0x1a2b gives "1A2B".
    EXPECT_FALSE(WindowHook::install(window));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to successfully subclass &H" + hex(window.windowId()));
    EXPECT_EQ(boxes.shown[0].caption, "Orvane");
    EXPECT_EQ(boxes.shown[0].icon, lifecycle::MessageIcon::Critical);

    window.postNotification(kDeleteEvent, std::make_unique<FileItem>("/home/me/old.txt"));
    ASSERT_TRUE(waitForLines(1));
    window.deliverPending();
    EXPECT_EQ(logLines().size(), 1u);  // one hook, one record
}

TEST_F(HiddenWindowTest, WindowDestroyedWhileHookedTellsAndStopsItsSources)
{
    auto window = std::make_unique<HiddenWindow>(receiver, boxes, sources());
    window->load();
    const quintptr id = window->windowId();
    // Destroying the window without unload must still stop the started source once and show a box
    // naming its id.
    window.reset();

    EXPECT_EQ(stops, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "WndProc Error");
    EXPECT_EQ(boxes.shown[0].text, "Unubclassed &H" + hex(id));
}

TEST_F(HiddenWindowTest, ASourceThatCannotStartIsToldAndTheOthersGoOnRecording)
{
    // Only the middle source fails: two start, the window still registers, and the failure is told
    // later, so the box is awaited.
    HiddenWindow window(receiver, boxes, sources({false, true, false}));
    window.load();
    EXPECT_TRUE(window.registration().isRegistered());
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stops, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 30000));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Orvane cannot record all of your operations: ")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("inotify_init1")) << boxes.shown[0].text.toStdString();

    // What the sources that did start see is recorded.
    postFiles(window, 0, 1);
    ASSERT_TRUE(waitForLines(1));
    window.unload();
    // Unload stops only the two sources that started.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(loggedNames(), namesUpTo(1));
}

TEST_F(HiddenWindowTest, NoSourceThatCanStartLeavesTheWindowUnregisteredAndIsTold)
{
    HiddenWindow window(receiver, boxes, sources({true, true}));
    // Every source fails, so registration returns false, nothing starts and the box says nothing
    // can be recorded.
    EXPECT_FALSE(window.registration().registerWindow(window));
    EXPECT_FALSE(window.registration().isRegistered());
    EXPECT_EQ(starts, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 30000));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Orvane cannot record your operations: ")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("inotify_init1")) << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(window.registration().withdraw());
}

TEST_F(HiddenWindowTest, WithdrawingDeliversWhatWasSeenBefore)
{
    HiddenWindow window(receiver, boxes, sources());
    window.load();
    window.postNotification(kMakeFolderEvent, std::make_unique<FileItem>("/home/me/New"));
    // Unload without running the event loop still writes the one notification that was posted.
    window.unload();
    EXPECT_EQ(logLines().size(), 1u);
}

// Notifications posted together are written together, in batches of at most the capacity, each
// of them still seen by the hook as an event of its own.
TEST_F(HiddenWindowTest, NotificationsPostedTogetherAreWrittenInBatchesUpToTheCapacity)
{
    constexpr std::size_t kFull = NotificationBatch::kCapacity;
    struct Row {
        std::size_t posted;
        std::size_t writes;
    };
    std::size_t total = 0;
    // Each row gives a number posted and the writes expected. kFull + 1 needs two writes and 2 *
    // kFull + 1 needs three. total carries on across rows because every window writes to the same
    // day's log.
    for (const Row row : {Row{1, 1}, Row{3, 1}, Row{kFull, 1}, Row{kFull + 1, 2}, Row{2 * kFull + 1, 3}}) {
        SCOPED_TRACE(row.posted);
        HiddenWindow window(receiver, boxes, sources());
        PassedOn passedOn;
        window.installEventFilter(&passedOn);
        window.load();
        const std::size_t writesBefore = files.appends;
        postFiles(window, total, row.posted);
        total += row.posted;
        ASSERT_TRUE(waitForLines(total));
        EXPECT_EQ(files.appends - writesBefore, row.writes);
        // The filter sees one event per notification even when many share one write.
        EXPECT_EQ(passedOn.types.size(), row.posted);
        EXPECT_EQ(loggedNames(), namesUpTo(total));
        window.unload();
    }
}

TEST_F(HiddenWindowTest, ProblemsArriveInTheirPlaceAmongNotifications)
{
    HiddenWindow window(receiver, boxes, sources());
    PassedOn passedOn;
    window.installEventFilter(&passedOn);
    window.load();
    postFiles(window, 0, 2);
    // The problem is posted between notifications, and the filter must see it third.
    window.postProblem("watch limit reached");
    postFiles(window, 2, 1);
    ASSERT_TRUE(waitForLines(3));

    const auto notification = NotificationEvent::notificationType();
    EXPECT_EQ(passedOn.types,
              (std::vector<QEvent::Type>{notification, notification, ProblemEvent::problemType(), notification}));
    EXPECT_EQ(loggedNames(), namesUpTo(3));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "watch limit reached");
}

// A source thread posting while the user-interface thread reads: every notification arrives,
// once, in order, whichever batch it lands in.
TEST_F(HiddenWindowTest, NotificationsPostedWhileBatchesAreReadAllArriveInOrder)
{
    constexpr std::size_t kPosted = 20000;
    HiddenWindow window(receiver, boxes, sources());
    window.load();
    std::size_t stored = 0;
    // Waits on the writer's recordStored signal rather than reading the log back.
    QObject::connect(&writer, &DailyLogWriter::recordStored, [&] { ++stored; });
    std::thread source([&] { postFiles(window, 0, kPosted); });
    const bool arrived = QTest::qWaitFor([&] { return stored >= kPosted; }, 60000);
    // Joined before the checks, so the posting thread never outlives the window it posts to.
    source.join();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(loggedNames(), namesUpTo(kPosted));
}

// Withdrawing, the window does not wait for notifications to gather, nor does it stop for a
// message box: a problem waits for the event loop.
TEST_F(HiddenWindowTest, WithdrawingDeliversEveryBatchPostedBeforeAndLeavesProblemsForLater)
{
    // One more than two full batches, so unload has to deliver three.
    const std::size_t posted = 2 * NotificationBatch::kCapacity + 1;
    HiddenWindow window(receiver, boxes, sources());
    window.load();
    postFiles(window, 0, 10);
    window.postProblem("watch limit reached");
    postFiles(window, 10, posted - 10);
    // Unload writes every batch at once, but the problem's box is only shown once the event loop
    // runs.
    window.unload();
    EXPECT_EQ(loggedNames(), namesUpTo(posted));
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 30000));
    EXPECT_EQ(boxes.shown[0].text, "watch limit reached");
}

}  // namespace
}  // namespace orv::capture::live

/*
 * Exercises DailyLogWriter on real files in a scratch data home, with a FakeClock the test moves
 * and a FaultyLogFileSystem it can make fail. Each test builds a Rig, which collects what the
 * writer's four signals carry. It then writes records after moving the clock and compares the day
 * file's bytes with LogLine::format of the entries it expects. The cases cover the per-day layout
 * and permissions, the five-second repeat window, files edited or replaced by others, records kept
 * in memory while writing fails, batches, the kept limit, and losses told through recordsLost.
 */
#include "CapturePrinters.h"
#include "DailyLogWriter.h"
#include "FakeClock.h"
#include "FaultyLogFileSystem.h"
#include "LogLine.h"
#include "ScratchDataHome.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace orv::capture {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;
using test::ScratchDataHome;
namespace fs = std::filesystem;

// 14:03:22 on 5 July 2019 is the Rig's default start; its date names the day file that most tests
// read.
const LocalDateTime kStart{{2019, 7, 5}, 14, 3, 22};
const LocalDate kDay = kStart.date;
// kReport and kOther differ in action and name, so neither is ever taken as a repeat of the other.
const ActivityRecord kReport{"File", "Created", "/data/", "report.txt", ""};
const ActivityRecord kOther{"File", "Deleted", "/data/", "old.txt", ""};

// A writer on real files in a data folder of its own, with a clock the test moves, and what it
// signalled.
struct Rig {
    // The default one-hour retry keeps the retry timer from firing inside a test unless a test
    // asks for a short one. The writer is built from home, clock and files, which are declared
    // before it and so already exist. The lambdas below capture this, so a Rig must stay where it
    // was made.
    explicit Rig(LocalDateTime start = kStart, std::chrono::milliseconds retry = 1h,
                 DailyLogWriter::KeptLimit keptLimit = DailyLogWriter::kKeptLimit)
        : clock(start), writer(std::make_unique<DailyLogWriter>(home.logsFolder(), clock, files, retry, keptLimit))
    {
        // One recordStored signal adds one item to each of stored and storedIn, so the two vectors
        // stay index for index in step.
        QObject::connect(writer.get(), &DailyLogWriter::recordStored,
                         [this](const LogEntry& entry, const fs::path& file) {
                             stored.push_back(entry);
                             storedIn.push_back(file);
                         });
        QObject::connect(writer.get(), &DailyLogWriter::writingFailed,
                         [this](const QString& reason) { failures.push_back(reason.toStdString()); });
        // resumed counts writingResumed signals; lost keeps the count carried by each recordsLost
        // signal, in order.
        QObject::connect(writer.get(), &DailyLogWriter::writingResumed, [this] { ++resumed; });
        QObject::connect(writer.get(), &DailyLogWriter::recordsLost, [this](std::size_t count) { lost.push_back(count); });
    }

    // Writes the record after moving the clock on.
    LogEntry writeAfter(std::chrono::seconds delay, const ActivityRecord& record)
    {
        clock.advance(delay);
        writer->write(record);
        // The expected entry takes the time after the move, which is the time the writer reads
        // during write, because FakeClock stands still between calls.
        return {clock.now(), record};
    }
    // Writes the records as one batch after moving the clock on.
    std::vector<LogEntry> writeBatchAfter(std::chrono::seconds delay, const std::vector<ActivityRecord>& records)
    {
        clock.advance(delay);
        writer->write(records);
        std::vector<LogEntry> entries;
        // Every record of a batch gets the same time stamp, the one the clock shows after the
        // single move.
        for (const auto& record : records) entries.push_back({clock.now(), record});
        return entries;
    }
    // Reads the day file through the scratch home; kDay by default.
    std::string bytes(const LocalDate& day = kDay) const { return home.dailyBytes(day); }

    ScratchDataHome home;
    FakeClock clock;
    test::FaultyLogFileSystem files;
    // Held by pointer so that a test can destroy the writer early with reset and see what it
    // signals as it goes.
    std::unique_ptr<DailyLogWriter> writer;
    std::vector<LogEntry> stored;
    std::vector<fs::path> storedIn;
    std::vector<std::string> failures;
    int resumed = 0;
    std::vector<std::size_t> lost;
};

// The exact bytes a day file should hold: each entry's formatted line, in the order given.
std::string lines(const std::vector<LogEntry>& entries)
{
    std::string all;
    for (const auto& entry : entries) all += LogLine::format(entry);
    return all;
}

// Names differ by n, so numbered records with different n are never repeats of each other.
ActivityRecord numbered(int n) { return {"File", "Created", "/data/", "file-" + std::to_string(n) + ".txt", ""}; }

void writeFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    // Binary mode keeps line ends as given. The stream truncates any existing file.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Masks off the set-id and sticky bits so the comparisons below see only the read, write and
// execute bits.
fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

TEST(DailyLogWriter, CreatesPrivateFoldersAndADayFileAtMidnight)
{
    // Starting at 23:59:58 on 31 July, the 3 s move reaches 00:00:01 on 1 August, so the second
    // record goes into a new month folder and day file.
    Rig rig({{2019, 7, 31}, 23, 59, 58});
    const auto lastOfJuly = rig.writeAfter(0s, kReport);
    const auto firstOfAugust = rig.writeAfter(3s, kReport);

    EXPECT_EQ(rig.bytes({2019, 7, 31}), lines({lastOfJuly}));
    EXPECT_EQ(rig.bytes({2019, 8, 1}), lines({firstOfAugust}));
    const fs::path logs = rig.home.logsFolder();
    EXPECT_EQ(logs, rig.home.path() / "VLM/ORV/logs");
    // Every folder the writer creates, from VLM down to the month folders, must be owner-only
    // (0700), and each day file 0600.
    for (const auto& folder : {rig.home.path() / "VLM", rig.home.path() / "VLM/ORV", logs, logs / "201907", logs / "201908"})
        EXPECT_EQ(permissionsOf(folder), fs::perms::owner_all) << folder;
    for (const auto& file : {logs / "201907/31.log", logs / "201908/01.log"})
        EXPECT_EQ(permissionsOf(file), fs::perms::owner_read | fs::perms::owner_write) << file;
    // One recordStored per stored line, each naming the day file it went into.
    EXPECT_EQ(rig.stored, (std::vector<LogEntry>{lastOfJuly, firstOfAugust}));
    EXPECT_EQ(rig.storedIn, (std::vector<fs::path>{logs / "201907/31.log", logs / "201908/01.log"}));
}

TEST(DailyLogWriter, SameRecordWithinFiveSecondsIsNotStoredAgain)
{
    const ActivityRecord toBak{"File", "Renamed", "/data/", "a.txt", "b.txt.bak"};
    const ActivityRecord toB{"File", "Renamed", "/data/", "a.txt", "b.txt"};
    struct Row {
        const char* name;
        ActivityRecord first;
        std::chrono::seconds delay;
        ActivityRecord second;
        bool storedAgain;
    };
    // Expected rules: a delay of 0 to 4 s is a repeat and exactly 5 s is not; a clock set back
    // also counts as within the window. Letter case is ignored in every field, non-ASCII letters
    // included. A different new name of a rename, or another folder, makes a different record.
    const Row rows[] = {
        {"same second", kReport, 0s, kReport, false},
        {"3 s later", kReport, 3s, kReport, false},
        {"4 s later", kReport, 4s, kReport, false},
        {"exactly 5 s later", kReport, 5s, kReport, true},
        {"clock set back by 3 s", kReport, -3s, kReport, false},
        {"letter case differs", kReport, 2s, {"FILE", "created", "/DATA/", "Report.TXT", ""}, false},
        {"non-ASCII letter case differs", {"Folder", "Created", "/\xc3\x9c" "bung/", "\xc3\x84rger", ""}, 2s,
         {"Folder", "Created", "/\xc3\xbc" "bung/", "\xc3\xa4rger", ""}, false},
        {"rename to b.txt after a rename to b.txt.bak", toBak, 2s, toB, true},
        {"rename to b.txt.bak after a rename to b.txt", toB, 2s, toBak, true},
        {"another record", kReport, 1s, kOther, true},
        {"same names in another folder", kReport, 1s, {"File", "Created", "/data/sub/", "report.txt", ""}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh Rig per row, so no row sees another row's file or clock.
        Rig rig;
        const auto first = rig.writeAfter(0s, row.first);
        const auto second = rig.writeAfter(row.delay, row.second);
        EXPECT_EQ(rig.bytes(), row.storedAgain ? lines({first, second}) : lines({first}));
        EXPECT_EQ(rig.stored.size(), row.storedAgain ? 2u : 1u);
    }
}

TEST(DailyLogWriter, OnlyTheDaysFirstLineOfARecordCounts)
{
    Rig rig;
    const auto first = rig.writeAfter(0s, kReport);
    const auto second = rig.writeAfter(10s, kReport);
    // Stored even though it comes only 2 s after the previous line, because the window is measured
    // from the record's first line of the day.
    const auto third = rig.writeAfter(2s, kReport);  // 2 s after the second, 12 s after the first
    // The clock moves back to 14:03:24, within 5 s of the first line, so nothing is stored and the
    // file keeps three lines.
    rig.writeAfter(-10s, kReport);                   // 2 s after the first
    EXPECT_EQ(rig.bytes(), lines({first, second, third}));
}

TEST(DailyLogWriter, ReadsHandEditedFiles)
{
    const std::string earlier = LogLine::format({{kDay, 10, 0, 0}, kOther});
    // Drops the trailing CR LF that LogLine::format ends each line with.
    const std::string withoutLineEnd = earlier.substr(0, earlier.size() - 2);
    // kReport in other letter case, stamped 14:03:20, 2 s before kStart, so the writer must treat
    // kReport at kStart as a repeat found in the file.
    const std::string sameRecordJustBefore = "2019-07-05 14:03:20\tFILE\tCreated\t/data/\tREPORT.txt\t";
    struct Row {
        const char* name;
        std::string before;
        std::string between;  // what comes between the old bytes and the new line; nothing stored when null
        bool stored = true;
    };
    // An unreadable time does not count as the record's first line. When the file's last line end
    // is missing or is a lone CR or a lone LF, the writer is expected to complete a line end
    // before its own line; a lone LF still gets a full CR LF after it.
    const Row rows[] = {
        {"first line of the record with a time that cannot be read",
         "2019-07-05 14:03:2x\tFile\tCreated\t/data/\treport.txt\t\r\n", ""},
        {"last line without its line end", withoutLineEnd, "\r\n"},
        {"last line ending in CR", withoutLineEnd + "\r", "\n"},
        {"last line ending in LF", withoutLineEnd + "\n", "\r\n"},
        {"the record 2 s before, by hand and without line end", sameRecordJustBefore, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        writeFile(rig.home.dailyFile(kDay), row.before);
        const auto entry = rig.writeAfter(0s, kReport);
        EXPECT_EQ(rig.bytes(), row.stored ? row.before + row.between + lines({entry}) : row.before);
        // A row where nothing was stored has no new line to look for.
        if (!row.stored) continue;
        rig.writeAfter(2s, kReport);  // and the new line is found as the record's first
        // The repeat 2 s later left the file as it was.
        EXPECT_EQ(rig.bytes(), row.before + row.between + lines({entry}));
    }
}

TEST(DailyLogWriter, NoticesFilesChangedBehindItsBack)
{
    struct Row {
        const char* name;
        std::function<void(Rig&, const fs::path&)> edit;
        std::function<std::string(Rig&)> thenWrite;  // writes, and returns the file's expected bytes
    };
    const Row rows[] = {
        {"a line appended by hand",
         [](Rig& rig, const fs::path& file) {
             std::ofstream(file, std::ios::binary | std::ios::app) << LogLine::format({rig.clock.now(), kOther});
         },
         [](Rig& rig) {
             const LogEntry handWritten{rig.clock.now(), kOther};
             rig.writeAfter(2s, kOther);  // a repeat of the hand-written line
             // The writer's own first line at kStart, followed by the hand-written kOther line
             // that made the later write a repeat.
             return lines({{kStart, kReport}, handWritten});
         }},
        {"the file emptied",
         [](Rig&, const fs::path& file) { fs::resize_file(file, 0); },
         [](Rig& rig) { return lines({rig.writeAfter(1s, kReport)}); }},
        {"the file replaced by another one",
         [](Rig& rig, const fs::path& file) {
             // Written beside the day file and renamed over it, so the path names a different file
             // from the one written at first.
             const auto other = file.parent_path() / "new";
             writeFile(other, LogLine::format({rig.clock.now(), kOther}));
             fs::rename(other, file);
         },
         [](Rig& rig) {
             const LogEntry replacing{rig.clock.now(), kOther};
             rig.writeAfter(2s, kOther);
             // kOther 2 s later repeats the replacing file's line. kReport is stored because its
             // earlier line went with the old file.
             return lines({replacing, rig.writeAfter(0s, kReport)});
         }},
        {"the file deleted", [](Rig&, const fs::path& file) { fs::remove(file); },
         [](Rig& rig) { return lines({rig.writeAfter(1s, kReport)}); }},
        {"the whole data folder deleted", [](Rig& rig, const fs::path&) { fs::remove_all(rig.home.path() / "VLM"); },
         [](Rig& rig) { return lines({rig.writeAfter(1s, kReport)}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.writeAfter(0s, kReport);
        row.edit(rig, rig.home.dailyFile(kDay));
        const std::string expected = row.thenWrite(rig);
        EXPECT_EQ(rig.bytes(), expected);
        // None of these changes may raise writingFailed.
        EXPECT_TRUE(rig.failures.empty());
    }
}

TEST(DailyLogWriter, KeepsRecordsThatCannotBeWrittenAndWritesThemInOrderLater)
{
    Rig rig;
    // A file where the month folder belongs: no day file can be made.
    const fs::path monthFolder = rig.home.logsFolder() / "201907";
    // A regular file named like the month folder makes creating 201907 fail with ENOTDIR.
    writeFile(monthFolder, "in the way");

    const auto a = rig.writeAfter(0s, kReport);
    const auto b = rig.writeAfter(1s, kOther);
    rig.writeAfter(1s, kReport);  // a repeat of a record kept in memory
    // Seven seconds after a, so kReport is no repeat although a is still only kept in memory.
    const auto c = rig.writeAfter(5s, kReport);
    // Four failed writes, but writingFailed is signalled only once.
    ASSERT_EQ(rig.failures.size(), 1u);
    EXPECT_EQ(rig.failures[0], "mkdir " + monthFolder.string() + ": Not a directory");
    EXPECT_TRUE(rig.stored.empty());
    // a, b and c are kept; the repeat was dropped, not kept.
    EXPECT_EQ(rig.writer->keptRecords(), 3u);

    fs::remove(monthFolder);
    // The first write after the obstacle is gone writes the kept records first, in order, then d,
    // and signals writingResumed once.
    const auto d = rig.writeAfter(1s, kOther);
    EXPECT_EQ(rig.bytes(), lines({a, b, c, d}));
    EXPECT_EQ(rig.stored, (std::vector<LogEntry>{a, b, c, d}));
    EXPECT_EQ(rig.resumed, 1);
    EXPECT_EQ(rig.failures.size(), 1u);
    EXPECT_EQ(rig.writer->keptRecords(), 0u);
}

TEST(DailyLogWriter, RetryTimerWritesKeptRecordsWithoutANewOne)
{
    // A 1 ms retry lets the timer alone write the kept record once the folder can be made.
    Rig rig(kStart, 1ms);
    const fs::path monthFolder = rig.home.logsFolder() / "201907";
    writeFile(monthFolder, "in the way");
    const auto a = rig.writeAfter(0s, kReport);
    ASSERT_EQ(rig.failures.size(), 1u);

    fs::remove(monthFolder);
    QSignalSpy resumed(rig.writer.get(), &DailyLogWriter::writingResumed);
    // Runs the Qt event loop for up to 30 s, which the retry timer needs in order to fire.
    ASSERT_TRUE(resumed.wait(30'000));
    EXPECT_EQ(rig.bytes(), lines({a}));
}

TEST(DailyLogWriter, ShortWriteLeavesNoTornLine)
{
    Rig rig;
    const auto a = rig.writeAfter(0s, kReport);
    // Ten bytes of the next line land before ENOSPC is reported, leaving a partial line on disk.
    rig.files.failWrites(ENOSPC, 10);
    const auto b = rig.writeAfter(1s, kOther);
    ASSERT_EQ(rig.failures.size(), 1u);
    EXPECT_EQ(rig.failures[0], "write " + rig.home.dailyFile(kDay).string() + ": No space left on device");
    // The ten bytes that landed must not stay in the file.
    EXPECT_EQ(rig.bytes(), lines({a}));

    rig.files.heal();
    rig.writeAfter(1s, kReport);  // a repeat, which still gets the kept record written
    // b appears once, whole, after a; the repeat itself adds nothing.
    EXPECT_EQ(rig.bytes(), lines({a, b}));
    EXPECT_EQ(rig.resumed, 1);
}

TEST(DailyLogWriter, BatchGoesOutInOneWriteWithoutRepeatsWithinOrAcrossBatches)
{
    Rig rig;
    const ActivityRecord reportInCapitals{"FILE", "created", "/DATA/", "REPORT.txt", ""};
    // reportInCapitals repeats kReport within the same batch, so three of the four records are
    // stored.
    const auto first = rig.writeBatchAfter(0s, {kReport, kOther, reportInCapitals, numbered(1)});
    // At 3 s, numbered(1) and kReport repeat lines of the first batch, so only numbered(2) is new.
    const auto second = rig.writeBatchAfter(3s, {numbered(1), numbered(2), kReport});
    // kReport 5 s after its first line falls outside the window; numbered(2), 2 s after its line,
    // is a repeat.
    const auto third = rig.writeBatchAfter(2s, {kReport, numbered(2)});  // 5 s after the first kReport
    const std::vector<LogEntry> expected{first[0], first[1], first[3], second[1], third[0]};
    EXPECT_EQ(rig.bytes(), lines(expected));
    EXPECT_EQ(rig.stored, expected);
    // One append per batch, three batches, whatever each stored.
    EXPECT_EQ(rig.files.appends(), 3u);
}

TEST(DailyLogWriter, FailedBatchLeavesTheFileAsItWasAndItsRecordsKeepTheirOrder)
{
    Rig rig;
    const auto a = rig.writeAfter(0s, kReport);
    rig.files.failWrites(ENOSPC, 30);  // the first line and a part of the second land
    // The second numbered(1) repeats the first within the batch, so two records are kept from it.
    const auto failed = rig.writeBatchAfter(1s, {numbered(1), numbered(2), numbered(1)});
    // The 30 bytes that landed are gone again.
    EXPECT_EQ(rig.bytes(), lines({a}));
    const auto later = rig.writeBatchAfter(1s, {numbered(3), numbered(2)});  // numbered(2) repeats a kept record
    // failed[0], failed[1] and later[0] are kept.
    EXPECT_EQ(rig.writer->keptRecords(), 3u);

    rig.files.heal();
    const auto last = rig.writeBatchAfter(1s, {numbered(4)});
    // Kept records go out in their order, before the new one.
    EXPECT_EQ(rig.bytes(), lines({a, failed[0], failed[1], later[0], last[0]}));
    EXPECT_EQ(rig.failures.size(), 1u);
    EXPECT_EQ(rig.resumed, 1);
}

TEST(DailyLogWriter, KeepsTheNewestRecordsWithinItsLimitAndTellsOnceHowManyWereLost)
{
    struct Row {
        const char* name;
        DailyLogWriter::KeptLimit limit;
        std::size_t kept;
    };
    // The first field bounds the count of kept records and the second their bytes. A one-byte
    // limit is smaller than any line, yet the newest record stays.
    const Row rows[] = {
        {"ten records", {10, std::size_t{1} << 30}, 10},
        {"one byte, which still keeps the newest record", {1'000'000, 1}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig(kStart, 1h, row.limit);
        // With no bytes landing, every append fails whole.
        rig.files.failWrites(ENOSPC, 0);
        std::vector<LogEntry> written;
        // Fifteen distinct records a second apart, so none is a repeat.
        for (int n = 0; n < 15; ++n) written.push_back(rig.writeAfter(1s, numbered(n)));
        EXPECT_EQ(rig.writer->keptRecords(), row.kept);
        // No loss is told while writing still fails; it is told when writing resumes.
        EXPECT_TRUE(rig.lost.empty());

        rig.files.heal();
        written.push_back(rig.writeAfter(1s, numbered(15)));
        // The kept records plus numbered(15). With a limit of 10, that is the last 11 of the 16
        // written.
        const std::vector<LogEntry> newest(written.end() - static_cast<std::ptrdiff_t>(row.kept) - 1, written.end());
        EXPECT_EQ(rig.bytes(), lines(newest));
        EXPECT_EQ(rig.stored, newest);
        // Told once with the number dropped: 15 - 10 = 5, or 14 with the one-byte limit.
        EXPECT_EQ(rig.lost, (std::vector<std::size_t>{15 - row.kept}));

        // Another failure that drops nothing tells of no loss.
        rig.files.failWrites(ENOSPC, 0);
        rig.writeAfter(1s, numbered(16));
        rig.files.heal();
        rig.writeAfter(1s, numbered(17));
        // Still one loss signal in total.
        EXPECT_EQ(rig.lost.size(), 1u);
    }
}

TEST(DailyLogWriter, RecordsNeverWrittenAreToldAsLostWhenTheWriterGoes)
{
    Rig rig(kStart, 1h, {10, std::size_t{1} << 30});
    rig.files.failWrites(ENOSPC, 0);
    for (int n = 0; n < 15; ++n) rig.writeAfter(1s, numbered(n));
    rig.writer.reset();
    // All 15 kept records are told as lost when the writer is destroyed, and none reached the
    // file.
    EXPECT_EQ(rig.lost, (std::vector<std::size_t>{15}));
    EXPECT_EQ(rig.bytes(), "");
}

TEST(DailyLogWriter, RecordsWrittenAreNotWrittenAgainWhenTheFileCannotBeLookedAtAfterwards)
{
    Rig rig;
    const auto first = rig.writeAfter(0s, kReport);
    // Only the next look at the open file's state fails, with EIO.
    rig.files.failNextFileState(EIO);
    const auto second = rig.writeAfter(10s, kOther);
    rig.writeAfter(2s, kOther);  // a repeat of the second, found on disk
    const auto third = rig.writeAfter(10s, numbered(3));
    EXPECT_EQ(rig.bytes(), lines({first, second, third}));
    EXPECT_EQ(rig.stored, (std::vector<LogEntry>{first, second, third}));
    // A failed look after a stored write raises no writingFailed and keeps nothing for rewriting.
    EXPECT_EQ(rig.failures, std::vector<std::string>{});
    EXPECT_EQ(rig.writer->keptRecords(), 0u);
}

TEST(DailyLogWriter, RecordsThatComeWhileTheTimeCannotBeReadAreToldAsLost)
{
    Rig rig;
    // From here on, now() throws std::system_error with EOVERFLOW.
    rig.clock.failWith(EOVERFLOW);
    // Two records in a batch plus one more: three records that cannot be stamped.
    rig.writer->write({kReport, kOther});
    rig.writer->write(kReport);
    // One failure signal for both calls, naming clock_gettime.
    EXPECT_EQ(rig.failures.size(), 1u);
    EXPECT_NE(rig.failures[0].find("clock_gettime"), std::string::npos) << rig.failures[0];
    // The loss is not told while the clock still fails.
    EXPECT_EQ(rig.lost, std::vector<std::size_t>{});

    // Once the time can be read again, the next record is stored and the loss told.
    rig.clock.failWith(0);
    const auto entry = rig.writeAfter(1s, kOther);
    EXPECT_EQ(rig.bytes(), lines({entry}));
    EXPECT_EQ(rig.resumed, 1);
    // The three records are told as lost on the first store after the clock recovers, together
    // with one writingResumed.
    EXPECT_EQ(rig.lost, std::vector<std::size_t>{3});

    // And told once only; a writer that goes with a loss untold tells it then.
    rig.writeAfter(1s, kReport);
    rig.clock.failWith(EOVERFLOW);
    rig.writer->write(kReport);
    rig.writer.reset();
    // The single record lost to the second clock failure is told when the writer is destroyed.
    EXPECT_EQ(rig.lost, (std::vector<std::size_t>{3, 1}));
}

}  // namespace
}  // namespace orv::capture

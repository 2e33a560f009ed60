// Prints how long the main window takes to show a History range of a million records (load,
// render, sort, colour and fit), to re-sort it on a header click, what a row costs in memory,
// and, for a burst of records stored into today's file, how long until the Today list shows them
// all and the longest time the user-interface thread was kept busy at a stretch.
#include "DailyLogWriter.h"
#include "FakeMessageBoxes.h"
#include "LogLine.h"
#include "LogPaths.h"
#include "LogQuery.h"
#include "NotificationBatch.h"
#include "PosixLogFileSystem.h"
#include "ProgramObjects.h"
#include "SystemClock.h"
#include "frmPubMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace orv;
using Stopwatch = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Elapsed time from `start` to now in milliseconds, on the monotonic clock, so a change of the
// system clock during a run cannot skew a figure.
double millisecondsSince(Stopwatch::time_point start)
{
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

// Resident memory of the process in bytes.
std::uint64_t residentBytes()
{
    // The first two fields of statm are the program's total size and its resident set, both
    // counted in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) {
        std::fprintf(stderr, "cannot read /proc/self/statm\n");
        std::exit(1);
    }
    // Pages become bytes through the page size the system reports, so the figure holds for any
    // page size.
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Both tables are indexed by n % 4, so four consecutive records cycle through the same four kinds;
// index 2 is the only one that gets a new name in entryOf.
const char* const kObjects[] = {"File", "Folder", "File", "File"};
const char* const kActions[] = {"Created", "Deleted", "Renamed", "Created"};

// Builds the n-th record of a day from n alone. n is read as seconds into the day with the hour
// wrapped mod 24, so n = 3725 gives 01:02:05. The path picks one of 97 projects, and n = 12345
// falls in project-26, while k = 12345 % 4 = 1 makes it a Folder Deleted record.
capture::LogEntry entryOf(const capture::LocalDate& day, int n)
{
    capture::LogEntry entry;
    entry.time = {day, (n / 3600) % 24, (n / 60) % 60, n % 60};
    const int k = n % 4;
    entry.record = {kObjects[k], kActions[k],
                    "/home/me/Documents/projects/project-" + std::to_string(n % 97) + "/drafts and notes/",
                    "report-" + std::to_string(n) + ".odt", k == 2 ? "report-" + std::to_string(n) + " (final).odt" : ""};
    return entry;
}

// Writes `days` daily files ending yesterday, `total` records in all; returns their bytes.
std::uint64_t writeRange(const fs::path& logs, QDate firstDay, int days, int total)
{
    std::uint64_t bytes = 0;
    for (int d = 0; d < days; ++d) {
        const QDate date = firstDay.addDays(d);
        const capture::LocalDate day{date.year(), date.month(), date.day()};
        const fs::path file = capture::LogPaths::dailyFile(logs, day);
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        // Spreads `total` over `days` with the remainder going to the first days. For 1,000,000
        // over 31 days that is 32258 remainder 2, so days 0 and 1 hold 32259 records and the other
        // 29 hold 32258.
        const int count = total / days + (d < total % days ? 1 : 0);
        // Record i is placed i * 86400 / count seconds into the day, which keeps the times rising
        // across the whole day. The 64-bit product is needed because 32258 * 86400 is already past
        // the range of int.
        for (int i = 0; i < count; ++i) out << capture::LogLine::format(entryOf(day, static_cast<int>(std::int64_t{i} * 86400 / count)));
        // The stream is checked once, after all of the day's lines, so any failed write exits
        // before the size below is read.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            std::exit(1);
        }
        out.close();
        // The file is closed first, so its size counts every buffered byte.
        bytes += fs::file_size(file);
    }
    return bytes;
}

void benchHistory(_GenFuns* genFuns, const fs::path& logs)
{
    constexpr int kDays = 31;
    constexpr int kRecords = 1000000;
    const capture::SystemClock clock;
    const auto now = clock.now();
    const QDate today(now.date.year, now.date.month, now.date.day);
    // Starting 31 days back and ending yesterday (see setHistoryDates below) makes a range of
    // exactly kDays days and leaves today's file out.
    const QDate first = today.addDays(-kDays);
    const std::uint64_t fileBytes = writeRange(logs, first, kDays, kRecords);

    test::FakeMessageBoxes messages;  // the ranges are valid: no message is shown
    const settings::DtfSettings settings = settings::DtfSettings::defaults();
    viewing::frmPubMain window(genFuns, settings, logs, clock, messages, QLocale(QLocale::English, QLocale::UnitedStates));
    window.show();
    // Lets the window map and lay out before the range is set, so the timed load below does not
    // include the first show.
    QApplication::processEvents();
    window.setHistoryDates(first, today.addDays(-1));

    // Resident memory is sampled around the view load alone, and the difference divided by the
    // rows gives the memory cost of one row.
    const std::uint64_t before = residentBytes();
    auto start = Stopwatch::now();
    window.chooseHistoryView();
    QApplication::processEvents();  // painted
    const double load = millisecondsSince(start);
    const std::uint64_t after = residentBytes();
    const int rows = window.historyList()->records()->rowCount();

    // A header click on each column, Time last, each re-sorting and repainting the list.
    double sorts[6];
    // sorts is indexed by column, so the results print in column order whatever order the clicks
    // come in.
    for (const int column : {1, 2, 3, 4, 5, 0}) {
        start = Stopwatch::now();
        window.historyList()->records()->sortByHeaderClick(column);
        QApplication::processEvents();
        sorts[column] = millisecondsSince(start);
    }
    const double perRow = static_cast<double>(after - before) / rows;
    // Bytes of log file per row, for comparing the in-memory cost with the size of a record on
    // disk.
    const double filePerRow = static_cast<double>(fileBytes) / rows;
    std::printf("history range: %d days, %d rows, %.1f MB of log files\n", kDays, rows, fileBytes / 1e6);
    std::printf("  load, render, sort, colour and fit: %8.0f ms\n", load);
    const char* const names[] = {"Time", "Object", "Action", "Path", "Original Name", "New Name"};
    for (int column = 0; column < 6; ++column)
        std::printf("  header click re-sort by %-14s %8.0f ms\n", names[column], sorts[column]);
    std::printf("  memory: %.0f bytes a row resident (the file holds %.0f): %.0f beyond the file's size\n", perRow,
                filePerRow, perRow - filePerRow);

    // The filter as typing leaves it, after the field's pause: a text, the same text longer (which
    // looks only at the rows shown), then cleared.
    std::printf("  filter (applied %d ms after the last key):\n", viewing::frmPubMain::kFilterDelayMs);
    // applyFilter is called directly after setText, so the timing leaves out the field's delay and
    // covers only filtering and repainting.
    for (const char* text : {"project-7", "project-7/drafts", ""}) {
        window.filterField()->setText(QString::fromLatin1(text));
        start = Stopwatch::now();
        window.applyFilter();
        QApplication::processEvents();
        std::printf("    %-18s %8.0f ms, %d rows shown\n", (std::string("\"") + text + "\"").c_str(), millisecondsSince(start),
                    window.historyList()->records()->rowCount());
    }
}

// Runs a shell command and returns its wall time.
double timeCommand(const std::string& command)
{
    // The clock starts before the shell is spawned, so the figure includes starting the shell and
    // every process in the pipeline.
    const auto start = Stopwatch::now();
    // grep exits with 1 when it counted nothing.
    const int status = std::system(command.c_str());
    // std::system gives -1 when no shell could be run. A failure is only reported, and its time is
    // still returned and still competes for the best of three.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return millisecondsSince(start);
}

// `orv log`'s query over the History range, next to cat of the same files piped to grep.
void benchQuery(const fs::path& logs)
{
    constexpr int kDays = 31;
    const capture::SystemClock clock;
    const auto now = clock.now();
    const QDate today(now.date.year, now.date.month, now.date.day);
    const QDate first = today.addDays(-kDays);
    const QDate last = today.addDays(-1);
    std::string files;
    for (QDate day = first; day <= last; day = day.addDays(1))
        files += " '" + capture::LogPaths::dailyFile(logs, {day.year(), day.month(), day.day()}).string() + "'";
    const auto localDate = [](QDate d) { return capture::LocalDate{d.year(), d.month(), d.day()}; };
    // One /dev/null stream serves every run. The write callback reports false on a short write.
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) {
        std::fprintf(stderr, "cannot open /dev/null\n");
        std::exit(1);
    }
    std::printf("orv log over the same %d days, output to /dev/null (best of 3):\n", kDays);
    for (const char* text : {"report-12345.", "project-7/", ""}) {
        // Starting both values at 1e9 ms lets std::min keep the fastest of the three runs.
        double query = 1e9, shell = 1e9;
        std::uint64_t matched = 0;
        for (int run = 0; run < 3; ++run) {
            // The query object is built on each run before its clock starts, so construction stays
            // out of the figure. The empty text in the third pass matches every record.
            const journal::LogQuery logQuery(logs, journal::RecordFilter(text, "", ""),
                                             journal::RecordWriter(journal::RecordWriter::Format::Text));
            auto start = Stopwatch::now();
            matched = logQuery.run(localDate(first), localDate(last), [null](std::string_view out) {
                return std::fwrite(out.data(), 1, out.size(), null) == out.size();
            }).matched;
            query = std::min(query, millisecondsSince(start));
            // grep -ci counts matching lines case-insensitively, and its count is discarded along
            // with the output.
            shell = std::min(shell, timeCommand("cat" + files + " | grep -ci -- '" + text + "' > /dev/null"));
        }
        // A ratio above 1 means the query was slower than cat piped to grep.
        std::printf("  --grep %-16s %8.0f ms (%llu records); cat | grep -ci: %6.0f ms; ratio %.2f\n",
                    (std::string("\"") + text + "\"").c_str(), query, static_cast<unsigned long long>(matched), shell,
                    query / shell);
    }
    std::fclose(null);
}

void benchBurst(_GenFuns* genFuns, const fs::path& logs)
{
    constexpr int kBefore = 100000;
    constexpr int kBurst = 10000;
    // Records stored per pass of the event loop: a full batch, the most one event hands over.
    constexpr int kPerEvent = static_cast<int>(capture::NotificationBatch::kCapacity);
    const capture::SystemClock clock;
    const auto now = clock.now();
    {
        // Today's file already holds kBefore records spread over its first hour, because i * 3600
        // / kBefore runs from 0 to 3599. The enclosing block closes the file before the window
        // reads it.
        const fs::path file = capture::LogPaths::dailyFile(logs, now.date);
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kBefore; ++i) out << capture::LogLine::format(entryOf(now.date, static_cast<int>(std::int64_t{i} * 3600 / kBefore)));
    }
    test::FakeMessageBoxes messages;  // the ranges are valid: no message is shown
    const settings::DtfSettings settings = settings::DtfSettings::defaults();
    viewing::frmPubMain window(genFuns, settings, logs, clock, messages, QLocale(QLocale::English, QLocale::UnitedStates));
    window.show();
    // The existing records are loaded and painted before the writer is connected, so the burst is
    // measured from a list that already holds kBefore rows.
    window.loadTodayFile();
    QApplication::processEvents();

    capture::PosixLogFileSystem files;
    capture::DailyLogWriter writer(logs, clock, files);
    // Each record the writer stores reaches the window through this signal, which is how the Today
    // list grows during the burst.
    QObject::connect(&writer, &capture::DailyLogWriter::recordStored, &window, &viewing::frmPubMain::recordStored);

    int written = 0;
    double longest = 0;
    double shownAfter = -1;
    const auto start = Stopwatch::now();
    auto last = start;
    QTimer source;
    // A zero interval fires once per pass of the event loop, so each pass hands over one batch.
    source.setInterval(0);
    QObject::connect(&source, &QTimer::timeout, [&] {
        std::vector<capture::ActivityRecord> batch;
        for (int i = 0; i < kPerEvent && written < kBurst; ++i, ++written)
            batch.push_back({"File", "Created", "/home/me/burst/", "burst-" + std::to_string(written) + ".tmp", ""});
        writer.write(std::move(batch));
        // Stopping after the last batch leaves only the heartbeat running until the list catches
        // up.
        if (written == kBurst) source.stop();
    });
    QTimer heartbeat;
    heartbeat.setInterval(0);
    // The heartbeat also fires on every pass, so the largest gap between two of its ticks is the
    // longest time the thread spent on other work. The first gap is measured from start.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto t = Stopwatch::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(t - last).count());
        last = t;
        // The run ends when the list shows every record, both the earlier ones and the burst.
        if (window.todayList()->records()->rowCount() == kBefore + kBurst) {
            shownAfter = millisecondsSince(start);
            QApplication::quit();
        }
    });
    source.start();
    heartbeat.start();
    // Blocks until the heartbeat calls quit.
    QApplication::exec();
    std::printf("burst: %d records stored into a day of %d while the Today list is shown\n", kBurst, kBefore);
    std::printf("  all shown after:                    %8.0f ms\n", shownAfter);
    std::printf("  longest stretch the thread was busy:%8.0f ms (writing %d records included)\n", longest, kPerEvent);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, so the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    // The directory name includes the process id, so two runs in the same base folder do not share
    // files.
    const fs::path dir = base / ("viewing-bench-" + std::to_string(getpid()));
    QApplication application(argc, argv);
    const auto genFuns = lifecycle::createLibraryObject<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    if (!genFuns) {
        std::fprintf(stderr, "the library's GenFuns object cannot be created\n");
        return 1;
    }
    benchHistory(genFuns.get(), dir / "history");
    // Reads the files benchHistory wrote, so it must run after benchHistory and before the
    // directory is removed.
    benchQuery(dir / "history");
    benchBurst(genFuns.get(), dir / "burst");
    std::error_code ignored;
    // Cleanup errors are ignored, so the exit code reflects only the benchmarks.
    fs::remove_all(dir, ignored);
    return 0;
}

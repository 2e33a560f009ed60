// Prints the cost per record of decode + repeat test + write for a day of 1k and a day of 1M
// records, with one notification an event and with full batches as a burst brings them, side by
// side, and the time to build the repeat index from a file of 1M lines.
#include "DailyLogWriter.h"
#include "FileItem.h"
#include "LogPaths.h"
#include "NotificationBatch.h"
#include "NotificationReceiver.h"
#include "PosixLogFileSystem.h"
#include "ProgramObjects.h"
#include "SystemClock.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace orv::capture;
using Stopwatch = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kBlock = 1000;

// Items as a source would hold them: every tenth notification repeats the one before it, which
// the repeat test drops after reading the first line back.
std::vector<FileItem> makeItems(std::size_t count)
{
    std::vector<FileItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = i % 10 == 9 ? i - 1 : i;
        items.emplace_back("/home/me/Documents/project-" + std::to_string(n / 1000) + "/notes and drafts/file-" +
                           std::to_string(n) + ".txt");
    }
    return items;
}

double secondsOf(Stopwatch::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Feeds the notifications of one day, `perEvent` at a time as the hook hands them over; returns
// the time of each block of kBlock records.
std::vector<double> runDay(_GenFuns* genFuns, const fs::path& logs, const std::vector<FileItem>& items,
                           std::size_t perEvent)
{
    const SystemClock clock;
    PosixLogFileSystem files;
    DailyLogWriter writer(logs, clock, files);
    NotificationReceiver receiver(genFuns, writer);
    std::vector<Notification> notifications;
    notifications.reserve(items.size());
    for (const FileItem& item : items) notifications.push_back({0x00000002, &item, nullptr});
    const std::span<const Notification> all(notifications);
    std::vector<double> blocks;
    auto blockStart = Stopwatch::now();
    std::size_t blockEnd = kBlock;
    for (std::size_t done = 0; done < all.size();) {
        const std::size_t count = std::min(perEvent, all.size() - done);
        receiver.receiveEvents(all.subspan(done, count));
        done += count;
        if (done >= blockEnd) {
            const auto now = Stopwatch::now();
            blocks.push_back(secondsOf(now - blockStart) * kBlock / (done - (blockEnd - kBlock)));
            blockStart = now;
            blockEnd = done + kBlock;
        }
    }
    if (writer.keptRecords() != 0) {
        std::fprintf(stderr, "records could not be written below %s\n", logs.c_str());
        std::exit(1);
    }
    return blocks;
}

struct Figures {
    double small;     // seconds a record, median of the fresh days of 1k
    double big;       // seconds a record over the whole day of 1M
    double bigFirst;  // in the first block of that day
    double bigLast;   // in the median of its last 11 blocks
    double bigSeconds;
};

Figures measure(_GenFuns* genFuns, const fs::path& work, const std::vector<FileItem>& smallItems,
                const std::vector<FileItem>& bigItems, std::size_t perEvent, const fs::path& bigLogs)
{
    // A fresh folder for every day, and the small days run beside the big one in the same run.
    std::vector<double> smallDays;
    for (int run = 0; run < 7; ++run) {
        const fs::path logs = work / ("small-" + std::to_string(perEvent) + "-" + std::to_string(run));
        smallDays.push_back(runDay(genFuns, logs, smallItems, perEvent)[0]);
    }
    const auto bigStart = Stopwatch::now();
    const auto blocks = runDay(genFuns, bigLogs, bigItems, perEvent);
    const double bigSeconds = secondsOf(Stopwatch::now() - bigStart);
    return {median(smallDays) / kBlock, bigSeconds / bigItems.size(), blocks.front() / kBlock,
            median(std::vector<double>(blocks.end() - 11, blocks.end())) / kBlock, bigSeconds};
}

// Drops the file's pages from the cache, so that the next read comes from the disk.
void evictFromCache(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
        std::perror(file.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// The first record of a writer started on an existing day builds the index from the file.
double firstRecordSeconds(_GenFuns* genFuns, const fs::path& logs, const FileItem& item)
{
    const SystemClock clock;
    PosixLogFileSystem files;
    DailyLogWriter writer(logs, clock, files);
    NotificationReceiver receiver(genFuns, writer);
    const auto start = Stopwatch::now();
    receiver.receiveEvents({0x00000002, &item, nullptr});
    return secondsOf(Stopwatch::now() - start);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    std::string pattern = (base / "capture-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    orv::lifecycle::ProgramObjects objects;
    if (!objects.genFuns()) {
        std::fprintf(stderr, "GenFuns cannot be created\n");
        return 1;
    }

    constexpr std::size_t kBig = 1'000'000;
    const auto smallItems = makeItems(kBlock);
    const auto bigItems = makeItems(kBig);
    const std::size_t batch = NotificationBatch::kCapacity;
    const fs::path bigLogs = work / "big";
    const Figures single = measure(objects.genFuns(), work, smallItems, bigItems, 1, work / "big-single");
    const Figures batched = measure(objects.genFuns(), work, smallItems, bigItems, batch, bigLogs);

    std::printf("us a record (decode, repeat test, write)   one notification an event   batches of %zu\n", batch);
    const auto row = [&](const char* label, double one, double many) {
        std::printf("  %-40s %9.2f %24.2f\n", label, one * 1e6, many * 1e6);
    };
    row("day of 1k records (median of 7 days)", single.small, batched.small);
    row("day of 1M records, whole day", single.big, batched.big);
    row("  its first 1k", single.bigFirst, batched.bigFirst);
    row("  its last 11k (median block)", single.bigLast, batched.bigLast);
    std::printf("  %-40s %9.2f %24.2f\n", "cost at 1M / at 1k (last blocks)", single.bigLast / single.small,
                batched.bigLast / batched.small);
    std::printf("  %-40s %9.1f %24.1f\n", "seconds for the day of 1M", single.bigSeconds, batched.bigSeconds);

    fs::path bigFile;
    for (const auto& entry : fs::recursive_directory_iterator(bigLogs))
        if (entry.is_regular_file() && (bigFile.empty() || entry.file_size() > fs::file_size(bigFile))) bigFile = entry.path();
    const auto lines = kBig - kBig / 10;
    const FileItem another("/home/me/another.txt");
    evictFromCache(bigFile);
    const double cold = firstRecordSeconds(objects.genFuns(), bigLogs, another);
    const double warm = firstRecordSeconds(objects.genFuns(), bigLogs, another);
    std::printf("index built from %zu lines (%.0f MiB) at start: %.3f s from disk, %.3f s from the page cache\n",
                static_cast<std::size_t>(lines), fs::file_size(bigFile) / 1048576.0, cold, warm);

    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}

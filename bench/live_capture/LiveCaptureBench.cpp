// Prints, for bursts of file operations under a watched tree, the generator's rate alone, with
// Orvane capturing into its log and with inotifywait; the records against the operations made,
// kernel overflows and the time from the burst's end to the last record. Then watches set up per
// second and memory per watched folder on 20,000 folders, and wake-ups per minute when idle.
#include "DailyLogWriter.h"
#include "HiddenWindow.h"
#include "InotifySource.h"
#include "LogPaths.h"
#include "MessageBoxes.h"
#include "NotificationReceiver.h"
#include "PosixLogFileSystem.h"
#include "ProgramObjects.h"
#include "SystemClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <time.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace orv::capture;
using namespace orv::capture::live;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;  // the burst's files are spread over this many folders
constexpr auto kQuiet = std::chrono::seconds(5);  // no record for this long: the log is complete

// "c12": the name of the 12th file created. Built by appending, which GCC 12 does not mistake
// for an overlapping copy as it does `"c" + std::to_string(12)`.
std::string numbered(char prefix, std::size_t number)
{
    std::string name(1, prefix);
    name += std::to_string(number);
    return name;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpuSeconds(clockid_t clock)
{
    timespec used{};
    if (::clock_gettime(clock, &used) != 0) {
        std::perror("clock_gettime");
        std::exit(1);
    }
    return static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9;
}

[[noreturn]] void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

fs::path freshFolder(const fs::path& base, const char* name)
{
    std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
    return pattern;
}

// A disk run after another one would meet freed inodes; start each from a clean cache.
void settleDisk()
{
    ::sync();
    if (::geteuid() != 0) return;
    std::ofstream("/proc/sys/vm/drop_caches") << "3\n";
}

enum class Shape {
    EachFileInTurn,  // each file created, renamed and deleted before the next, in 100 folders
    FoldersDuring,   // the same in folders made during the burst, 100 files each
    Phases,          // all files created in 100 folders, then all renamed, then all deleted
};

struct Burst {
    std::size_t files;
    Shape shape;
    // Only FoldersDuring makes new folders, one per kFolders files, rounded up: 100,000 files make
    // 1,000 folders, and 150 files make 2. Each new folder adds one record and one kernel event,
    // so 100,000 files in this shape expect 301,000 records and 401,000 kernel events.
    std::size_t folders() const { return shape == Shape::FoldersDuring ? (files + kFolders - 1) / kFolders : 0; }
    std::size_t records() const { return 3 * files + folders(); }        // created, renamed, deleted
    std::size_t kernelEvents() const { return 4 * files + folders(); }  // the rename is two
    const char* description() const
    {
        switch (shape) {
        case Shape::EachFileInTurn: return "in 100 folders";
        case Shape::FoldersDuring: return "in folders made during the burst";
        case Shape::Phases: return "in 100 folders, all created, then all renamed, then all deleted";
        }
        // Reached only with a value outside the three shapes, since the switch returns for each of
        // them.
        return "";
    }
};

// The fixed folders f0 to f99 are made before watching starts, so they never count as records.
// FoldersDuring makes its own folders inside generate, so their creation is part of the burst.
void prepare(const fs::path& tree, const Burst& burst)
{
    if (burst.shape != Shape::FoldersDuring)
        for (int i = 0; i < kFolders; ++i) fs::create_directory(tree / numbered('f', i));
}

void createFile(const std::string& path)
{
    // O_EXCL makes the open fail on a name that already exists, so every call is a real new file
    // and gives one create event.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) fail("open " + path);
    if (::close(fd) != 0) fail("close " + path);
}

void renameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) fail("rename " + from);
}

void deleteFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0) fail("unlink " + path);
}

// Each file is created, renamed and deleted; returns the seconds taken.
double generate(const fs::path& tree, const Burst& burst)
{
    const auto start = Clock::now();
    // File i lives in folder f(i % 100), so i = 250 is f50/c250, and its renamed name is f50/r250.
    const auto nameOf = [&](char prefix, std::size_t i) {
        return (tree / numbered('f', i % kFolders) / numbered(prefix, i)).string();
    };
    // Here every file of the burst exists at once before any rename starts, while the other shapes
    // keep at most one file at a time.
    if (burst.shape == Shape::Phases) {
        for (std::size_t i = 0; i < burst.files; ++i) createFile(nameOf('c', i));
        for (std::size_t i = 0; i < burst.files; ++i) renameFile(nameOf('c', i), nameOf('r', i));
        for (std::size_t i = 0; i < burst.files; ++i) deleteFile(nameOf('r', i));
        return secondsSince(start);
    }
    for (std::size_t i = 0; i < burst.files; ++i) {
        fs::path folder;
        if (burst.shape == Shape::FoldersDuring) {
            // File i goes into d(i / 100), and that folder is made when its first file comes up (i
            // % 100 == 0). So files 0 to 99 go into d0, and file 100 first makes d1.
            folder = tree / numbered('d', i / kFolders);
            if (i % kFolders == 0 && ::mkdir(folder.c_str(), 0755) != 0) fail("mkdir");
        } else {
            folder = tree / numbered('f', i % kFolders);
        }
        const std::string created = (folder / numbered('c', i)).string();
        const std::string renamed = (folder / numbered('r', i)).string();
        createFile(created);
        renameFile(created, renamed);
        deleteFile(renamed);
    }
    return secondsSince(start);
}

class PrintedMessageBoxes final : public orv::lifecycle::MessageBoxes {
public:
    // Every message is printed and answered Ok, so no run waits for a user.
    orv::lifecycle::MessageAnswer show(const orv::lifecycle::MessageRequest& request) override
    {
        std::fprintf(stderr, "message: %s\n", request.text.toLocal8Bit().constData());
        return orv::lifecycle::MessageAnswer::Ok;
    }
};

// Orvane's capture of one tree into a log below dataHome, as the program puts it together.
class Capture {
public:
    // Members are built in declaration order, so writer_ gets a clock_ and files_ that already
    // exist. receiver_ is built after objects_, whose genFuns() it takes. Records go below
    // dataHome/VLM/ORV/logs.
    Capture(const fs::path& tree, const fs::path& dataHome)
        : writer_(dataHome / "VLM" / "ORV" / "logs", clock_, files_),
          receiver_(objects_.genFuns(), writer_),
          window_(receiver_, boxes_, [this, tree](NotificationPoster& poster) {
              std::vector<std::unique_ptr<NotificationSource>> sources;
              auto source = std::make_unique<InotifySource>(std::vector<std::string>{tree.string()},
                                                            WatchRules({}), poster);
              source_ = source.get();
              sources.push_back(std::move(source));
              return sources;
          })
    {
        // Each stored record is counted and time-stamped. Both waits in runWithOrvane use these
        // two values to decide when the log is complete and how long the tail was.
        QObject::connect(&writer_, &DailyLogWriter::recordStored, [this] {
            ++stored_;
            lastStored_ = Clock::now();
        });
    }

    // Seconds until the tree is watched.
    double load()
    {
        const auto start = Clock::now();
        window_.load();
        while (!source_->isWatching()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return secondsSince(start);
    }
    void unload() { window_.unload(); }

    std::size_t stored() const { return stored_; }
    Clock::time_point lastStored() const { return lastStored_; }
    InotifySource& source() { return *source_; }

private:
    SystemClock clock_;
    PosixLogFileSystem files_;
    DailyLogWriter writer_;
    orv::lifecycle::ProgramObjects objects_;
    NotificationReceiver receiver_;
    PrintedMessageBoxes boxes_;
    InotifySource* source_ = nullptr;
    HiddenWindow window_;
    std::size_t stored_ = 0;
    // The stamp starts at construction. If no record ever arrives, the quiet period counts from
    // there, and the tail clamps to zero.
    Clock::time_point lastStored_ = Clock::now();
};

struct Outcome {
    double rate = 0;  // operations a second
    std::size_t delivered = 0;
    // 'tail' is measured to the last stored record for Orvane, and to the last seen growth of the
    // output file for inotifywait.
    double tail = 0;  // seconds from the burst's end to the last record or event
};

Outcome runWithOrvane(const fs::path& base, const fs::path& dataBase, const Burst& burst, bool disk)
{
    const fs::path tree = freshFolder(base, "orv-tree");
    const fs::path data = freshFolder(dataBase, "orv-data");
    prepare(tree, burst);
    if (disk) settleDisk();
    Capture capture(tree, data);
    capture.load();

    // The user-interface thread waits in its event loop as the program's does, rather than
    // polling, which would take a core from the generator.
    QEventLoop loop;
    double seconds = 0;
    double generatorCpu = 0;
    Clock::time_point burstEnd;
    const double processCpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double uiCpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    // The generator runs on its own thread while this thread sits in loop.exec(), so Orvane's
    // queued work is handled as it would be in the program. Its thread CPU time is read inside the
    // generator thread, because CLOCK_THREAD_CPUTIME_ID only measures the calling thread.
    std::thread generator([&] {
        seconds = generate(tree, burst);
        burstEnd = Clock::now();
        generatorCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        // A queued call is used because the generator quits a loop that belongs to another thread.
        // The loop then ends once it handles the call.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    generator.join();
    // The second wait checks every 5 ms. It ends when all expected records are stored, or when
    // none has come for kQuiet.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (capture.stored() >= burst.records() || Clock::now() - capture.lastStored() >= kQuiet) loop.quit();
    });
    check.start(5);
    loop.exec();
    const double uiCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuBefore;
    // Whatever process CPU is left after the generator and this thread is counted as Orvane's
    // other threads. For example, 3.0 s for the process, 1.2 s for the generator and 0.8 s here
    // leave 1.0 s.
    const double otherCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuBefore - generatorCpu - uiCpu;
    // The last record can come before burstEnd is taken, or never come at all. The max keeps the
    // tail at zero then.
    const double tail = std::max(0.0, std::chrono::duration<double>(capture.lastStored() - burstEnd).count());
    const auto overflows = capture.source().statistics().overflows;
    capture.unload();
    // The rate counts three operations per file, so folder creations are left out of it, though
    // records() counts them.
    std::printf("  with Orvane:      %9.0f ops/s   records %zu of %zu (%.2f%%)   overflows %zu   last record %.3f s "
                "after the burst\n",
                3.0 * burst.files / seconds, capture.stored(), burst.records(),
                100.0 * capture.stored() / burst.records(), overflows, tail);
    std::printf("                    Orvane's CPU a record: %.2f us on the user-interface thread, %.2f us on its "
                "other threads\n",
                uiCpu / burst.records() * 1e6, otherCpu / burst.records() * 1e6);
    fs::remove_all(tree);
    fs::remove_all(data);
    return {3.0 * burst.files / seconds, capture.stored(), tail};
}

std::size_t countLines(const fs::path& file, std::size_t& overflows)
{
    // The whole file is read again on each call, and 'overflows' is reset first. Q_OVERFLOW is the
    // event name inotifywait prints when the kernel queue overflowed.
    std::ifstream in(file);
    std::size_t lines = 0;
    overflows = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
        if (line.find("Q_OVERFLOW") != std::string::npos) ++overflows;
    }
    return lines;
}

Outcome runWithInotifywait(const fs::path& base, const Burst& burst, bool disk)
{
    const fs::path tree = freshFolder(base, "iw-tree");
    const fs::path output = freshFolder(base, "iw-out") / "events";
    prepare(tree, burst);
    if (disk) settleDisk();
    QProcess watcher;
    watcher.setStandardOutputFile(QString::fromStdString(output.string()));
    // -m keeps watching after the first event, and -r watches the whole tree. The format gives one
    // line per event: the event names, then the path.
    watcher.start("inotifywait", {"-m", "-r", "-e", "create,delete,moved_from,moved_to", "--format", "%e %w%f",
                                  QString::fromStdString(tree.string())});
    watcher.setReadChannel(QProcess::StandardError);
    QByteArray said;
    // inotifywait says "Watches established" on standard error once its recursive set-up is done.
    // Waiting for it keeps the burst from starting before the tree is watched.
    while (!said.contains("Watches established")) {
        // The wait gives up only when 30 s pass with nothing to read and the process is no longer
        // running. The zero Outcome then makes runBurst print a ratio of 0.
        if (!watcher.waitForReadyRead(30000) && watcher.state() != QProcess::Running) {
            std::printf("  with inotifywait: could not start it (%s)\n", watcher.errorString().toLocal8Bit().constData());
            return {};
        }
        said += watcher.readAllStandardError();
    }
    const double seconds = generate(tree, burst);
    const auto burstEnd = Clock::now();
    auto lastGrowth = Clock::now();
    std::uintmax_t size = 0;
    std::size_t overflows = 0;
    std::size_t lines = 0;
    // The output is polled every 20 ms, and lines are recounted only when the file has grown.
    // Polling stops at the expected count or after kQuiet without growth, so the tail is only as
    // exact as that 20 ms step.
    while (Clock::now() - lastGrowth < kQuiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling another program's output
        const auto now = fs::file_size(output);
        if (now != size) {
            size = now;
            lastGrowth = Clock::now();
            lines = countLines(output, overflows);
            if (lines >= burst.kernelEvents()) break;
        }
    }
    const double tail = std::max(0.0, std::chrono::duration<double>(lastGrowth - burstEnd).count());
    watcher.kill();
    watcher.waitForFinished();
    // Lines are counted again after the kill, so events written between the last poll and the end
    // of the watcher are included.
    lines = countLines(output, overflows);
    std::printf("  with inotifywait: %9.0f ops/s   events %zu of %zu (%.2f%%)   overflows %zu   last event %.3f s "
                "after the burst\n",
                3.0 * burst.files / seconds, lines, burst.kernelEvents(), 100.0 * lines / burst.kernelEvents(),
                overflows, tail);
    fs::remove_all(tree);
    fs::remove_all(output.parent_path());
    return {3.0 * burst.files / seconds, lines, tail};
}

void runBurst(const char* label, const fs::path& base, const fs::path& dataBase, const Burst& burst, bool disk)
{
    // The printed operation count is records(), which includes folder creations. The ops/s figures
    // below count three operations per file only.
    std::printf("%s, %zu files %s (%zu operations):\n", label, burst.files, burst.description(), burst.records());
    {
        // The baseline runs in its own fresh tree, with the same preparation and cache drop as the
        // two watched runs, and with nothing watching.
        const fs::path tree = freshFolder(base, "alone-tree");
        prepare(tree, burst);
        if (disk) settleDisk();
        const double seconds = generate(tree, burst);
        std::printf("  generator alone:  %9.0f ops/s\n", 3.0 * burst.files / seconds);
        fs::remove_all(tree);
    }
    const Outcome orvane = runWithOrvane(base, dataBase, burst, disk);
    const Outcome peer = runWithInotifywait(base, burst, disk);
    std::printf("  => records %zu of %zu   last record %.3f s after the burst   generator under Orvane / under "
                "inotifywait %.2f\n",
                orvane.delivered, burst.records(), orvane.tail, peer.rate > 0 ? orvane.rate / peer.rate : 0.0);
}

void runBursts(const char* label, const fs::path& base, const fs::path& dataBase, std::size_t files, bool disk,
               bool phasesOnly)
{
    // "phases" on the command line keeps only the Phases shape.
    for (const Shape shape : {Shape::EachFileInTurn, Shape::FoldersDuring, Shape::Phases})
        if (!phasesOnly || shape == Shape::Phases) runBurst(label, base, dataBase, {files, shape}, disk);
}

// Heap in use: the resident size would hide what the bursts before freed and left mapped.
std::size_t heapInUse() { return ::mallinfo2().uordblks; }

long contextSwitches()
{
    // The voluntary and nonvoluntary switch counts are added up over every thread in
    // /proc/self/task, so Orvane's own threads are included.
    long total = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

void runWatchSetup(const fs::path& base, const fs::path& dataBase)
{
    constexpr int kTop = 20;
    // There are 20 top folders with 999 below each, which makes 20 + 19,980 folders.
    constexpr int kBelow = 999;  // with the top folders: 20,000 folders
    const fs::path tree = freshFolder(base, "setup-tree");
    const fs::path data = freshFolder(dataBase, "setup-data");
    for (int i = 0; i < kTop; ++i)
        for (int j = 0; j < kBelow; ++j) fs::create_directories(tree / numbered('t', i) / numbered('s', j));
    settleDisk();
    Capture capture(tree, data);
    const std::size_t before = heapInUse();
    const double seconds = capture.load();
    const auto watches = capture.source().statistics().watches;
    // The heap grown across load() is divided by the number of watches the source reports, which
    // gives bytes per watched folder.
    const std::size_t after = heapInUse();
    std::printf("Watch set-up on %zu folders (disk): %.0f watches/s (%.2f s), %.0f bytes of Orvane's heap per "
                "watched folder (the kernel's own not counted)\n",
                watches, watches / seconds, seconds, double(after - before) / watches);

    constexpr int kIdleSeconds = 60;
    const long switchesBefore = contextSwitches();
    QEventLoop idle;
    QTimer::singleShot(kIdleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    // The one wake-up of the timer that ends the wait is the benchmark's own.
    std::printf("Idle with %zu folders watched: %ld wake-ups in %d s (all threads, the timer's own left out)\n",
                watches, contextSwitches() - switchesBefore - 1, kIdleSeconds);
    capture.unload();
    fs::remove_all(tree);
    fs::remove_all(data);
}

std::string readSetting(const char* file)
{
    // If the setting file cannot be opened, nothing is read and the value stays "?".
    std::string value = "?";
    std::ifstream(file) >> value;
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The arguments are: the folder for disk runs and for Orvane's logs (default the current
    // folder), the number of files per burst (default 100,000), and "phases" to run that shape
    // alone and skip the watch set-up.
    const fs::path disk = fs::absolute(argc > 1 ? argv[1] : ".");
    const std::size_t files = argc > 2 ? std::stoul(argv[2]) : 100000;
    const bool phasesOnly = argc > 3 && std::string(argv[3]) == "phases";
    const fs::path shm = "/dev/shm";

    std::printf("inotify: max_queued_events %s, max_user_watches %s\n",
                readSetting("/proc/sys/fs/inotify/max_queued_events").c_str(),
                readSetting("/proc/sys/fs/inotify/max_user_watches").c_str());
    runBursts("Disk", disk, disk, files, true, phasesOnly);
    // The tmpfs bursts make their trees in /dev/shm, but Orvane's log still goes below the disk
    // folder. No caches are dropped, since 'disk' is false.
    runBursts("tmpfs", shm, disk, files, false, phasesOnly);
    if (!phasesOnly) runWatchSetup(disk, disk);
    return 0;
}

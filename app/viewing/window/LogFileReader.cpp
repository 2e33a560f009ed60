/*
 * Reads a log file's lines into LogRecords, refusing to wait on anything that is not a regular
 * file: the open is non-blocking, and whatever fstat does not report as a regular file is refused.
 * read can resume at a saved Position when the device, inode and size show it is still the same
 * file, grown or unchanged. It fills a local LogRecords that is appended to the caller's only once
 * the whole file has been read. readAll runs read for many files on a pool of threads, each result
 * and record set in its own slot, then merges them in the order of the files.
 */
#include "LogFileReader.h"

#include "FileDescriptor.h"
#include "LineSplitter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::viewing {

namespace {

// Each pread asks for up to 1 MiB; the buffer is allocated once per call of read.
constexpr std::size_t kReadBytes = std::size_t(1) << 20;

LogFileReader::Result failure(const char* call, const std::filesystem::path& file, int error)
{
    LogFileReader::Result result;
    result.outcome = LogFileReader::Outcome::Unreadable;
    result.error = std::string(call) + " " + file.string() + ": " + std::strerror(error);
    return result;
}

}  // namespace

LogFileReader::Result LogFileReader::read(const std::filesystem::path& file, LogRecords& records,
                                          const std::optional<Position>& resume)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file or a missing folder in its path is not an error: the default Result has
        // Outcome::Missing and adds nothing.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return failure("open", file, errno);
    }
    const capture::FileDescriptor descriptor(fd, file);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failure("fstat", file, errno);
    if (!S_ISREG(status.st_mode)) return failure("open", file, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);

    Result result;
    result.outcome = Outcome::Read;
    result.position.device = static_cast<std::uint64_t>(status.st_dev);
    result.position.inode = static_cast<std::uint64_t>(status.st_ino);
    std::uint64_t offset = 0;
    // Resuming is taken only when the file is the same one and not shorter than where the last
    // read stopped; a saved offset of 500 on a file now 300 bytes long reads from 0, with
    // fromStart left true.
    if (resume && resume->device == result.position.device && resume->inode == result.position.inode &&
        resume->offset <= static_cast<std::uint64_t>(status.st_size)) {
        offset = resume->offset;
        result.fromStart = false;
    }

    LogRecords read;
    capture::LineSplitter splitter;
    const capture::LineSplitter::OnLine addLine = [&read](std::string_view line, std::uint64_t) { read.addLine(line); };
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBytes);
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.get(), kReadBytes, static_cast<off_t>(offset));
        if (got < 0) {
            // An interrupted read is retried at the same offset, since offset advances only by
            // bytes actually read.
            if (errno == EINTR) continue;
            return failure("read", file, errno);
        }
        if (got == 0) break;
        splitter.feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)), addLine);
        offset += static_cast<std::uint64_t>(got);
    }
    splitter.finish(addLine);
    // The new position is the end reached, so the next resume starts at the first byte not yet
    // seen.
    result.position.offset = offset;
    records.append(std::move(read));
    return result;
}

std::vector<LogFileReader::Result> LogFileReader::readAll(const std::vector<std::filesystem::path>& files,
                                                          LogRecords& records)
{
    std::vector<Result> results(files.size());
    std::vector<LogRecords> read(files.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        // The atomic counter hands each index to exactly one thread, and each thread writes only
        // that index of results and read, so no lock is needed.
        for (std::size_t i = next++; i < files.size(); i = next++) results[i] = LogFileReader::read(files[i], read[i]);
    };
    // This thread is one of the workers, so 8 cores and 3 files start two helpers; with no files
    // none start, and work returns at once.
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), files.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
        work();
    }
    // The jthreads joined at the end of the block above, so every slot is filled; appending in
    // index order keeps the order of files.
    for (LogRecords& each : read) records.append(std::move(each));
    return results;
}

}  // namespace orv::viewing

/*
 * Wraps the POSIX calls the text-file code needs on an opened file: opening only regular files for
 * reading, reading a range at an offset until it is full or the file ends, and waiting for an
 * exclusive lock.
 */
#include "RegularFile.h"

#include "SystemCallError.h"

#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::txtfile {

qdk::apifuns::PosixFile openRegularFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it changes nothing for regular files.
    qdk::apifuns::PosixFile file(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    // The type is taken from the file already opened, so the check applies to exactly what will be
    // read.
    if (!S_ISREG(file.status().st_mode))
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "open " + path + ": not a regular file");
    return file;
}

std::size_t readAt(const qdk::apifuns::PosixFile& file, char* buffer, std::size_t size, std::int64_t offset)
{
    std::size_t have = 0;
    while (have < size) {
        // Each pass asks only for what is still missing, at the offset moved on by it: a request
        // for 10 bytes answered with 4, then 6, returns 10.
        const ssize_t got = ::pread(file.descriptor(), buffer + have, size - have, static_cast<off_t>(offset) + static_cast<off_t>(have));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            qdk::apifuns::throwSystemCallError("read", file.path());
        }
        have += static_cast<std::size_t>(got);
    }
    return have;
}

void lockExclusively(const qdk::apifuns::PosixFile& file)
{
    // A signal that interrupts the wait restarts it.
    while (::flock(file.descriptor(), LOCK_EX) != 0)
        if (errno != EINTR) qdk::apifuns::throwSystemCallError("flock", file.path());
}

}  // namespace orv::txtfile

#include "LockedFile.h"

#include "FileReplacement.h"
#include "SystemCallError.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qdk::apifuns {

namespace {

// Replacing a symbolic link would cut it off from the file it names; the file itself is replaced.
std::string resolved(const std::string& path)
{
    if (path.find('\0') != std::string::npos) throw std::invalid_argument("a path that holds a NUL byte names no file");
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return real.get();
    // A file still to be made; a dangling link among them is refused by open(2) with O_NOFOLLOW.
    if (errno == ENOENT) return path;
    throwSystemCallError("realpath", path);
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0)
{
    int descriptor;
    do descriptor = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A writer that holds the lock for long (a hung process, another program's lock) makes the write
// fail, as any failed write does, instead of holding up the caller for good.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

void waitForLock(int descriptor, const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throwSystemCallError("flock", path);
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::system_error(EWOULDBLOCK, std::generic_category(),
                                    "flock " + path + ": another writer kept the file locked");
        std::this_thread::sleep_for(kLockPoll);
    }
}

PosixFile openLocked(const std::string& path, bool& created)
{
    // Each round that fails saw another writer replace the file, so the rounds end unless writers
    // never stop; the bound turns that into an error rather than a hang.
    constexpr int kRounds = 1000;
    for (int round = 0; round < kRounds; ++round) {
        created = false;
        // O_NONBLOCK: opening a FIFO must not wait; it is refused below like any other non-file.
        int descriptor = openRetrying(path, O_RDWR | O_NONBLOCK);
        if (descriptor < 0 && errno == ENOENT) {
            descriptor = openRetrying(path, O_RDWR | O_CREAT | O_EXCL, 0600);
            if (descriptor < 0 && errno == EEXIST) continue;  // another writer made it meanwhile
            created = descriptor >= 0;
        }
        if (descriptor < 0) throwSystemCallError("open", path);
        PosixFile file(descriptor, path);
        const struct stat opened = file.status();
        if (!S_ISREG(opened.st_mode))
            throw std::system_error(std::make_error_code(std::errc::invalid_argument), "open " + path + ": not a regular file");
        waitForLock(descriptor, path);
        struct stat now {};
        if (::lstat(path.c_str(), &now) != 0) {
            if (errno == ENOENT) continue;  // removed while we waited
            throwSystemCallError("lstat", path);
        }
        if (sameFile(now, opened)) return file;
    }
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "flock " + path + ": the file kept being replaced");
}

}  // namespace

LockedFile::LockedFile(const std::string& path, std::size_t sizeLimit)
    : path_(resolved(path)), file_(openLocked(path_, created_)), bytes_(file_.readAll(sizeLimit))
{
}

LockedFile::~LockedFile()
{
    // Still under the lock, so no other writer is using the empty file. Should unlink(2) fail, the
    // empty file stays, which reads like a missing one: a profile without entries.
    if (created_ && !replaced_) ::unlink(path_.c_str());
}

void LockedFile::replace(std::string_view bytes)
{
    replaceFile(path_, bytes, file_.status().st_mode);
    replaced_ = true;
}

}  // namespace qdk::apifuns

#include "ReplacementFile.h"

#include "RegularFile.h"
#include "SystemCallError.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::txtfile {

using qdk::apifuns::PosixFile;
using qdk::apifuns::throwSystemCallError;

namespace {

constexpr std::size_t kWriteBlock = std::size_t{1} << 20;
constexpr mode_t kNewFileMode = 0600;
constexpr std::string_view kUniqueSuffix = "XXXXXX";

// Replacing a symbolic link would cut it off from the file it names; the file itself is replaced.
std::string resolved(const std::string& path)
{
    if (path.find('\0') != std::string::npos) throw std::invalid_argument("a path that holds a NUL byte names no file");
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return real.get();
    if (errno == ENOENT) return path;  // a file still to be made
    throwSystemCallError("realpath", path);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// ".NAME.edit-" followed by six characters: the temporary files made for the file NAME.
std::string temporaryPrefix(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".edit-";
}

struct FolderListingCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};

// Removes the temporary files of this file whose writers are gone: a live writer holds its lock.
// A name that was taken meanwhile, or a file that cannot be examined, is left as it is.
void removeAbandonedTemporaries(const std::string& folder, const std::string& prefix)
{
    const std::unique_ptr<DIR, FolderListingCloser> listing(::opendir(folder.c_str()));
    if (!listing) throwSystemCallError("opendir", folder);
    const int folderDescriptor = ::dirfd(listing.get());
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            if (errno != 0) throwSystemCallError("readdir", folder);
            return;
        }
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kUniqueSuffix.size() || !name.starts_with(prefix)) continue;
        const int descriptor = ::openat(folderDescriptor, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;  // gone already, or not ours to open
        const PosixFile candidate(descriptor, folder + "/" + entry->d_name);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) continue;  // its writer is still at work
        struct stat named {};
        const struct stat opened = candidate.status();
        if (::fstatat(folderDescriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino || !S_ISREG(opened.st_mode)) continue;
        if (::unlinkat(folderDescriptor, entry->d_name, 0) != 0 && errno != ENOENT)
            throwSystemCallError("unlink", candidate.path());
    }
}

// Makes and locks a new temporary file. A writer that removed it as abandoned before the lock was
// taken leaves it without a name; then another one is made.
PosixFile makeTemporary(const std::string& folder, const std::string& prefix, std::string& temporary)
{
    for (;;) {
        temporary = folder + "/" + prefix + std::string(kUniqueSuffix);
        const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (descriptor < 0) throwSystemCallError("mkostemp", temporary);
        PosixFile file(descriptor, temporary);
        lockExclusively(file);
        if (file.status().st_nlink > 0) return file;
    }
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& path)
    : path_(resolved(path)), folder_(folderOf(path_)),
      file_((removeAbandonedTemporaries(folder_, temporaryPrefix(path_)),
             makeTemporary(folder_, temporaryPrefix(path_), temporary_)))
{
}

ReplacementFile::~ReplacementFile()
{
    // Should unlink(2) fail, the file stays unlocked once closed, and the next replacement removes it.
    if (!committed_) ::unlink(temporary_.c_str());
}

void ReplacementFile::write(std::string_view bytes)
{
    if (pending_.size() + bytes.size() > kWriteBlock) flush();
    if (bytes.size() >= kWriteBlock)
        file_.writeAll(bytes);
    else
        pending_.append(bytes);
}

void ReplacementFile::flush()
{
    file_.writeAll(pending_);
    pending_.clear();
}

void ReplacementFile::commit()
{
    flush();
    struct stat current {};
    mode_t mode = kNewFileMode;
    if (::stat(path_.c_str(), &current) == 0) {
        mode = current.st_mode & 07777;
        // The owner stays when the caller may keep it (root editing a user's file); anyone else
        // ends up owning what they rewrote, as with any file written anew.
        const bool otherOwner = current.st_uid != ::geteuid() || current.st_gid != ::getegid();
        if (otherOwner && ::fchown(file_.descriptor(), current.st_uid, current.st_gid) != 0 && errno != EPERM)
            throwSystemCallError("fchown", temporary_);
    } else if (errno != ENOENT) {
        throwSystemCallError("stat", path_);
    }
    // After fchown, which may clear the set-user-id and set-group-id bits.
    if (::fchmod(file_.descriptor(), mode) != 0) throwSystemCallError("fchmod", temporary_);
    file_.sync();
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) throwSystemCallError("rename", temporary_);
    committed_ = true;
    // Closed only after the rename, so that the lock is held until the name is gone.
    file_.close();
    // The rename itself lasts only once the folder is on disk.
    PosixFile(folder_, O_RDONLY | O_DIRECTORY).sync();
}

}  // namespace orv::txtfile

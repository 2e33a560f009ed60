/*
 * Keeps a per-user list of paths to delete in a later boot. add() appends a line of the boot id, a
 * blank and the percent-encoded absolute path under the lock of LockedFile. carryOut() rereads the
 * list, deletes the paths of lines from other boots, keeps this boot's lines and writes the rest
 * back. ofProcess() supplies the list's location and the kernel's boot id.
 */
#include "PendingDeletes.h"

#include "AbsolutePath.h"
#include "FolderCreation.h"
#include "LockedFile.h"
#include "PercentEncoding.h"
#include "PosixFile.h"
#include "SystemFolders.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::apifuns {

namespace {

constexpr std::size_t kListLimit = std::size_t{16} << 20;
constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";

void deleteNow(const std::string& path)
{
    // A path that is already gone counts as done, and any other failure is ignored.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    // unlink(2) refuses folders with EISDIR, or EPERM on some file systems.
    if (errno == EISDIR || errno == EPERM) ::rmdir(path.c_str());
}

}  // namespace

PendingDeletes::PendingDeletes(std::string listFile, std::string bootId) : listFile_(std::move(listFile)), bootId_(std::move(bootId))
{
    // Lines are split at their first blank, so a boot id with a blank or line feed could not be
    // read back.
    if (bootId_.empty() || bootId_.find_first_of(" \n") != std::string::npos) throw std::invalid_argument("not a boot id");
}

std::optional<PendingDeletes> PendingDeletes::ofProcess(const UserEnvironment& environment)
{
    const std::string data = SystemFolders(environment).specialFolder(SystemFolders::kApplicationData);
    if (data.empty()) return std::nullopt;
    std::string bootId;
    try {
        bootId = PosixFile(kBootIdFile, O_RDONLY).readAll(4096);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    // Cut at the kernel's trailing line feed, which the constructor refuses.
    bootId = bootId.substr(0, bootId.find('\n'));
    if (bootId.empty()) return std::nullopt;
    return PendingDeletes(data + "/qdk/pending-deletes", bootId);
}

void PendingDeletes::add(const std::string& path) const
{
    const std::string item = absolutePath(path);
    if (item.empty()) return;
    const std::string folder = listFile_.substr(0, listFile_.rfind('/'));
    makeFolders(folder, 0700);
    LockedFile list(listFile_, kListLimit);
    list.replace(list.bytes() + bootId_ + ' ' + percentEncoded(item) + '\n');
}

void PendingDeletes::carryOut() const
{
    // Most loads of the library find no list at all; they make none.
    struct stat status {};
    // Checked first because LockedFile would create a missing list.
    if (::stat(listFile_.c_str(), &status) != 0) return;
    LockedFile list(listFile_, kListLimit);
    std::string_view text = list.bytes();
    std::string kept;
    bool deleted = false;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const std::size_t blank = line.find(' ');
        const auto path = blank == std::string_view::npos ? std::nullopt : percentDecoded(line.substr(blank + 1));
        if (!path) {
            deleted = true;  // a line that means nothing is dropped
            continue;
        }
        if (line.substr(0, blank) == bootId_) {
            kept.append(line) += '\n';
            continue;
        }
        // The line is dropped whether or not the delete worked, so each path is tried once. With
        // boot id B2, the list B1 /tmp/a, B2 /tmp/b deletes /tmp/a and keeps the B2 line.
        deleteNow(*path);
        deleted = true;
    }
    // The list is rewritten only when a line went, so a list holding only this boot's lines is
    // left untouched.
    if (deleted) list.replace(kept);
}

}  // namespace qdk::apifuns

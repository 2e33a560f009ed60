/*
 * Moves items into the freedesktop.org trash, and counts and empties trash folders. put finds or
 * makes a trash folder on the item's device, reserves a free name with an exclusive .trashinfo
 * file, writes it and renames the item into files/. totals and empty work on foldersOn, the
 * existing trash folders deduplicated by device and inode. Cached folder sizes are used only while
 * their recorded time matches the .trashinfo file's mtime.
 */
#include "FreedesktopTrash.h"

#include "AbsolutePath.h"
#include "FolderCreation.h"
#include "LockedFile.h"
#include "PosixFile.h"
#include "SystemCallError.h"
#include "SystemFolders.h"
#include "TrashText.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::apifuns {

namespace fs = std::filesystem;

namespace {

// Bounds of 16 MiB for the mount table and 64 MiB for the size cache cap how much is read.
constexpr std::size_t kMountInfoLimit = std::size_t{16} << 20;
constexpr std::size_t kDirectorySizesLimit = std::size_t{64} << 20;
constexpr std::string_view kInfoSuffix = ".trashinfo";

// Uses lstat unless asked otherwise, so a link is seen as itself; any failure gives nullopt.
std::optional<struct stat> statusOf(const std::string& path, bool followLinks = false)
{
    struct stat status {};
    if ((followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) return std::nullopt;
    return status;
}

// A folder of ours: made with mode 0700 when missing, and then a real folder owned by the user.
bool ownFolder(const std::string& path, uid_t user)
{
    // EEXIST is accepted, and the lstat below then rejects a link, a non-folder or another user's
    // folder.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    const auto status = statusOf(path);
    return status && S_ISDIR(status->st_mode) && status->st_uid == user;
}

// Bytes of the files below a folder, links not followed; what cannot be read counts nothing.
std::uint64_t folderBytes(const std::string& folder)
{
    std::uint64_t bytes = 0;
    std::error_code error;
    // Unreadable subfolders are skipped; any other error ends the walk with the sum so far.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (const auto status = statusOf(it->path()); status && !S_ISDIR(status->st_mode))
            bytes += static_cast<std::uint64_t>(status->st_size);
    }
    return bytes;
}

bool isBelow(const std::string& path, const std::string& folder)
{
    // Under "/" every absolute path is below. Otherwise the match must end at a slash, so
    // "/mnt/ab" is not below "/mnt/a".
    if (folder == "/") return true;
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::vector<trash_text::DirectorySize> cachedSizes(const std::string& trash)
{
    try {
        // O_NONBLOCK keeps a FIFO there from blocking; any failure reads as an empty cache.
        return trash_text::parseDirectorySizes(PosixFile(trash + "/directorysizes", O_RDONLY | O_NONBLOCK).readAll(kDirectorySizesLimit));
    } catch (const std::system_error&) {
        return {};
    }
}

// Records a trashed folder's size. The file is a cache that file managers rebuild, so a failure
// here loses nothing.
void cacheSize(const std::string& trash, const std::string& name, std::uint64_t bytes, std::int64_t infoTime)
{
    try {
        // LockedFile holds an flock while reading and replacing, so concurrent writers do not drop
        // each other's entries.
        LockedFile file(trash + "/directorysizes", kDirectorySizesLimit);
        auto entries = trash_text::parseDirectorySizes(file.bytes());
        std::erase_if(entries, [&](const trash_text::DirectorySize& e) { return e.name == name; });
        entries.push_back({bytes, infoTime, name});
        file.replace(trash_text::formatDirectorySizes(entries));
    } catch (const std::system_error&) {
    }
}

}  // namespace

FreedesktopTrash::FreedesktopTrash(std::string homeTrash, MountPoints mountPoints, uid_t user)
    : homeTrash_(std::move(homeTrash)), mountPoints_(std::move(mountPoints)), user_(user)
{
}

FreedesktopTrash FreedesktopTrash::ofProcess(const UserEnvironment& environment)
{
    const std::string data = SystemFolders(environment).specialFolder(SystemFolders::kApplicationData);
    // The mount table is read when the lambda is called, not here.
    const auto mountPoints = []() -> std::vector<std::string> {
        try {
            return trash_text::mountPoints(PosixFile("/proc/self/mountinfo", O_RDONLY).readAll(kMountInfoLimit));
        } catch (const std::system_error&) {
            return {};  // without the mount table only the home trash is known
        }
    };
    // The effective user id, against which folder ownership is checked.
    return FreedesktopTrash(data.empty() ? std::string() : data + "/Trash", mountPoints, ::geteuid());
}

std::array<FreedesktopTrash::Folder, 2> FreedesktopTrash::topdirFolders(const std::string& topdir) const
{
    // This avoids a double slash: topdir "/" and uid 1000 give "/.Trash/1000" and "/.Trash-1000".
    const std::string base = topdir == "/" ? "" : topdir;
    const std::string uid = std::to_string(user_);
    return {Folder{base + "/.Trash/" + uid, topdir}, Folder{base + "/.Trash-" + uid, topdir}};
}

std::vector<std::string> FreedesktopTrash::sortedMountPoints() const
{
    std::vector<std::string> points = mountPoints_();
    std::sort(points.begin(), points.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return points;
}

std::optional<FreedesktopTrash::Folder> FreedesktopTrash::folderFor(const std::string& item, dev_t device) const
{
    // A candidate counts only when it and its files and info subfolders are the user's real
    // folders on the item's device, since rename cannot cross file systems.
    const auto usable = [&](const Folder& folder) -> std::optional<Folder> {
        if (!ownFolder(folder.path, user_) || !ownFolder(folder.path + "/files", user_) || !ownFolder(folder.path + "/info", user_))
            return std::nullopt;
        const auto status = statusOf(folder.path);
        if (!status || status->st_dev != device) return std::nullopt;
        return folder;
    };
    // The home trash's parent is made first. The condition skips a home trash path with no parent:
    // an empty one, or one directly under "/".
    if (const std::size_t slash = homeTrash_.rfind('/'); slash != std::string::npos && slash > 0) {
        try {
            makeFolders(homeTrash_.substr(0, slash), 0777);
            if (auto home = usable({homeTrash_, ""})) return home;
        } catch (const std::system_error&) {
            // No home trash: the one at the top of the file system may still take the item.
        }
    }
    for (const std::string& topdir : sortedMountPoints()) {
        // Mount points are tried longest first, so the first one above the item on its device
        // decides; that one's result is returned even when it is nullopt.
        if (!isBelow(item, topdir)) continue;
        const auto top = statusOf(topdir, true);
        if (!top || top->st_dev != device) continue;
        const auto [inShared, own] = topdirFolders(topdir);
        // The administrator's shared .Trash counts only as a sticky real folder.
        const auto shared = statusOf((topdir == "/" ? "" : topdir) + "/.Trash");
        // When the shared folder is unusable, the user's own .Trash-$uid is tried instead.
        if (shared && S_ISDIR(shared->st_mode) && (shared->st_mode & S_ISVTX))
            if (auto folder = usable(inShared)) return folder;
        return usable(own);
    }
    return std::nullopt;
}

bool FreedesktopTrash::put(const std::string& path)
{
    try {
        std::string item = absolutePath(path);
        if (item.empty()) return false;
        while (item.size() > 1 && item.back() == '/') item.pop_back();
        const std::string name = item.substr(item.rfind('/') + 1);
        if (name.empty() || name == "." || name == "..") return false;
        // With lstat, a symbolic link is trashed as itself, and its own device chooses the trash.
        const auto itemStatus = statusOf(item);
        if (!itemStatus) return false;
        const auto folder = folderFor(item, itemStatus->st_dev);
        if (!folder) return false;

        // The first free name: "name", then "name.2", "name.3", ...; the .trashinfo file made
        // with O_EXCL reserves it against other programs trashing at the same time.
        std::string trashName;
        std::optional<PosixFile> info;
        for (int attempt = 1; !info; ++attempt) {
            trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
            const std::string infoPath = folder->path + "/info/" + trashName + std::string(kInfoSuffix);
            const int descriptor = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (descriptor < 0) {
                if (errno != EEXIST) throwSystemCallError("open", infoPath);
                continue;
            }
            info.emplace(descriptor, infoPath);
            // An item already in files/ under this name, with its .trashinfo lost, also marks the
            // name as taken. The fresh info file is removed and the next number is tried.
            if (statusOf(folder->path + "/files/" + trashName)) {
                info.reset();
                ::unlink(infoPath.c_str());
            }
        }
        const std::string infoPath = info->path();
        const std::string target = folder->path + "/files/" + trashName;
        try {
            // A top-of-mount trash records the path relative to topdir: "/mnt/usb/a/b" under
            // "/mnt/usb" becomes "a/b", and "/a/b" under "/" becomes "a/b".
            const std::string original = folder->topdir.empty() ? item : item.substr(folder->topdir == "/" ? 1 : folder->topdir.size() + 1);
            info->writeAll(trash_text::trashInfo(original, std::time(nullptr)));
            info->close();
            if (::rename(item.c_str(), target.c_str()) != 0) throwSystemCallError("rename", item);
        } catch (...) {
            ::unlink(infoPath.c_str());
            throw;
        }
        // Only folders get a size entry, stamped with the .trashinfo file's mtime so that totals
        // can tell a stale entry.
        if (S_ISDIR(itemStatus->st_mode))
            if (const auto infoStatus = statusOf(infoPath))
                cacheSize(folder->path, trashName, folderBytes(target), infoStatus->st_mtime);
        return true;
    } catch (const std::exception&) {
        // Any exception, from absolutePath, open or rename, is reported as false.
        return false;
    }
}

std::vector<FreedesktopTrash::Folder> FreedesktopTrash::foldersOn(const std::string& drive) const
{
    std::optional<dev_t> device;
    if (!drive.empty()) {
        const auto status = statusOf(drive, true);
        if (!status) return {};
        device = status->st_dev;
    }
    std::vector<Folder> candidates;
    if (!homeTrash_.empty()) candidates.push_back({homeTrash_, ""});
    for (const std::string& topdir : sortedMountPoints())
        for (Folder& folder : topdirFolders(topdir)) candidates.push_back(std::move(folder));
    std::vector<Folder> folders;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (Folder& folder : candidates) {
        const auto status = statusOf(folder.path);
        if (!status || !S_ISDIR(status->st_mode) || (device && status->st_dev != *device)) continue;
        // Identical device and inode mean the same folder, for instance reached through two mount
        // points of one file system, so it is kept once.
        if (seen.insert({status->st_dev, status->st_ino}).second) folders.push_back(std::move(folder));
    }
    return folders;
}

Trash::Totals FreedesktopTrash::totals(const std::string& drive) const
{
    Totals totals;
    try {
        for (const Folder& folder : foldersOn(drive)) {
            // The cache is read once per trash folder; an unreadable one means every trashed
            // folder is walked.
            const auto cache = cachedSizes(folder.path);
            std::error_code error;
            for (auto it = fs::directory_iterator(folder.path + "/files", error); !error && it != fs::directory_iterator(); it.increment(error)) {
                const auto status = statusOf(it->path());
                if (!status) continue;
                ++totals.items;
                if (!S_ISDIR(status->st_mode)) {
                    totals.bytes += static_cast<std::uint64_t>(status->st_size);
                    continue;
                }
                const std::string name = it->path().filename().string();
                const auto infoStatus = statusOf(folder.path + "/info/" + name + std::string(kInfoSuffix));
                const auto cached = std::find_if(cache.begin(), cache.end(), [&](const trash_text::DirectorySize& e) {
                    // Only an entry whose time equals the current .trashinfo mtime is trusted;
                    // otherwise the folder is walked again.
                    return e.name == name && infoStatus && e.infoTime == infoStatus->st_mtime;
                });
                totals.bytes += cached != cache.end() ? cached->bytes : folderBytes(it->path());
            }
        }
    } catch (const std::exception&) {
        // What was counted so far stands.
    }
    return totals;
}

void FreedesktopTrash::empty(const std::string& drive)
{
    // Errors are ignored throughout; whatever cannot be removed stays in the trash.
    for (const Folder& folder : foldersOn(drive)) {
        std::error_code error;
        // Each item before its .trashinfo file, so that an interrupted emptying leaves no item
        // that a file manager could not restore.
        for (auto it = fs::directory_iterator(folder.path + "/files", error); !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code removal;
            fs::remove_all(it->path(), removal);
            if (!removal) fs::remove(folder.path + "/info/" + it->path().filename().string() + std::string(kInfoSuffix), removal);
        }
        // This pass clears .trashinfo files whose item is gone, including ones orphaned earlier;
        // files without that suffix are left alone.
        for (auto it = fs::directory_iterator(folder.path + "/info", error); !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string infoName = it->path().filename().string();
            std::error_code ignored;
            if (infoName.ends_with(kInfoSuffix) &&
                !fs::exists(fs::symlink_status(folder.path + "/files/" + infoName.substr(0, infoName.size() - kInfoSuffix.size()), ignored)))
                fs::remove(it->path(), ignored);
        }
        std::error_code ignored;
        // The whole size cache is dropped, since its entries would name nothing.
        fs::remove(folder.path + "/directorysizes", ignored);
    }
}

}  // namespace qdk::apifuns

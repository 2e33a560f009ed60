#include "FileCount.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::genfuns {

namespace {

using Identity = std::pair<dev_t, ino_t>;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1); }
    void reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);  // a folder opened for reading has nothing to lose on close
        fd_ = fd;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool identityOf(int fd, Identity* identity)
{
    struct stat status;
    if (::fstat(fd, &status) != 0) return false;
    *identity = {status.st_dev, status.st_ino};
    return true;
}

// A folder whose listing is read; its sub-folders are visited afterwards, last of the list first.
struct Level {
    Identity identity;
    std::vector<std::string> subfolders;
};

// Reads the listing of the open folder: its files are counted, its sub-folders' names kept in
// reverse listing order. False when the folder cannot be listed to its end.
bool readListing(int folder, std::int64_t* files, std::vector<std::string>* subfolders)
{
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);  // the stream takes the copy and closes it
    if (copy < 0) return false;
    DIR* stream = ::fdopendir(copy);
    if (!stream) {
        ::close(copy);
        return false;
    }
    bool complete = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
            isFolder = S_ISDIR(status.st_mode);
        }
        if (isFolder)
            subfolders->emplace_back(name);
        else
            ++*files;
    }
    ::closedir(stream);
    std::reverse(subfolders->begin(), subfolders->end());
    return complete;
}

}  // namespace

std::int32_t countFiles(const std::string& folder, const std::function<void()>& afterEachFolder)
{
    if (folder.empty() || folder.find('\0') != std::string::npos) return -1;
    Descriptor current(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Level root;
    if (current.get() < 0 || !identityOf(current.get(), &root.identity)) return -1;
    std::int64_t files = 0;
    if (!readListing(current.get(), &files, &root.subfolders)) return -1;

    std::vector<Level> levels;
    std::set<Identity> onTheWay{root.identity};
    levels.push_back(std::move(root));
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.subfolders.empty()) {
            afterEachFolder();
            onTheWay.erase(level.identity);
            levels.pop_back();
            if (levels.empty()) break;
            current.reset(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            Identity parent;
            if (current.get() < 0 || !identityOf(current.get(), &parent) || parent != levels.back().identity) break;
            continue;
        }
        const std::string name = std::move(level.subfolders.back());
        level.subfolders.pop_back();
        Descriptor child(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        Level below;
        std::int64_t found = 0;
        // A folder that cannot be opened or listed, or one of the folders it lies in, adds nothing.
        if (child.get() < 0 || !identityOf(child.get(), &below.identity) || onTheWay.contains(below.identity) ||
            !readListing(child.get(), &found, &below.subfolders)) {
            afterEachFolder();
            continue;
        }
        files += found;
        onTheWay.insert(below.identity);
        levels.push_back(std::move(below));
        current.reset(child.release());
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(files, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace qdk::genfuns

/*
 * Builds the process list from the numeric folders of /proc. Each entry gets its pid from the
 * folder name, its user from the folder's owner, its kernel name from comm and its program's base
 * name from the exe link. A process that ends while it is read fails one of these steps and is
 * left out. end() sends SIGTERM.
 */
#include "ProcFsProcessTable.h"

#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::apifuns {

namespace {

std::optional<pid_t> pidOf(const char* name)
{
    pid_t pid = 0;
    const char* end = name + std::char_traits<char>::length(name);
    const auto [stop, error] = std::from_chars(name, end, pid);
    // Folders such as self or 12abc are not processes: the whole name must be a positive number.
    if (error != std::errc() || stop != end || pid <= 0) return std::nullopt;
    return pid;
}

// The first line of a small /proc file, without its line feed; nothing when it cannot be read.
std::optional<std::string> firstLine(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    char buffer[256];
    ssize_t got;
    // This is a single read, retried only when a signal interrupts it.
    do got = ::read(descriptor, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    ::close(descriptor);
    if (got < 0) return std::nullopt;
    std::string line(buffer, static_cast<std::size_t>(got));
    return line.substr(0, line.find('\n'));
}

std::string executableName(const std::string& folder)
{
    char target[4096];
    const ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target);
    // readlink does not end the text with a null. A result that fills the whole buffer may be cut
    // short, so it is refused, and an unreadable link gives an empty name.
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return "";
    std::string path(target, static_cast<std::size_t>(length));
    // A program file replaced while it runs reads "/path/name (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::vector<ProcessEntry> ProcFsProcessTable::processes() const
{
    std::vector<ProcessEntry> entries;
    struct CloseDir {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };
    const std::unique_ptr<DIR, CloseDir> proc(::opendir("/proc"));
    if (!proc) return entries;
    while (const dirent* item = ::readdir(proc.get())) {
        const auto pid = pidOf(item->d_name);
        if (!pid) continue;
        const std::string folder = std::string("/proc/") + item->d_name;
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0) continue;
        auto command = firstLine(folder + "/comm");
        if (!command) continue;
        entries.push_back({*pid, status.st_uid, std::move(*command), executableName(folder)});
    }
    return entries;
}

bool ProcFsProcessTable::end(pid_t pid) const { return ::kill(pid, SIGTERM) == 0; }

}  // namespace qdk::apifuns

/*
 * Decides whether a shortcut works: a symbolic link must resolve, a desktop entry is read and its
 * file or program checked, with a bare program name searched along PATH.
 */
#include "ShortcutTarget.h"

#include "DesktopEntry.h"
#include "PosixFile.h"
#include "UserEnvironment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::genfuns {

namespace {

// Desktop entries are a few kilobytes; a larger file is no shortcut.
constexpr std::size_t kEntrySizeLimit = std::size_t{1} << 20;

bool isExecutableFile(const std::string& path)
{
    struct stat status;
    // access checks execute permission for the process's real user.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool programExists(const std::string& program, const apifuns::UserEnvironment& environment)
{
    // A name with a slash is tried as given, relative to the working folder if not absolute.
    if (program.find('/') != std::string::npos) return isExecutableFile(program);
    const std::string path = environment.variable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    for (std::size_t start = 0; start <= path.size();) {
        // Example: "/bin::/usr/bin" yields "/bin", "" (skipped) and "/usr/bin"; start may reach
        // size, so a trailing empty entry is visited too.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty() && isExecutableFile(folder + "/" + program)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool shortcutTargetExists(const std::string& shortcut, const apifuns::UserEnvironment& environment)
{
    if (shortcut.empty() || shortcut.find('\0') != std::string::npos) return false;
    struct stat status;
    if (::lstat(shortcut.c_str(), &status) != 0) return false;
    // stat follows the link, so a dangling one fails.
    if (S_ISLNK(status.st_mode)) return ::stat(shortcut.c_str(), &status) == 0;
    if (!S_ISREG(status.st_mode) || !shortcut.ends_with(".desktop")) return false;
    std::string contents;
    try {
        // O_NOFOLLOW makes the open fail if the file was replaced by a link after lstat.
        contents = apifuns::PosixFile(shortcut, O_RDONLY | O_NOFOLLOW).readAll(kEntrySizeLimit);
    } catch (const std::exception&) {
        return false;  // unreadable, too large, or replaced meanwhile
    }
    const auto target = desktopEntryTarget(contents);
    if (!target || target->value.find('\0') != std::string::npos) return false;
    if (target->kind == DesktopEntryTarget::File) return ::stat(target->value.c_str(), &status) == 0;
    return programExists(target->value, environment);
}

}  // namespace qdk::genfuns

#include "LiveCaptureSettings.h"

#include "LogPaths.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace orv::capture::live {

namespace {

// Where a root named through a symbolic link leads (a home folder that is a link to another
// disk, --watch ~/Dropbox): the kernel's watches and the folder listings never follow a link, so
// that a link inside the tree is not taken for a folder, and would refuse such a root outright.
// Any other root stays as it was named.
std::string followedRoot(const std::string& root)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(root, error)) return root;
    const auto target = std::filesystem::canonical(root, error);
    return error ? root : LiveCaptureSettings::normalFolder(target);
}

}  // namespace

LiveCaptureSettings LiveCaptureSettings::forRoots(const std::vector<std::filesystem::path>& roots)
{
    LiveCaptureSettings settings;
    std::vector<std::pair<std::string, std::string>> followed;  // a root as named, and where it leads
    for (const auto& root : roots) {
        std::string named = normalFolder(root);
        std::string watched = followedRoot(named);
        if (watched != named) followed.emplace_back(named, watched);
        settings.roots.push_back(std::move(watched));
    }
    settings.excludedFolders.push_back(normalFolder(LogPaths::defaultLogsFolder().parent_path()));
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache == '/') settings.excludedFolders.push_back(normalFolder(cache));
    else if (home && *home == '/') settings.excludedFolders.push_back(normalFolder(std::filesystem::path(home) / ".cache"));
    // An excluded folder named below a followed root is left out where the root leads.
    for (auto& excluded : settings.excludedFolders)
        for (const auto& [named, watched] : followed)
            if (excluded == named || (excluded.starts_with(named) && excluded[named.size()] == '/')) {
                excluded = watched + excluded.substr(named.size());
                break;
            }
    settings.mediaFolders = {"/media", "/run/media"};
    return settings;
}

std::string LiveCaptureSettings::normalFolder(const std::filesystem::path& folder)
{
    std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

}  // namespace orv::capture::live

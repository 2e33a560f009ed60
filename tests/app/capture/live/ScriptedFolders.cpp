/*
 * An in-memory tree of files and folders, keyed by full path, that serves the watcher as both its
 * inotify instance and its folder lister. Each item carries an inode number, a folder flag and a
 * file-system id. Watches map inodes to watch numbers, so a renamed folder keeps its watch as a
 * real one does. Tests build the tree, change it, and then make events from the watch a folder
 * holds at that moment. RecordingPoster turns notifications into short lines for comparison.
 */
#include "ScriptedFolders.h"

#include "ShellEventTable.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include <sys/inotify.h>

namespace orv::capture::live::test {

namespace {

// "/r/a.txt" gives "/r", and "/r" gives the empty string.
std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool isBelow(const std::string& path, const std::string& folder)
{
    // The separator check keeps "/r/docs2" from counting as below "/r/docs".
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

ScriptedFolders& ScriptedFolders::folder(const std::string& path) { return add(path, true); }

ScriptedFolders& ScriptedFolders::file(const std::string& path) { return add(path, false); }

ScriptedFolders& ScriptedFolders::add(const std::string& path, bool isFolder)
{
    const auto parent = items_.find(parentOf(path));
    // An item inherits its parent's file system. An item with no known parent gets file system 1.
    const std::uint64_t fileSystem = parent == items_.end() ? 1 : parent->second.fileSystem;
    // Each add takes a fresh inode, so adding a path again gives it a new identity.
    items_[path] = {isFolder, nextInode_++, fileSystem};
    return *this;
}

ScriptedFolders& ScriptedFolders::remove(const std::string& path)
{
    // Removes the item and everything below it, together with their watches, as if they were
    // deleted.
    std::erase_if(items_, [&](const auto& item) {
        if (item.first != path && !isBelow(item.first, path)) return false;
        watches_.erase(item.second.inode);
        return true;
    });
    return *this;
}

ScriptedFolders& ScriptedFolders::rename(const std::string& from, const std::string& to)
{
    std::map<std::string, Item> moved;
    std::erase_if(items_, [&](const auto& item) {
        if (item.first != from && !isBelow(item.first, from)) return false;
        // Keeps each item's inode, so "/r/docs/a.txt" becomes "/r/papers/a.txt" with the same
        // identity and watch.
        moved[to + item.first.substr(from.size())] = item.second;
        return true;
    });
    items_.merge(moved);
    return *this;
}

ScriptedFolders& ScriptedFolders::mountPoint(const std::string& path)
{
    for (auto& [at, item] : items_)
        if (at == path || isBelow(at, path)) item.fileSystem = 2;
    return *this;
}

InotifyEvent ScriptedFolders::event(std::uint32_t mask, const std::string& folder, const std::string& name,
                                    std::uint32_t cookie) const
{
    // The folder must exist, or watchOf throws. A folder without a watch gives watch -1.
    return {watchOf(folder), mask, cookie, name};
}

int ScriptedFolders::watchOf(const std::string& folder) const
{
    const auto item = items_.find(folder);
    if (item == items_.end()) throw std::logic_error("no folder " + folder);
    const auto watch = watches_.find(item->second.inode);
    return watch == watches_.end() ? -1 : watch->second;
}

InotifyInstance::AddedWatch ScriptedFolders::addWatch(const std::string& folder, std::uint32_t)
{
    const auto item = items_.find(folder);
    if (item == items_.end()) return {-1, ENOENT};
    if (!item->second.isFolder) return {-1, ENOTDIR};
    // Watching a second path to the same inode returns the watch already held, as inotify does.
    const auto [watch, added] = watches_.try_emplace(item->second.inode, nextWatch_);
    if (added) ++nextWatch_;
    return {watch->second, 0};
}

void ScriptedFolders::removeWatch(int watch)
{
    std::erase_if(watches_, [&](const auto& each) { return each.second == watch; });
}

// Events come only from the test, through handle, so a blocking wait is a test error.
void ScriptedFolders::waitForEvents(std::vector<InotifyEvent>&) { throw std::logic_error("events are scripted"); }

bool ScriptedFolders::list(const std::string& folder, std::vector<Entry>& entries)
{
    entries.clear();
    const auto item = items_.find(folder);
    if (item == items_.end() || !item->second.isFolder) return false;
    for (const auto& [path, child] : items_)
        if (parentOf(path) == folder) entries.push_back({path.substr(folder.size() + 1), child.isFolder, child.inode});
    return true;
}

std::optional<FolderLister::Identity> ScriptedFolders::identify(const std::string& folder)
{
    const auto item = items_.find(folder);
    if (item == items_.end() || !item->second.isFolder) return std::nullopt;
    // Watcher code can compare this pair of file system and inode to tell when another file system
    // begins below a folder.
    return Identity{item->second.fileSystem, item->second.inode};
}

void RecordingPoster::postNotification(std::uint32_t code, std::unique_ptr<ShellItem> first,
                                       std::unique_ptr<ShellItem> second)
{
    // The line reads "Object Action path", such as "File Created /r/a.txt".
    const auto words = objectAndActionOf(shellEventName(code));
    std::string line = std::string(words.object) + " " + std::string(words.action) + " " + first->fileSystemPath();
    // A move to another folder names the new full path, a rename only the new name.
    if (second) line += " -> " + second->displayName();
    lines.push_back(std::move(line));
}

// Returns the lines so far and clears them, so each check sees only new posts.
std::vector<std::string> RecordingPoster::take() { return std::exchange(lines, {}); }

}  // namespace orv::capture::live::test

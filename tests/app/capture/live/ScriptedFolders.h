#pragma once

#include "FolderLister.h"
#include "InotifyInstance.h"
#include "NotificationPoster.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::capture::live::test {

// Folders in memory for scripted tests of the watcher: a file system that tests change by hand
// (its changes make no events) and an inotify instance whose watches follow the folders' inodes as
// the kernel's do. Tests then write the events the kernel would have queued, in the order they
// choose. Paths are absolute.
class ScriptedFolders final : public InotifyInstance, public FolderLister {
public:
    ScriptedFolders& folder(const std::string& path);
    ScriptedFolders& file(const std::string& path);
    // Removes the item with everything below it.
    ScriptedFolders& remove(const std::string& path);
    // Moves the item with everything below it, keeping inodes.
    ScriptedFolders& rename(const std::string& from, const std::string& to);
    // Folders of another file system from here down.
    ScriptedFolders& mountPoint(const std::string& path);

    // The event the kernel queues for `name` in the watched folder `folder` (mask IN_CREATE, ...).
    InotifyEvent event(std::uint32_t mask, const std::string& folder, const std::string& name = {},
                       std::uint32_t cookie = 0) const;
    int watchOf(const std::string& folder) const;
    std::size_t watchCount() const { return watches_.size(); }

    AddedWatch addWatch(const std::string& folder, std::uint32_t mask) override;
    void removeWatch(int watch) override;
    void waitForEvents(std::vector<InotifyEvent>& events) override;
    void wake() override {}
    std::uint64_t watchLimit() const override { return 1000; }

    bool list(const std::string& folder, std::vector<Entry>& entries) override;
    std::optional<Identity> identify(const std::string& folder) override;

private:
    struct Item {
        bool isFolder;
        std::uint64_t inode;
        std::uint64_t fileSystem;
    };
    ScriptedFolders& add(const std::string& path, bool isFolder);

    std::map<std::string, Item> items_;
    std::map<std::uint64_t, int> watches_;  // by inode
    std::uint64_t nextInode_ = 100;
    int nextWatch_ = 1;
};

// Keeps what is posted as lines: "Folder Created /r/a", "File Renamed /r/a -> b" (a rename),
// "File Renamed /r/a -> /r/b/a" (a move to another folder).
class RecordingPoster final : public NotificationPoster {
public:
    void postNotification(std::uint32_t code, std::unique_ptr<ShellItem> first,
                          std::unique_ptr<ShellItem> second = nullptr) override;
    void postProblem(std::string text) override { problems.push_back(std::move(text)); }
    // The lines posted since the last call.
    std::vector<std::string> take();

    std::vector<std::string> lines;
    std::vector<std::string> problems;
};

}  // namespace orv::capture::live::test

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::capture::live {

// Lists folders for the folder source, on its processing thread.
class FolderLister {
public:
    struct Entry {
        std::string name;
        bool isFolder = false;  // a real folder; a symbolic link to one is not
        std::uint64_t inode = 0;
    };
    struct Identity {
        std::uint64_t fileSystem = 0;  // the mount it is on: a bind mount counts as a file system of its own
        std::uint64_t inode = 0;
    };

    virtual ~FolderLister() = default;

    // Replaces entries with the folder's entries ("." and ".." left out). False when the folder
    // is gone (removed or replaced meanwhile); any other failure throws std::system_error naming
    // the call and the folder.
    virtual bool list(const std::string& folder, std::vector<Entry>& entries) = 0;
    // The folder's mount and inode, read without waiting on a network file system's server.
    // Nothing when it is gone or no folder (a symbolic link is not followed); other failures
    // throw std::system_error.
    virtual std::optional<Identity> identify(const std::string& folder) = 0;
};

}  // namespace orv::capture::live

/*
 * Declares the FolderLister implemented with POSIX directory reads and Linux statx for folder
 * identity.
 */
#pragma once

#include "FolderLister.h"

namespace orv::capture::live {

class PosixFolderLister final : public FolderLister {
public:
    bool list(const std::string& folder, std::vector<Entry>& entries) override;
    std::optional<Identity> identify(const std::string& folder) override;
};

}  // namespace orv::capture::live

#pragma once

#include <filesystem>

namespace orv::viewing {

// Shows a recorded item in the desktop's file manager.
class FolderOpener {
public:
    virtual ~FolderOpener() = default;
    // The file manager with `item` selected in its folder when the item is there; else `folder`
    // opened, when that is there. False when neither could be shown.
    virtual bool showItem(const std::filesystem::path& item, const std::filesystem::path& folder) = 0;
};

}  // namespace orv::viewing

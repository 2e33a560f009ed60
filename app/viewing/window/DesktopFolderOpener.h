#pragma once

#include "FolderOpener.h"

namespace orv::viewing {

// The file manager of the session bus (org.freedesktop.FileManager1.ShowItems), else the desktop's
// opener (xdg-open) started on the folder, never waiting for it.
class DesktopFolderOpener final : public FolderOpener {
public:
    bool showItem(const std::filesystem::path& item, const std::filesystem::path& folder) override;
};

}  // namespace orv::viewing

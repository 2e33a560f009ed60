#pragma once

#include "Trash.h"
#include "UserEnvironment.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qdk::apifuns {

// The trash the desktop's file managers share, laid out as freedesktop.org describes it:
// the home trash ($XDG_DATA_HOME/Trash) for files on its file system, and for files on another
// one the trash at the top of that file system, $topdir/.Trash/$uid when the administrator made
// .Trash (a sticky folder, not a link), else $topdir/.Trash-$uid. Each trashed item has a
// .trashinfo file with its original path; the sizes of trashed folders are kept in directorysizes.
class FreedesktopTrash final : public Trash {
public:
    // `mountPoints` lists the tops of the file systems; it is asked only when a file system other
    // than the home trash's is concerned.
    using MountPoints = std::function<std::vector<std::string>()>;
    FreedesktopTrash(std::string homeTrash, MountPoints mountPoints, uid_t user);
    // The trash of this process's user and the mount points it sees (/proc/self/mountinfo).
    static FreedesktopTrash ofProcess(const UserEnvironment& environment);

    bool put(const std::string& path) override;
    Totals totals(const std::string& drive) const override;
    void empty(const std::string& drive) override;

private:
    struct Folder {
        std::string path;
        std::string topdir;  // "" for the home trash, whose items record their absolute path
    };

    // The trash folders at the top of a file system: the user's in the administrator's .Trash,
    // then the user's own .Trash-$uid.
    std::array<Folder, 2> topdirFolders(const std::string& topdir) const;
    // The mount points, longest first, so that the first one above a path is the one it lies in.
    std::vector<std::string> sortedMountPoints() const;
    // The existing trash folders on the drive's file system, each once.
    std::vector<Folder> foldersOn(const std::string& drive) const;
    // The trash folder, made when missing, for an item on the file system `device`.
    std::optional<Folder> folderFor(const std::string& item, dev_t device) const;

    std::string homeTrash_;
    MountPoints mountPoints_;
    uid_t user_;
};

}  // namespace qdk::apifuns

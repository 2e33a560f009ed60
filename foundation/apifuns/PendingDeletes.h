#pragma once

#include "UserEnvironment.h"

#include <optional>
#include <string>

namespace qdk::apifuns {

// The files that DelUntilReboot deletes at the next start of the machine. Linux has no such step,
// so the user's list ($XDG_DATA_HOME/qdk/pending-deletes) notes each path with the boot it was
// given in, and the first run of carryOut() in a later boot deletes it: the library does so when
// it is loaded, and so does qdk-pending-deletes at login. Each line holds the boot id, a blank and
// the percent-encoded absolute path; the list is changed under the lock of LockedFile.
class PendingDeletes {
public:
    PendingDeletes(std::string listFile, std::string bootId);
    // Nothing when the user's data folder or the kernel's boot id is unknown.
    static std::optional<PendingDeletes> ofProcess(const UserEnvironment& environment);

    // Notes the path (made absolute) for the next boot. Throws std::system_error naming the call.
    void add(const std::string& path) const;

    // Deletes what was noted in an earlier boot, once: a file or link, or a folder when it is
    // empty (a folder with content stays, as a folder does on the platforms that have this step).
    // The entries of this boot stay. Throws std::system_error when the list cannot be changed.
    void carryOut() const;

private:
    std::string listFile_;
    std::string bootId_;
};

}  // namespace qdk::apifuns

/*
 * Chooses the folder and file for a root. Machine roots go to machine.sqlite, and the user's root
 * goes to user.sqlite under the application data folder.
 */
#include "StoreLocation.h"

#include "KeyPath.h"
#include "ProcessEnvironment.h"
#include "SystemFolders.h"

namespace qdk::registry {

StoreLocation StoreLocation::of(KeyRoot root)
{
    const apifuns::ProcessEnvironment environment;
    StoreLocation location;
    location.machine = isMachineRoot(root);
    if (location.machine) {
        const auto folder = environment.variable("QDK_REGISTRY_MACHINE_DIR");
        // An unset or relative override falls back to the default folder.
        location.folder = folder && folder->starts_with('/') ? *folder : "/var/lib/qdk/registry";
        location.file = location.folder + "/machine.sqlite";
    } else {
        const std::string data = apifuns::SystemFolders(environment).specialFolder(apifuns::SystemFolders::kApplicationData);
        // Returns with an empty `file`, which callers treat as unusable.
        if (data.empty()) return location;
        location.folder = data + "/qdk/registry";
        location.file = location.folder + "/user.sqlite";
    }
    return location;
}

}  // namespace qdk::registry

#pragma once

#include <qdk_orv/qdk_orv.h>

#include <string>

namespace qdk::registry {

// The database file that holds a root (see _Registry in qdk_orv.h): HKEY_CURRENT_USER in the
// user's data folder, the other roots in the machine's folder, which QDK_REGISTRY_MACHINE_DIR
// replaces when it is set to an absolute path.
struct StoreLocation {
    std::string folder;
    std::string file;
    bool machine = false;

    // Nothing usable ("") when the user's home is unknown.
    static StoreLocation of(KeyRoot root);
};

}  // namespace qdk::registry

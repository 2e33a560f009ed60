#pragma once

#include <string>

namespace qdk::netmounts {

// A network location mounted through GVfs, or a network file system of the mount table.
struct NetworkMount {
    // The GVfs mount's root address, as "sftp://user@host/", which names it; empty for a mount of
    // the mount table.
    std::string address;
    std::string name;     // as the file manager shows it, "user on host"
    // Where programs reach its files: the mount point, the local path GVfs offers for the root,
    // else the address.
    std::string path;

    friend bool operator==(const NetworkMount&, const NetworkMount&) = default;
};

}  // namespace qdk::netmounts

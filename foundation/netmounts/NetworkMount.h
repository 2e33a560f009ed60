#pragma once

#include <string>

namespace qdk::netmounts {

// A network location mounted through GVfs.
struct NetworkMount {
    std::string address;  // the mount's root address, as "sftp://user@host/", which names it
    std::string name;     // as the file manager shows it, "user on host"
    // Where programs reach its files: the local path GVfs offers for the root, else the address.
    std::string path;

    friend bool operator==(const NetworkMount&, const NetworkMount&) = default;
};

}  // namespace qdk::netmounts

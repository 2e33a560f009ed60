#pragma once

#include <string_view>

namespace qdk::netmounts {

// File systems of the mount table that reach another machine ("cifs", "nfs4", "fuse.sshfs", ...);
// source is the mount's source, which tells a plain "fuse" mount's driver.
bool isNetworkFileSystem(std::string_view type, std::string_view source);

// Address schemes of the network locations that desktops mount through GVfs, in lower case.
bool isNetworkScheme(std::string_view scheme);

}  // namespace qdk::netmounts

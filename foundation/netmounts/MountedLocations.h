#pragma once

#include "NetworkMount.h"

#include <vector>

namespace qdk::netmounts {

// The network locations mounted now: those of GVfs, then the network file systems of the mount
// table (named by their source, as "//nas/share").
std::vector<NetworkMount> mountedNetworkLocations();

}  // namespace qdk::netmounts

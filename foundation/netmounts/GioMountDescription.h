#pragma once

#include "NetworkMount.h"

#include <optional>
#include <vector>

struct _GMount;
struct _GVolumeMonitor;

namespace qdk::netmounts {

// The network location a GIO mount stands for; none for local volumes, media, cameras and the
// like, and for mounts of the mount table, which have a local root.
std::optional<NetworkMount> describeNetworkMount(_GMount* mount);

// The network locations among the monitor's mounts, in its order.
std::vector<NetworkMount> networkMountsOf(_GVolumeMonitor* monitor);

}  // namespace qdk::netmounts

#pragma once

#include "NetworkMount.h"

#include <optional>

struct _GMount;

namespace qdk::netmounts {

// The network location a GIO mount stands for; none for local volumes, media, cameras and the
// like, and for mounts of the mount table, which have a local root.
std::optional<NetworkMount> describeNetworkMount(_GMount* mount);

}  // namespace qdk::netmounts

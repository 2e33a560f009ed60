#pragma once

#include "NetworkMount.h"

#include <functional>
#include <vector>

namespace qdk::netmounts {

// Tells which network locations are mounted through GVfs and when that changes. start() and
// stop() are called on one thread; the listener is called on a thread of the monitor's own.
class NetworkMountMonitor {
public:
    // added is true for a mount that came, false for one that went.
    using Listener = std::function<void(const NetworkMount& mount, bool added)>;

    virtual ~NetworkMountMonitor() = default;

    // Begins to watch and returns the mounts present now; changes after them reach listener.
    // Throws std::system_error when it cannot watch; nothing is held then.
    virtual std::vector<NetworkMount> start(Listener listener) = 0;
    // Ends the watch; the listener is not called after it returns. Does nothing when not started.
    virtual void stop() = 0;
};

}  // namespace qdk::netmounts

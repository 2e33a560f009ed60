#pragma once

#include "NetworkMountMonitor.h"

#include <future>
#include <thread>

struct _GMainContext;
struct _GMainLoop;

namespace qdk::netmounts {

// GIO's volume monitor, run on a thread of its own with its own main context, so that neither a
// busy window nor a stalled session bus can hold up what else is recorded. Without GVfs it sees
// no network locations and reports none.
class GioNetworkMountMonitor final : public NetworkMountMonitor {
public:
    GioNetworkMountMonitor() = default;
    ~GioNetworkMountMonitor() override;
    GioNetworkMountMonitor(const GioNetworkMountMonitor&) = delete;
    GioNetworkMountMonitor& operator=(const GioNetworkMountMonitor&) = delete;

    std::vector<NetworkMount> start(Listener listener) override;
    void stop() override;

    // Called by GIO on the monitor's thread.
    void mountChanged(void* mount, bool added);

private:
    void run(std::promise<std::vector<NetworkMount>>& present);
    // Lets go of the loop, its context and the listener once no thread runs them.
    void release();

    Listener listener_;
    _GMainContext* context_ = nullptr;
    _GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

}  // namespace qdk::netmounts

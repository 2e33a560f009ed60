#pragma once

#include "NetworkMount.h"
#include "NetworkMountMonitor.h"
#include "NotificationPoster.h"
#include "NotificationSource.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orv::capture::live {

// The network locations that desktops mount through GVfs (from the file manager, or from the
// library's network-drive dialog): each gives a drive record when it comes and when it goes, as
// a network file system of the mount table does. The mount table shows them only as GVfs's one
// FUSE mount, so they are told by the volume monitor.
class NetworkMountSource final : public NotificationSource {
public:
    NetworkMountSource(NotificationPoster& poster, std::unique_ptr<qdk::netmounts::NetworkMountMonitor> monitor);
    ~NetworkMountSource() override;
    NetworkMountSource(const NetworkMountSource&) = delete;
    NetworkMountSource& operator=(const NetworkMountSource&) = delete;

    // Takes the locations mounted now without records.
    void start() override;
    void stop() override;

private:
    void changed(const qdk::netmounts::NetworkMount& mount, bool added);

    NotificationPoster& poster_;
    std::unique_ptr<qdk::netmounts::NetworkMountMonitor> monitor_;
    std::mutex lock_;
    // By address; a removal is recorded as the location was when it came.
    std::map<std::string, qdk::netmounts::NetworkMount> mounted_;
};

}  // namespace orv::capture::live

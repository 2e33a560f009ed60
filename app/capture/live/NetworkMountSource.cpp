#include "NetworkMountSource.h"

#include "MountPointItem.h"
#include "ShellEventTable.h"

#include <utility>

namespace orv::capture::live {

namespace {

// A drive's path is its mount point with one '/' added; an address brings its own.
std::string mountPointOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

NetworkMountSource::NetworkMountSource(NotificationPoster& poster,
                                       std::unique_ptr<qdk::netmounts::NetworkMountMonitor> monitor)
    : poster_(poster), monitor_(std::move(monitor))
{
}

NetworkMountSource::~NetworkMountSource() { stop(); }

void NetworkMountSource::start()
{
    // Held while the monitor starts, so that a change it tells at once waits for what was there.
    const std::lock_guard hold(lock_);
    const auto present = monitor_->start([this](const auto& mount, bool added) { changed(mount, added); });
    for (const auto& mount : present) mounted_.emplace(mount.address, mount);
}

void NetworkMountSource::stop()
{
    monitor_->stop();
    const std::lock_guard hold(lock_);
    mounted_.clear();
}

void NetworkMountSource::changed(const qdk::netmounts::NetworkMount& mount, bool added)
{
    const std::lock_guard hold(lock_);
    if (added) {
        if (!mounted_.emplace(mount.address, mount).second) return;
        poster_.postNotification(kDriveAddedEvent, std::make_unique<MountPointItem>(mountPointOf(mount.path), mount.name));
        return;
    }
    const auto found = mounted_.find(mount.address);
    if (found == mounted_.end()) return;
    const auto gone = std::move(found->second);
    mounted_.erase(found);
    poster_.postNotification(kDriveRemovedEvent, std::make_unique<MountPointItem>(mountPointOf(gone.path), gone.name));
}

}  // namespace orv::capture::live

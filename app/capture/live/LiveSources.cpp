/*
 * Builds the Linux notification sources, all posting to the same poster. They are inotify over the
 * roots with the excluded folders left out, a mount-table source that is given the inotify source,
 * and a network-mount source over GIO.
 */
#include "LiveSources.h"

#include "GioNetworkMountMonitor.h"
#include "InotifySource.h"
#include "MountTableSource.h"
#include "NetworkMountSource.h"
#include "SystemMountFacts.h"

namespace orv::capture::live {

std::vector<std::unique_ptr<NotificationSource>> makeLiveSources(const LiveCaptureSettings& settings,
                                                                 NotificationPoster& poster)
{
    auto folders = std::make_unique<InotifySource>(settings.roots, WatchRules(settings.excludedFolders), poster);
    // folders.get() is read before the move below; the vector then owns that same object, so the
    // pointer still refers to it.
    auto mounts = std::make_unique<MountTableSource>(poster, folders.get(), std::make_unique<SystemMountFacts>(),
                                                     MountClassifier(settings.mediaFolders));
    std::vector<std::unique_ptr<NotificationSource>> sources;
    sources.push_back(std::move(folders));
    sources.push_back(std::move(mounts));
    sources.push_back(std::make_unique<NetworkMountSource>(poster, std::make_unique<qdk::netmounts::GioNetworkMountMonitor>()));
    return sources;
}

}  // namespace orv::capture::live

/*
 * Sorts a mount entry into network drive, removable medium or other. The network test comes first,
 * so a network mount below a media folder still counts as a drive.
 */
#include "MountClassifier.h"

#include "NetworkKinds.h"

#include <algorithm>
#include <utility>

namespace orv::capture::live {

MountClassifier::MountClassifier(std::vector<std::string> mediaFolders) : mediaFolders_(std::move(mediaFolders)) {}

MountKind MountClassifier::classify(const MountEntry& entry, bool removableDevice) const
{
    if (qdk::netmounts::isNetworkFileSystem(entry.fileSystemType, entry.source)) return MountKind::NetworkDrive;
    if (removableDevice || isBelowMediaFolder(entry.mountPoint)) return MountKind::RemovableMedia;
    return MountKind::Other;
}

bool MountClassifier::isBelowMediaFolder(const std::string& mountPoint) const
{
    return std::any_of(mediaFolders_.begin(), mediaFolders_.end(), [&](const std::string& folder) {
        // Needs a '/' right after the folder and at least one character past it: with /media,
        // /media/usb matches, while /media, /media/ and /mediadisk do not.
        return mountPoint.size() > folder.size() + 1 && mountPoint.starts_with(folder) && mountPoint[folder.size()] == '/';
    });
}

}  // namespace orv::capture::live

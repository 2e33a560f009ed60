/*
 * Tests for four pieces of mount handling. Mountinfo text is parsed into entries, and mounts are
 * classified as network drives, removable media or other. A MountTableSource compares successive
 * mount tables and posts media and drive notifications and media root changes. A
 * NetworkMountSource turns a monitor's mount and unmount callbacks into drive notifications. The
 * fakes below record each call as a string, so one vector comparison checks both the order and the
 * content of the calls.
 */
#include "MountClassifier.h"
#include "MountInfoParser.h"
#include "MountTableSource.h"
#include "NetworkMountSource.h"
#include "ShellEventTable.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <system_error>

namespace orv::capture::live {

// gtest finds this printer by argument-dependent lookup, so it must stay in MountEntry's
// namespace. Failure messages then show an entry as "id major:minor [mount point] type [source]".
void PrintTo(const MountEntry& entry, std::ostream* out)
{
    *out << entry.mountId << ' ' << entry.major << ':' << entry.minor << " [" << entry.mountPoint << "] "
         << entry.fileSystemType << " [" << entry.source << ']';
}

namespace {

TEST(MountInfoParser, ReadsEntriesWithEscapesAndOptionalFields)
{
    // The input covers several cases. Octal escapes decode: \040 becomes a space, \011 a tab and
    // \134 a backslash. Optional fields before " - " are skipped. A line without the separator, a
    // malformed line and an empty line are all dropped.
    const auto entries = parseMountInfo(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
        "35 22 8:17 / /media/me/My\\040Disk\\011tab rw,nosuid shared:5 master:2 propagate_from:1 - vfat /dev/sdb1 rw\n"
        "36 22 0:52 / /mnt/back\\134slash rw - nfs4 server:/export rw,vers=4.2\n"
        "not a mount line\n"
        "37 22 0:53 / /mnt/no-separator rw shared:7 cifs //server/share rw\n"
        "\n"
        "38 22 8:1 /home/me/src /srv/bind rw,relatime - ext4 /dev/sda1 rw");
    // Fields run in the order mount id, major, minor, mount point, type and source. The bind mount
    // at /srv/bind keeps only its mount point, not its root "/home/me/src".
    const std::vector<MountEntry> expected = {
        {22, 8, 1, "/", "ext4", "/dev/sda1"},
        {35, 8, 17, "/media/me/My Disk\ttab", "vfat", "/dev/sdb1"},
        {36, 0, 52, "/mnt/back\\slash", "nfs4", "server:/export"},
        {38, 8, 1, "/srv/bind", "ext4", "/dev/sda1"},
    };
    EXPECT_EQ(entries, expected);
}

TEST(MountClassifier, NetworkFileSystemsAreDrivesRemovableMountsMedia)
{
    // Both "/media" and "/run/media" are media roots here.
    const MountClassifier classifier({"/media", "/run/media"});
    struct Case {
        const char* type;
        const char* source;
        const char* mountPoint;
        bool removable;
        MountKind kind;
    };
    // A network type counts as a drive even under a media root (smb3 on /media/me/media). A
    // removable flag gives media anywhere (/mnt/card). A mount below a root is media, but the root
    // itself and "/mediaX" are not. A gvfsd-fuse mount is other, while plain fuse with a URL
    // source is a drive.
    const Case cases[] = {
        {"cifs", "//nas/share", "/mnt/share", false, MountKind::NetworkDrive},
        {"nfs4", "nas:/export", "/home/me/nas", false, MountKind::NetworkDrive},
        {"fuse.sshfs", "me@host:/", "/home/me/host", false, MountKind::NetworkDrive},
        {"fuse", "https://dav.example/remote", "/home/me/dav", false, MountKind::NetworkDrive},
        {"smb3", "//nas/media", "/media/me/media", false, MountKind::NetworkDrive},
        {"vfat", "/dev/sdb1", "/media/me/PHOTOS", true, MountKind::RemovableMedia},
        {"exfat", "/dev/sdc1", "/mnt/card", true, MountKind::RemovableMedia},
        {"ext4", "/dev/sdd1", "/run/media/me/backup", false, MountKind::RemovableMedia},
        {"tmpfs", "tmpfs", "/media/me/stick", false, MountKind::RemovableMedia},
        {"tmpfs", "tmpfs", "/media", false, MountKind::Other},
        {"ext4", "/dev/sda1", "/mediaX/disk", false, MountKind::Other},
        {"tmpfs", "tmpfs", "/tmp", false, MountKind::Other},
        {"squashfs", "/dev/loop3", "/snap/core/1234", false, MountKind::Other},
        {"fuse.gvfsd-fuse", "gvfsd-fuse", "/run/user/1000/gvfs", false, MountKind::Other},
        {"proc", "proc", "/proc", false, MountKind::Other},
    };
    // Each entry gets mount id 1 and device 0:0, so the cases differ only in type, source, mount
    // point and the removable flag.
    for (const auto& c : cases)
        EXPECT_EQ(classifier.classify({1, 0, 0, c.mountPoint, c.type, c.source}, c.removable), c.kind)
            << c.type << " " << c.source << " on " << c.mountPoint;
}

class RecordingPoster final : public NotificationPoster {
public:
    std::vector<std::string> seen;  // "code path|name"
    // The second item is ignored, and the first must not be null.
    void postNotification(std::uint32_t code, std::unique_ptr<ShellItem> first, std::unique_ptr<ShellItem>) override
    {
        seen.push_back(std::to_string(code) + " " + first->fileSystemPath() + "|" + first->displayName());
    }
    // Problems are recorded with a "problem " prefix next to the notifications, so an unexpected
    // problem also breaks the comparison.
    void postProblem(std::string text) override { seen.push_back("problem " + text); }
};

class RecordingRoots final : public MediaRoots {
public:
    // Each entry is "+folder" for an added root and "-folder" for a removed one.
    std::vector<std::string> calls;
    void addRoot(const std::string& folder) override { calls.push_back("+" + folder); }
    void removeRoot(const std::string& folder) override { calls.push_back("-" + folder); }
};

class FakeMountFacts final : public MountFacts {
public:
    std::map<std::string, std::string> labels;  // by source; a labelled device is removable
    // A device is removable exactly when it has a label.
    bool isRemovableDevice(const MountEntry& entry) override { return labels.contains(entry.source); }
    // An unlabelled source gives an empty label.
    std::string volumeLabel(const MountEntry& entry) override
    {
        const auto it = labels.find(entry.source);
        return it == labels.end() ? std::string() : it->second;
    }
};

TEST(MountTableSource, ChangedTablesGiveMediaAndDriveRecords)
{
    RecordingPoster poster;
    RecordingRoots roots;
    auto facts = std::make_unique<FakeMountFacts>();
    auto& labels = facts->labels;
    // The facts object now belongs to the source, and the labels reference stays valid because the
    // object itself does not move.
    MountTableSource source(poster, &roots, std::move(facts), MountClassifier({"/media"}));
    // The label is set after construction and is still seen, because the facts are consulted only
    // when a table changes.
    labels["/dev/sdb1"] = "PHOTOS";

    const std::string base = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
    source.tableChanged(base);
    // Entry 40 is labelled, so it is media named PHOTOS, with its path unescaped and given a
    // trailing slash. Entry 41 is an nfs4 drive. Entries 42 and 43 (tmpfs in /tmp, a bind mount)
    // are other and give nothing. Entry 44 is media under /media, with no label, so it is named
    // "stick".
    source.tableChanged(base +
                        "40 22 8:17 / /mnt/My\\040Photos rw - vfat /dev/sdb1 rw\n"
                        "41 22 0:60 / /home/me/nas rw - nfs4 nas:/export rw\n"
                        "42 22 0:61 / /tmp/scratch rw - tmpfs tmpfs rw\n"
                        "43 22 8:1 /srv /home/me/srv rw - ext4 /dev/sda1 rw\n"
                        "44 22 0:62 / /media/me/stick rw - tmpfs tmpfs rw\n");
    // A remount with other options changes nothing; the rest goes.
    source.tableChanged("22 1 8:1 / / ro,relatime - ext4 /dev/sda1 ro\n");

    const auto code = [](std::uint32_t value) { return std::to_string(value) + " "; };
    EXPECT_EQ(poster.seen, (std::vector<std::string>{
                               code(kMediaInsertedEvent) + "/mnt/My Photos/|PHOTOS",
                               code(kDriveAddedEvent) + "/home/me/nas/|nas",
                               code(kMediaInsertedEvent) + "/media/me/stick/|stick",
                               code(kMediaRemovedEvent) + "/mnt/My Photos/|PHOTOS",
                               code(kDriveRemovedEvent) + "/home/me/nas/|nas",
                               code(kMediaRemovedEvent) + "/media/me/stick/|stick",
                           }));
    // Roots are added and removed only for media, and their paths have no trailing slash.
    EXPECT_EQ(roots.calls, (std::vector<std::string>{"+/mnt/My Photos", "+/media/me/stick", "-/mnt/My Photos",
                                                     "-/media/me/stick"}));
}

TEST(MountTableSource, ATableThatCannotBeReadIsAStartThatFailsAndHoldsNothing)
{
    RecordingPoster poster;
    RecordingRoots roots;
    // A folder opens, and then cannot be read.
    MountTableSource source(poster, &roots, std::make_unique<FakeMountFacts>(), MountClassifier({"/media"}), "/");
    // Two attempts check that a failed start leaves the source able to try again and fail the same
    // way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            source.start();
            ADD_FAILURE() << "started on a table that cannot be read, attempt " << attempt;
        } catch (const std::system_error& error) {
            EXPECT_NE(std::string(error.what()).find("pread /"), std::string::npos) << error.what();
        }
    }
    // Calling stop after starts that failed must not post anything or touch the roots.
    source.stop();
    EXPECT_EQ(poster.seen, std::vector<std::string>{});
    EXPECT_EQ(roots.calls, std::vector<std::string>{});
}

class FakeNetworkMountMonitor final : public qdk::netmounts::NetworkMountMonitor {
public:
    std::vector<qdk::netmounts::NetworkMount> present;
    Listener listener;
    // The listener is kept so the test can drive mounts by hand. The locations present at start go
    // back to the source.
    std::vector<qdk::netmounts::NetworkMount> start(Listener told) override
    {
        listener = std::move(told);
        return present;
    }
    // Clearing the listener lets the test check that the source stopped the monitor.
    void stop() override { listener = nullptr; }
};

TEST(NetworkMountSource, LocationsMountedAndUnmountedGiveDriveRecords)
{
    RecordingPoster poster;
    auto monitor = std::make_unique<FakeNetworkMountMonitor>();
    auto& fake = *monitor;
    const qdk::netmounts::NetworkMount nas{"smb://nas/music/", "music on nas", "/run/user/1000/gvfs/smb-share:server=nas,share=music"};
    const qdk::netmounts::NetworkMount host{"sftp://me@host/", "me on host", "sftp://me@host/"};
    // nas is present at start, so its arrival is never posted. Its later "mounted" call changes
    // nothing, and only its removal appears.
    fake.present = {nas};
    NetworkMountSource source(poster, std::move(monitor));
    source.start();

    fake.listener(host, true);
    fake.listener(nas, true);  // there already when the source started
    auto renamed = host;
    renamed.name = "host";
    // The removal of the renamed host keeps the name "me on host" from its arrival, so a mount is
    // matched by something other than its name. The repeated removal posts nothing.
    fake.listener(renamed, false);
    fake.listener(renamed, false);
    fake.listener(nas, false);
    source.stop();
    EXPECT_FALSE(fake.listener);

    const auto code = [](std::uint32_t value) { return std::to_string(value) + " "; };
    // The path comes from a mount's third field with a slash appended: a local gvfs path for nas,
    // the URL itself for host.
    EXPECT_EQ(poster.seen, (std::vector<std::string>{
                               code(kDriveAddedEvent) + "sftp://me@host/|me on host",
                               code(kDriveRemovedEvent) + "sftp://me@host/|me on host",
                               code(kDriveRemovedEvent) + "/run/user/1000/gvfs/smb-share:server=nas,share=music/|music on nas",
                           }));
}

}  // namespace
}  // namespace orv::capture::live

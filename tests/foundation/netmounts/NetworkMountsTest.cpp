#include "GioNetworkMountMonitor.h"
#include "NetworkKinds.h"

#include <gtest/gtest.h>

namespace qdk::netmounts {
namespace {

TEST(NetworkKinds, AddressSchemesOfOtherMachinesAreNetworkOnes)
{
    for (const char* scheme : {"smb", "sftp", "ftp", "dav", "davs", "nfs"}) EXPECT_TRUE(isNetworkScheme(scheme)) << scheme;
    // Local files, cameras, telephones and the trash are not; schemes are compared as GIO gives them.
    for (const char* scheme : {"file", "mtp", "gphoto2", "trash", "", "SMB"}) EXPECT_FALSE(isNetworkScheme(scheme)) << scheme;
}

// Without GVfs (or with no location mounted) the monitor sees nothing; starting and stopping at
// once, and again, must neither hang nor leave the thread running.
TEST(GioNetworkMountMonitor, StartsAndStopsAtOnceAndAgain)
{
    GioNetworkMountMonitor monitor;
    int told = 0;
    for (int round = 0; round < 3; ++round) {
        const auto present = monitor.start([&](const NetworkMount&, bool) { ++told; });
        for (const auto& mount : present) EXPECT_TRUE(isNetworkScheme(mount.address.substr(0, mount.address.find(':'))));
        monitor.stop();
    }
    monitor.stop();
    EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace qdk::netmounts

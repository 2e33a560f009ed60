/*
 * Gathers the mounted network locations in two passes. The first reads GVfs mounts through a
 * volume monitor bound to a main context made for the call. The second reads entries of the system
 * mount table whose file system type and source mark them as network file systems.
 */
#include "MountedLocations.h"

#include "GioMountDescription.h"
#include "NetworkKinds.h"

#include <gio/gio.h>
#include <gio/gunixmounts.h>

namespace qdk::netmounts {

std::vector<NetworkMount> mountedNetworkLocations()
{
    // A context of the call's own: the monitor made here must not tie its signals to the caller's.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GVolumeMonitor* monitor = g_volume_monitor_get();
    std::vector<NetworkMount> found = networkMountsOf(monitor);
    g_object_unref(monitor);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);

    GList* table = g_unix_mounts_get(nullptr);
    for (GList* at = table; at; at = at->next) {
        auto* entry = static_cast<GUnixMountEntry*>(at->data);
        const char* source = g_unix_mount_get_device_path(entry);
        if (!isNetworkFileSystem(g_unix_mount_get_fs_type(entry), source ? source : "")) continue;
        // Entries of the mount table get an empty address, which is what makes
        // NetworkMounter::unmount run umount on their path.
        found.push_back({{}, source ? source : "", g_unix_mount_get_mount_path(entry)});
    }
    g_list_free_full(table, reinterpret_cast<GDestroyNotify>(g_unix_mount_free));
    return found;
}

}  // namespace qdk::netmounts

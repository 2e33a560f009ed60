/*
 * Turns GIO mounts into NetworkMount records. A mount counts only when the URI scheme of its root
 * file is a network scheme, and every string GIO hands back is freed through GText.
 * networkMountsOf walks the monitor's current mounts in order, then frees the list and its
 * references.
 */
#include "GioMountDescription.h"

#include "NetworkKinds.h"

#include <gio/gio.h>

#include <memory>

namespace qdk::netmounts {

namespace {

struct GFree {
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFree>;

struct GUnref {
    void operator()(void* object) const { g_object_unref(object); }
};

std::string textOf(const GText& text) { return text ? std::string(text.get()) : std::string(); }

}  // namespace

std::optional<NetworkMount> describeNetworkMount(GMount* mount)
{
    const std::unique_ptr<GFile, GUnref> root(g_mount_get_root(mount));
    if (!root) return std::nullopt;
    const GText scheme(g_file_get_uri_scheme(root.get()));
    if (!scheme || !isNetworkScheme(scheme.get())) return std::nullopt;
    NetworkMount found;
    found.address = textOf(GText(g_file_get_uri(root.get())));
    found.name = textOf(GText(g_mount_get_name(mount)));
    found.path = textOf(GText(g_file_get_path(root.get())));
    // When GIO offers no local path for the root, path takes the address, so a described mount
    // never has an empty path.
    if (found.path.empty()) found.path = found.address;
    return found;
}

std::vector<NetworkMount> networkMountsOf(GVolumeMonitor* monitor)
{
    std::vector<NetworkMount> found;
    GList* mounts = g_volume_monitor_get_mounts(monitor);
    for (GList* at = mounts; at; at = at->next)
        if (auto mount = describeNetworkMount(static_cast<GMount*>(at->data))) found.push_back(std::move(*mount));
    g_list_free_full(mounts, g_object_unref);
    return found;
}

}  // namespace qdk::netmounts

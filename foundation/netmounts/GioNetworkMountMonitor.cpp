#include "GioNetworkMountMonitor.h"

#include "GioMountDescription.h"

#include <gio/gio.h>

#include <future>
#include <utility>

namespace qdk::netmounts {

namespace {

void onMountAdded(GVolumeMonitor*, GMount* mount, gpointer monitor)
{
    static_cast<GioNetworkMountMonitor*>(monitor)->mountChanged(mount, true);
}

void onMountRemoved(GVolumeMonitor*, GMount* mount, gpointer monitor)
{
    static_cast<GioNetworkMountMonitor*>(monitor)->mountChanged(mount, false);
}

gboolean quitLoop(gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

GioNetworkMountMonitor::~GioNetworkMountMonitor() { stop(); }

std::vector<NetworkMount> GioNetworkMountMonitor::start(Listener listener)
{
    if (thread_.joinable()) return {};
    listener_ = std::move(listener);
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<std::vector<NetworkMount>> present;
    auto future = present.get_future();
    try {
        thread_ = std::thread([this, &present] { run(present); });
    } catch (...) {
        release();  // no thread to watch on: nothing stays held
        throw;
    }
    return future.get();
}

void GioNetworkMountMonitor::stop()
{
    if (!thread_.joinable()) return;
    // A source of the loop's own context quits it, also when the thread has not begun to run it.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(quit, quitLoop, loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
    thread_.join();
    release();
}

void GioNetworkMountMonitor::release()
{
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    loop_ = nullptr;
    context_ = nullptr;
    listener_ = nullptr;
}

void GioNetworkMountMonitor::mountChanged(void* mount, bool added)
{
    if (const auto found = describeNetworkMount(static_cast<GMount*>(mount))) listener_(*found, added);
}

void GioNetworkMountMonitor::run(std::promise<std::vector<NetworkMount>>& present)
{
    // GIO emits the monitor's signals in the context that is the thread's default when it is made.
    g_main_context_push_thread_default(context_);
    GVolumeMonitor* monitor = g_volume_monitor_get();
    g_signal_connect(monitor, "mount-added", G_CALLBACK(onMountAdded), this);
    g_signal_connect(monitor, "mount-removed", G_CALLBACK(onMountRemoved), this);
    present.set_value(networkMountsOf(monitor));
    g_main_loop_run(loop_);
    g_signal_handlers_disconnect_by_data(monitor, this);
    g_object_unref(monitor);
    g_main_context_pop_thread_default(context_);
}

}  // namespace qdk::netmounts

#pragma once

#include "NotificationSource.h"
#include "NotificationPoster.h"

#include <functional>
#include <memory>
#include <vector>

namespace orv::capture::live {

class HiddenWindow;

// The hidden window's registration for notifications: registering makes and starts the
// notification sources, withdrawing stops them and frees them. Used on the user-interface thread.
class NotificationRegistration {
public:
    // Makes the sources of one registration, posting to the poster given.
    using SourceFactory = std::function<std::vector<std::unique_ptr<NotificationSource>>(NotificationPoster&)>;

    explicit NotificationRegistration(SourceFactory makeSources);
    ~NotificationRegistration();
    NotificationRegistration(const NotificationRegistration&) = delete;
    NotificationRegistration& operator=(const NotificationRegistration&) = delete;

    // Starts every source. One that cannot start is told to the window as a problem, and the
    // others go on recording: a folder source refused by the kernel's limit on inotify instances
    // must not take the drives and media with it. False when registered already (nothing happens
    // then), or when no source could start (none is left running then).
    bool registerWindow(HiddenWindow& window);
    // False when not registered. Notifications posted before the sources stopped are delivered
    // before it returns.
    bool withdraw();
    bool isRegistered() const { return window_ != nullptr; }

private:
    static void stopAll(std::vector<std::unique_ptr<NotificationSource>>& sources);

    SourceFactory makeSources_;
    HiddenWindow* window_ = nullptr;
    std::vector<std::unique_ptr<NotificationSource>> sources_;
};

}  // namespace orv::capture::live

#pragma once

#include "MessageBoxes.h"
#include "Notification.h"
#include "NotificationBatch.h"
#include "NotificationPoster.h"
#include "NotificationReceiver.h"
#include "NotificationRegistration.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orv::capture::live {

// frmPubHide: the hidden object that notifications are posted to. What is posted waits in the
// window, in order; the first of it wakes the user-interface thread, which lets more gather for a
// moment and then delivers them in batches: each notification is sent to the window as an event
// of its own, which the hook hands to receiveEvents, and the receiver decodes and writes the
// notifications handed over as one batch. A burst thus wakes the thread a few times rather than
// once a notification. Problems are shown in their place among the notifications.
// Loading the window installs the hook and registers the window, which starts the notification
// sources; unloading withdraws the registration and removes the hook. Lives on the
// user-interface thread; the poster's calls may come from any thread.
class HiddenWindow final : public QObject, public NotificationPoster {
    Q_OBJECT

public:
    HiddenWindow(NotificationReceiver& receiver, lifecycle::MessageBoxes& messageBoxes,
                 NotificationRegistration::SourceFactory makeSources, QObject* parent = nullptr);
    // Withdraws a registration left standing, so that no source posts to a window that is gone.
    // A hook left installed is the hook's to tell about.
    ~HiddenWindow() override;

    // The results are not examined: a hook that fails has told the user, and a registration that
    // fails leaves Orvane running without capture.
    void load();
    void unload();

    // Takes one notification of the batch being delivered; the hook calls it. The batch's
    // notifications are decoded and their records written once all of them have been sent.
    void receiveEvents(const Notification& notification);

    // What stands for a native window id in messages: the object's address, which stays the same
    // for its life.
    quintptr windowId() const;
    lifecycle::MessageBoxes& messageBoxes() const { return messageBoxes_; }
    NotificationRegistration& registration() { return registration_; }
    // Sends every notification posted so far now, without waiting; problems wait for the event
    // loop, as they would have.
    void deliverPending();

    void postNotification(std::uint32_t code, std::unique_ptr<ShellItem> first,
                          std::unique_ptr<ShellItem> second = nullptr) override;
    void postProblem(std::string text) override;

protected:
    bool event(QEvent* event) override;

private:
    // Notifications posted together, and the problem posted after them if there was one.
    struct Pending {
        NotificationBatch batch;
        std::optional<std::string> problemAfter;
    };
    enum class Then { Rest, Gather, Continue };

    Pending& pendingForNotification();
    void wakeUp();
    void deliverNext();
    void deliver(const NotificationBatch& batch);
    void tell(const std::string& problem);

    NotificationReceiver& receiver_;
    lifecycle::MessageBoxes& messageBoxes_;
    NotificationRegistration registration_;
    QTimer gathering_;
    std::mutex pendingMutex_;
    std::deque<Pending> pending_;
    bool awake_ = false;  // the user-interface thread knows of what is pending
    std::vector<Notification>* handedOver_ = nullptr;  // by the hook, from the batch being delivered
};

}  // namespace orv::capture::live

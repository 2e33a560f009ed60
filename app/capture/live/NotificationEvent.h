#pragma once

#include "Notification.h"

#include <QEvent>

namespace orv::capture::live {

// One notification of a batch the hidden window delivers, sent by the window to itself so that
// its hook sees it. The items belong to the batch and are valid while the event is handled.
class NotificationEvent final : public QEvent {
public:
    // The type of every notification event, registered with Qt once.
    static QEvent::Type notificationType();

    explicit NotificationEvent(const Notification& notification);

    Notification notification() const { return notification_; }

private:
    Notification notification_;
};

}  // namespace orv::capture::live

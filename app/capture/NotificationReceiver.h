#pragma once

#include "DailyLogWriter.h"
#include "Notification.h"
#include "NotificationDecoder.h"

#include <span>

namespace orv::capture {

// Where every notification source delivers, on the user-interface thread: the notifications are
// decoded and the records they yield written, as one batch, before the call returns.
class NotificationReceiver {
public:
    NotificationReceiver(_GenFuns* genFuns, DailyLogWriter& writer);

    void receiveEvents(std::span<const Notification> notifications);
    void receiveEvents(const Notification& notification) { receiveEvents({&notification, 1}); }

private:
    NotificationDecoder decoder_;
    DailyLogWriter& writer_;
};

}  // namespace orv::capture

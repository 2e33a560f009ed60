/*
 * Decodes each delivered notification, keeps only those that yield a record, and passes the kept
 * records to the writer in one call.
 */
#include "NotificationReceiver.h"

#include <vector>

namespace orv::capture {

NotificationReceiver::NotificationReceiver(_GenFuns* genFuns, DailyLogWriter& writer)
    : decoder_(genFuns), writer_(writer)
{
}

void NotificationReceiver::receiveEvents(std::span<const Notification> notifications)
{
    std::vector<ActivityRecord> records;
    records.reserve(notifications.size());
    for (const Notification& notification : notifications)
        if (auto record = decoder_.decode(notification)) records.push_back(std::move(*record));
    // A batch in which no notification yields a record makes no write at all.
    if (!records.empty()) writer_.write(std::move(records));
}

}  // namespace orv::capture

/*
 * Builds the custom QEvent that stores one Notification; its type comes from a function-local
 * static, so registerEventType runs once.
 */
#include "NotificationEvent.h"

namespace orv::capture::live {

QEvent::Type NotificationEvent::notificationType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

NotificationEvent::NotificationEvent(const Notification& notification)
    : QEvent(notificationType()), notification_(notification)
{
}

}  // namespace orv::capture::live

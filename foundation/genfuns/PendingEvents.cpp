/*
 * Runs Qt's pending events once, only on the application's thread, whose events processEvents
 * would serve.
 */
#include "PendingEvents.h"

#include <QCoreApplication>
#include <QThread>

namespace qdk::genfuns {

void letPendingEventsRun()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == QThread::currentThread()) QCoreApplication::processEvents();
}

}  // namespace qdk::genfuns

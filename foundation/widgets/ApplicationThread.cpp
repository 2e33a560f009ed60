/*
 * Returns the process's QApplication only to a caller on that object's own thread; otherwise, or
 * without one, null.
 */
#include "ApplicationThread.h"

#include <QApplication>
#include <QThread>

namespace qdk::widgets {

QApplication* applicationHere()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread()) return nullptr;
    return application;
}

}  // namespace qdk::widgets

/*
 * Asks the session bus's file manager to show an item's properties asynchronously. It falls back
 * to the own FilePropertiesDialog when there is no bus connection or the call fails. The owner
 * window is held through a QPointer, so a window closed before the reply gives an ownerless dialog
 * instead of a dangling owner.
 */
#include "FileProperties.h"

#include "ApplicationThread.h"
#include "FilePropertiesDialog.h"
#include "HandleRegistry.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace qdk::widgets {

namespace {

void showOwnDialog(QWidget* owner, const QString& path)
{
    auto* dialog = new FilePropertiesDialog(path, owner);
    dialog->show();
}

}  // namespace

void showProperties(std::int32_t owner, const QString& path)
{
    QApplication* application = applicationHere();
    if (!application || path.isEmpty() || !QFileInfo::exists(path)) return;
    QPointer<QWidget> window = HandleRegistry::instance().widget(owner);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showOwnDialog(window, path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItemProperties"));
    // The path is made absolute before becoming a file URL, so a relative "a.txt" is resolved
    // against the current directory.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    // A file manager that is slow to start still shows its window; one that is not there fails fast.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), application);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, application, [watcher, window, path] {
        if (watcher->isError()) showOwnDialog(window, path);
        watcher->deleteLater();
    });
}

}  // namespace qdk::widgets

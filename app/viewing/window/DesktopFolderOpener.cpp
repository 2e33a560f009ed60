#include "DesktopFolderOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <system_error>

namespace orv::viewing {

namespace {

QString nameOf(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

bool openFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return false;
    // One argument, no shell: a folder's name cannot be read as a command.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {nameOf(folder)})) return true;
    qWarning("Orvane: xdg-open could not be started for %s", folder.c_str());
    return false;
}

}  // namespace

bool DesktopFolderOpener::showItem(const std::filesystem::path& item, const std::filesystem::path& folder)
{
    std::error_code error;
    if (item.empty() || !std::filesystem::exists(std::filesystem::symlink_status(item, error))) return openFolder(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(nameOf(item)).toString(QUrl::FullyEncoded)} << QString();
    // A file manager may take a while to start: the window does not wait for it, and the folder
    // is opened the other way only once the bus says no.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (watcher->isError()) openFolder(folder);
        watcher->deleteLater();
    });
    return true;
}

}  // namespace orv::viewing

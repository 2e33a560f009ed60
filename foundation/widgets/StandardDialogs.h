#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The standard dialogs of APIFuns. Each is modal and owned by the window that `owner` names
// (window_messages.h; 0 or a handle that names nothing: no owner), and returns when it closes.
// Without a QApplication on the caller's thread none shows and each gives its cancelled result.
namespace qdk::widgets {

// Existing files to open: one chosen gives its full path; several (only when `several`) give
// their folder, then their names; cancelled gives nothing.
QStringList chooseFilesToOpen(std::int32_t owner, const QString& title, const QStringList& nameFilters,
                              const QString& folder, bool several);
// The full path of a file to save, an existing one only after the user agreed to replace it;
// `suffix` is added to a name typed without one. "" when cancelled.
QString chooseFileToSave(std::int32_t owner, const QString& title, const QString& proposed,
                         const QStringList& nameFilters, const QString& folder, const QString& suffix);
// An existing folder, "" when cancelled.
QString chooseFolder(std::int32_t owner, const QString& prompt);
// A colour as 0x00BBGGRR, -1 when cancelled.
std::int32_t chooseColor(std::int32_t owner);
// Mounts a network location the user names, through GVfs.
void connectNetworkLocation(std::int32_t owner);
// Unmounts a network location the user chooses.
void disconnectNetworkLocation(std::int32_t owner);
// Offers the choice of an application for a file whose type none opens by itself. Unlike the
// others it returns at once, the choice left open; false where there is no application to show it.
bool offerApplicationsFor(std::int32_t owner, const QString& path);

}  // namespace qdk::widgets

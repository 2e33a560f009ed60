/*
 * Runs Qt's file, folder and colour dialogs and the network mount dialogs, each owned by the
 * widget that HandleRegistry finds for an integer handle. Every function first checks
 * applicationHere() and gives its cancelled result when that is false. All but
 * offerApplicationsFor create a dialog on the stack, run it with exec() and return only after it
 * closes.
 */
#include "StandardDialogs.h"

#include "ApplicationThread.h"
#include "ConnectNetworkDialog.h"
#include "DisconnectNetworkDialog.h"
#include "HandleRegistry.h"
#include "OpenWithDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace qdk::widgets {

namespace {

QWidget* ownerOf(std::int32_t handle) { return HandleRegistry::instance().widget(handle); }

void offerFilters(QFileDialog& dialog, const QStringList& nameFilters)
{
    // An empty list keeps the dialog's own default filter; otherwise the first filter given starts
    // out selected.
    if (nameFilters.isEmpty()) return;
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilters.first());
}

}  // namespace

QStringList chooseFilesToOpen(std::int32_t owner, const QString& title, const QStringList& nameFilters,
                              const QString& folder, bool several)
{
    if (!applicationHere()) return {};
    QFileDialog dialog(ownerOf(owner), title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    offerFilters(dialog, nameFilters);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.size() < 2) return files;
    QStringList result{QFileInfo(files.first()).absolutePath()};
    for (const QString& file : files) result << QFileInfo(file).fileName();
    return result;
}

QString chooseFileToSave(std::int32_t owner, const QString& title, const QString& proposed,
                         const QStringList& nameFilters, const QString& folder, const QString& suffix)
{
    if (!applicationHere()) return {};
    QFileDialog dialog(ownerOf(owner), title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    offerFilters(dialog, nameFilters);
    dialog.setDefaultSuffix(suffix);
    // An empty proposed name leaves the name field as the dialog opens it.
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString chooseFolder(std::int32_t owner, const QString& prompt)
{
    if (!applicationHere()) return {};
    QFileDialog dialog(ownerOf(owner), prompt);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::int32_t chooseColor(std::int32_t owner)
{
    if (!applicationHere()) return -1;
    QColorDialog dialog(Qt::black, ownerOf(owner));
    if (dialog.exec() != QDialog::Accepted) return -1;
    const QColor color = dialog.selectedColor();
    // Red goes in the low byte, then green, then blue: red 0x12, green 0x34 and blue 0x56 give
    // 0x563412. The top byte stays zero, so a chosen colour never equals -1.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void connectNetworkLocation(std::int32_t owner)
{
    if (!applicationHere()) return;
    ConnectNetworkDialog(ownerOf(owner)).exec();
}

void disconnectNetworkLocation(std::int32_t owner)
{
    if (!applicationHere()) return;
    DisconnectNetworkDialog(ownerOf(owner)).exec();
}

bool offerApplicationsFor(std::int32_t owner, const QString& path)
{
    // The dialog is made on the heap and shown modelessly, so this returns at once. Nothing here
    // deletes it, because the dialog deletes itself when closed.
    if (!applicationHere()) return false;
    (new OpenWithDialog(path, ownerOf(owner)))->show();
    return true;
}

}  // namespace qdk::widgets

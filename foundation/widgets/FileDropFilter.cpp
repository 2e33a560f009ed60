/*
 * Turns drops of local files onto a widget into WM_DROPFILES messages. The filter is a named
 * direct child of the widget, so of() finds it again, and install and remove can be called
 * repeatedly. Drag enter and move are accepted only when the data carries at least one local file.
 * On a drop, the file list is stored in the HandleRegistry and its handle is sent to the widget
 * synchronously. The widget's earlier acceptDrops setting is saved at construction and restored on
 * removal.
 */
#include "FileDropFilter.h"

#include "HandleRegistry.h"

#include <qdk_orv/qt_window_message.h>
#include <qdk_orv/window_messages.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace qdk::widgets {

namespace {

const char* const kFilterName = "qdk_file_drops";

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    // URLs that are not local files are skipped, so a drop of only web links gives an empty list
    // and is left to the widget.
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

}  // namespace

FileDropFilter::FileDropFilter(QWidget& target) : QObject(&target), target_(target), acceptedDrops_(target.acceptDrops())
{
    setObjectName(QString::fromLatin1(kFilterName));
    target.installEventFilter(this);
    target.setAcceptDrops(true);
}

FileDropFilter* FileDropFilter::of(QWidget& target)
{
    return target.findChild<FileDropFilter*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly);
}

void FileDropFilter::install(QWidget& target)
{
    if (!of(target)) new FileDropFilter(target);
}

void FileDropFilter::remove(QWidget& target)
{
    if (FileDropFilter* filter = of(target)) {
        target.setAcceptDrops(filter->acceptedDrops_);
        delete filter;
    }
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &target_) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty()) return false;
        drop->acceptProposedAction();
        HandleRegistry& registry = HandleRegistry::instance();
        const std::int32_t handle = registry.addDrop(std::move(files));
        QdkWindowMessage message(WM_DROPFILES, handle, 0);
        // A drop that nobody takes is released at once rather than kept for ever.
        if (!QCoreApplication::sendEvent(&target_, &message)) registry.takeDrop(handle);
        return true;
    }
    default: return false;
    }
}

}  // namespace qdk::widgets

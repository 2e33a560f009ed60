/*
 * Looks up the desktop icon for an existing path once and renders it into two handle-named
 * widgets, at 16 and at 32 pixels. Only QLabels and buttons are drawn into; any other widget, or
 * an unknown handle, is left untouched.
 */
#include "FileIcon.h"

#include "ApplicationThread.h"
#include "HandleRegistry.h"

#include <QAbstractButton>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>

namespace qdk::widgets {

namespace {

void drawInto(std::int32_t target, const QIcon& icon, int size)
{
    QWidget* widget = HandleRegistry::instance().widget(target);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setPixmap(icon.pixmap(size, size));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIconSize(QSize(size, size));
        button->setIcon(icon);
    }
}

}  // namespace

void drawFileIcon(const QString& path, std::int32_t small, std::int32_t big)
{
    // Widgets are touched only on the application's thread.
    if (!applicationHere() || path.isEmpty()) return;
    const QFileInfo file(path);
    if (!file.exists()) return;
    const QIcon icon = QFileIconProvider().icon(file);
    drawInto(small, icon, 16);
    drawInto(big, icon, 32);
}

}  // namespace qdk::widgets

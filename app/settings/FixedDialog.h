#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

namespace orv::settings {

// What Orvane's small dialogs share: a name, a title, a frame that only closes (no minimize,
// no maximize, no resizing), and Tahoma at the given size.
inline void makeFixedDialog(QDialog& dialog, const QString& name, const QString& title, qreal pointSize)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(pointSize);
    dialog.setFont(font);
}

}  // namespace orv::settings

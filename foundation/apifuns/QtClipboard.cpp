/*
 * Reaches Qt's clipboard through the process's QGuiApplication, and converts between UTF-16
 * strings and QString. It throws std::runtime_error when there is no such application or the
 * caller is on another thread.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

#include <stdexcept>

namespace qdk::apifuns {

namespace {

QClipboard& clipboard()
{
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) throw std::runtime_error("This process has no graphical application and so no clipboard.");
    if (QThread::currentThread() != application->thread())
        throw std::runtime_error("The clipboard can be used only on the application's own thread.");
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) throw std::runtime_error("The desktop offers no clipboard.");
    return *board;
}

}  // namespace

void QtClipboard::setText(std::u16string_view text)
{
    // char16_t and QChar are both one UTF-16 unit, so the text is taken unit for unit by its
    // length, not up to a null.
    clipboard().setText(QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

std::u16string QtClipboard::text() const
{
    const QString text = clipboard().text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

}  // namespace qdk::apifuns

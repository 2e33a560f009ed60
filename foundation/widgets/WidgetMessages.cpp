/*
 * Turns Windows-style messages into calls on Qt widgets. actOn chooses by the widget's class (line
 * edits, rich and plain text edits, then item views) and handles edit commands, selection,
 * background colour, horizontal extent and column width. A message actOn declines is wrapped as a
 * QdkWindowMessage event and sent synchronously, and postMessage runs the same path later from the
 * event loop.
 */
#include "WidgetMessages.h"

#include "ColorRef.h"
#include "ListBoxExtent.h"

#include <qdk_orv/qt_window_message.h>
#include <qdk_orv/window_messages.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

namespace qdk::widgets {

namespace {

// The commands every kind of edit offers alike.
template <class Edit>
bool commonEditCommand(Edit& edit, std::int32_t message)
{
    switch (message) {
    case EM_UNDO: edit.undo(); return true;
    case EM_REDO: edit.redo(); return true;
    case WM_CUT: edit.cut(); return true;
    case WM_COPY: edit.copy(); return true;
    case WM_PASTE: edit.paste(); return true;
    default: return false;
    }
}

bool editLine(QLineEdit& edit, const WindowMessage& m)
{
    if (commonEditCommand(edit, m.message)) return true;
    switch (m.message) {
    case WM_CLEAR:
        // With no selection WM_CLEAR deletes nothing, where del() would remove the character after
        // the cursor.
        if (edit.hasSelectedText()) edit.del();
        return true;
    case EM_SETSEL: {
        // A negative start deselects, a negative end selects to the end, and both ends are clamped
        // to the text length. On "hello" (length 5), wParam 2 and lParam 99 select "llo";
        // SelectAll sends 0 and -1.
        if (m.wParam < 0) {
            edit.deselect();
            return true;
        }
        const int length = static_cast<int>(edit.text().size());
        const int start = std::min(m.wParam, length);
        const int end = m.lParam < 0 ? length : std::min(m.lParam, length);
        edit.setSelection(start, end - start);
        return true;
    }
    default: return false;
    }
}

// QTextEdit and QPlainTextEdit, which offer the same commands.
template <class Edit>
bool editText(Edit& edit, const WindowMessage& m)
{
    if (commonEditCommand(edit, m.message)) return true;
    switch (m.message) {
    case WM_CLEAR: {
        QTextCursor cursor = edit.textCursor();
        cursor.removeSelectedText();
        edit.setTextCursor(cursor);
        return true;
    }
    case EM_SETSEL: {
        QTextCursor cursor = edit.textCursor();
        if (m.wParam < 0) {
            cursor.clearSelection();
        } else {
            // Moving to End yields the document length in cursor positions, which clamps both ends
            // as in a line edit. The second setPosition keeps the anchor, so the span between the
            // two positions is selected.
            cursor.movePosition(QTextCursor::End);
            const int length = cursor.position();
            cursor.setPosition(std::min(m.wParam, length));
            cursor.setPosition(m.lParam < 0 ? length : std::min(m.lParam, length), QTextCursor::KeepAnchor);
        }
        edit.setTextCursor(cursor);
        return true;
    }
    default: return false;
    }
}

bool setColumnWidth(QAbstractItemView& view, QHeaderView& header, const WindowMessage& m)
{
    const int column = m.wParam;
    // A column outside the header is ignored but still reported as handled, so no event is sent
    // for it.
    if (column < 0 || column >= header.count()) return true;
    int width = m.lParam;
    // LVSCW_AUTOSIZE fits the column to its contents, and LVSCW_AUTOSIZE_USEHEADER takes the
    // larger of the contents and the header text. A width that is still negative after this
    // changes nothing.
    if (width == LVSCW_AUTOSIZE) width = view.sizeHintForColumn(column);
    else if (width == LVSCW_AUTOSIZE_USEHEADER) width = std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
    if (width >= 0) header.resizeSection(column, width);
    return true;
}

bool actOn(QWidget& widget, const WindowMessage& m)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return editLine(*edit, m);
    if (auto* edit = qobject_cast<QTextEdit*>(&widget)) return editText(*edit, m);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget)) return editText(*edit, m);
    auto* view = qobject_cast<QAbstractItemView*>(&widget);
    if (!view) return false;
    if (m.message == TVM_SETBKCOLOR) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base,
                         m.lParam == -1 ? QApplication::palette(view).color(QPalette::Base) : colorOfRef(m.lParam));
        view->setPalette(palette);
        return true;
    }
    if (m.message == LB_SETHORIZONTALEXTENT) {
        auto* list = qobject_cast<QListView*>(view);
        if (list) setHorizontalExtent(*list, m.wParam);
        // Only list views take a horizontal extent; for trees and tables the message goes on as an
        // event.
        return list != nullptr;
    }
    if (m.message == LVM_SETCOLUMNWIDTH) {
        if (auto* tree = qobject_cast<QTreeView*>(view)) return setColumnWidth(*tree, *tree->header(), m);
        if (auto* table = qobject_cast<QTableView*>(view)) return setColumnWidth(*table, *table->horizontalHeader(), m);
    }
    // Item views that are neither trees nor tables, and every other message, fall through here to
    // the event path.
    return false;
}

}  // namespace

void deliverMessage(QWidget& widget, const WindowMessage& message)
{
    if (actOn(widget, message)) return;
    // A message actOn declines reaches the widget's own event handling, which can act on it by the
    // QdkWindowMessage it carries.
    QdkWindowMessage event(message.message, message.wParam, message.lParam);
    QCoreApplication::sendEvent(&widget, &event);
}

void postMessage(QWidget& widget, const WindowMessage& message)
{
    // The lambda captures a QPointer rather than the bare widget, so a widget deleted before the
    // queued call runs is skipped.
    QMetaObject::invokeMethod(
        &widget, [target = QPointer<QWidget>(&widget), message] { if (target) deliverMessage(*target, message); },
        Qt::QueuedConnection);
}

}  // namespace qdk::widgets

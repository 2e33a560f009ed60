/*
 * Resolves integer handles to widgets through HandleRegistry and applies the window helpers to
 * them: sending messages, edit command words, menu bar and submenu lookup, radio marks, title
 * search, file drops, header colours and control windows. widgetNamed gives null off the
 * application's thread, so every helper that goes through it then does nothing.
 */
#include "WindowHelpers.h"

#include "ApplicationThread.h"
#include "ColorRef.h"
#include "FileDropFilter.h"
#include "HandleRegistry.h"
#include "HeaderColors.h"
#include "WidgetControlWindow.h"
#include "WidgetMessages.h"

#include <qdk_orv/window_messages.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTreeView>

namespace qdk::widgets {

namespace {

QWidget* widgetNamed(std::int32_t handle)
{
    // Both the thread check and the lookup happen here, so callers only need to test for null.
    return applicationHere() ? HandleRegistry::instance().widget(handle) : nullptr;
}

bool isMenu(const QWidget* widget) { return qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget); }

QWidget* menuNamed(std::int32_t handle)
{
    QWidget* widget = widgetNamed(handle);
    // A handle that names any other kind of widget counts as no menu.
    return isMenu(widget) ? widget : nullptr;
}

}  // namespace

void sendMessage(std::int32_t handle, const WindowMessage& message)
{
    if (QWidget* widget = widgetNamed(handle)) deliverMessage(*widget, message);
}

void postMessage(std::int32_t handle, const WindowMessage& message)
{
    if (QWidget* widget = widgetNamed(handle)) widgets::postMessage(*widget, message);
}

std::optional<WindowMessage> editCommand(std::u16string_view word)
{
    // Words are matched exactly, so "undo" or "Select All" finds nothing. SelectAll becomes
    // EM_SETSEL from 0 to -1, which the edit handlers read as the whole text.
    static const struct {
        std::u16string_view word;
        WindowMessage message;
    } commands[] = {
        {u"Undo", {EM_UNDO, 0, 0}},   {u"Redo", {EM_REDO, 0, 0}},    {u"Cut", {WM_CUT, 0, 0}},
        {u"Copy", {WM_COPY, 0, 0}},   {u"Paste", {WM_PASTE, 0, 0}},  {u"Delete", {WM_CLEAR, 0, 0}},
        {u"SelectAll", {EM_SETSEL, 0, -1}},
    };
    for (const auto& command : commands)
        if (command.word == word) return command.message;
    return std::nullopt;
}

std::int32_t menuBarOf(std::int32_t window)
{
    QWidget* widget = widgetNamed(window);
    if (!widget) return 0;
    QWidget* bar = nullptr;
    // A main window's menu widget is used only when it is a QMenuBar. Otherwise, and for other
    // widgets, the layout's menu bar is tried, then a menu bar among the direct children.
    if (auto* main = qobject_cast<QMainWindow*>(widget)) bar = qobject_cast<QMenuBar*>(main->menuWidget());
    else if (widget->layout()) bar = widget->layout()->menuBar();
    if (!bar) bar = widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    // isMenu also rejects null, so a window with no menu bar gives 0.
    return isMenu(bar) ? HandleRegistry::instance().menuHandle(*bar) : 0;
}

std::int32_t subMenuOf(std::int32_t menu, std::int32_t position)
{
    QWidget* widget = menuNamed(menu);
    if (!widget) return 0;
    const QList<QAction*> entries = widget->actions();
    // Positions count from 0 over all of the menu's actions, separators included.
    if (position < 0 || position >= entries.size()) return 0;
    QMenu* sub = entries[position]->menu();
    return sub ? HandleRegistry::instance().menuHandle(*sub) : 0;
}

void markRadioEntry(std::int32_t menu, std::int32_t position)
{
    QWidget* widget = menuNamed(menu);
    if (!widget) return;
    const QList<QAction*> entries = widget->actions();
    if (position < 0 || position >= entries.size() || entries[position]->isSeparator()) return;
    for (QAction* entry : entries)
        if (entry != entries[position]) entry->setChecked(false);
    // In an exclusive group the style draws a radio mark, not a tick.
    const QString groupName = QStringLiteral("qdk_radio_entries");
    auto* group = widget->findChild<QActionGroup*>(groupName, Qt::FindDirectChildrenOnly);
    if (!group) {
        // One group is made per menu and found again later by its object name among the direct
        // children. ExclusiveOptional also allows every entry in it to be unchecked.
        group = new QActionGroup(widget);
        group->setObjectName(groupName);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    // The entry is made checkable before setChecked, which has no effect on an action that is not
    // checkable.
    entries[position]->setCheckable(true);
    group->addAction(entries[position]);
    entries[position]->setChecked(true);
}

std::int32_t windowTitled(std::u16string_view title)
{
    if (!applicationHere()) return 0;
    // Not QString::fromUtf16, which would take a leading U+FEFF or U+FFFE for a byte-order mark.
    const QString wanted = QStringView(title).toString();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle() == wanted) return HandleRegistry::windowHandle(*window);
    return 0;
}

void acceptDroppedFiles(std::int32_t widget, bool accept)
{
    QWidget* target = widgetNamed(widget);
    if (!target) return;
    if (accept) FileDropFilter::install(*target);
    else FileDropFilter::remove(*target);
}

std::u16string takeDroppedFile(std::int32_t drop)
{
    if (!applicationHere()) return {};
    const auto files = HandleRegistry::instance().takeDrop(drop);
    // takeDrop releases the drop whatever it held. Only the first file is returned, and an empty
    // list gives "" just as an unknown handle does.
    return files && !files->isEmpty() ? files->first().toStdU16String() : std::u16string();
}

void colorListHeader(std::int32_t list, std::int32_t background, std::int32_t text)
{
    QWidget* widget = widgetNamed(list);
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(widget)) header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(widget)) header = table->horizontalHeader();
    // A widget that is null or is neither a tree nor a table leaves header null, so nothing is
    // coloured; both colours are read by colorOfRef.
    if (header) HeaderColors::instance().install(*header, colorOfRef(background), colorOfRef(text));
}

void uncolorListHeader()
{
    // remove takes no header, so it undoes the colouring without naming a list.
    if (applicationHere()) HeaderColors::instance().remove();
}

IControlWindow* controlWindowOf(std::int32_t window)
{
    QWidget* widget = widgetNamed(window);
    // The new object's single reference passes to the caller, who must release it.
    return widget ? WidgetControlWindow::create(*widget) : nullptr;
}

}  // namespace qdk::widgets

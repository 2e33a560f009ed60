/*
 * Exposes a Qt window as the IControlWindow COM interface. At construction it walks the whole
 * QObject tree once and records each named menu, menu entry, toolbar, status bar or other widget
 * as a Control in depth-first order, so a control number is an index into controls_. Each Control
 * holds a QPointer, so an object destroyed since then still counts in the total but answers
 * E_INVALIDARG through live(). Names such as "base(n)" are split into a name and an array index.
 * Strings cross the interface as BSTRs, and the object deletes itself when Release brings its
 * count to zero.
 */
#include "WidgetControlWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QStatusBar>
#include <QToolBar>

namespace qdk::widgets {

namespace {

// Reads the BSTR by its stored length rather than up to a terminator, so embedded nulls are kept;
// a null BSTR has length 0 and gives an empty string.
QString textOf(BSTR text) { return QStringView(text, static_cast<qsizetype>(SysStringLen(text))).toString(); }

HRESULT answer(BSTR* out, const QString& text)
{
    // A null out pointer is refused before anything is allocated; by COM convention the caller
    // frees the BSTR it receives.
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool shownInMenu(const QAction& action)
{
    // An action counts as a menu entry only while some menu or menu bar holds it; one that sits
    // only on a toolbar is passed over.
    for (const QObject* each : action.associatedObjects())
        if (qobject_cast<const QMenu*>(each) || qobject_cast<const QMenuBar*>(each)) return true;
    return false;
}

// The kind of a control, or nothing for an object that is none (a toolbar's own button, a timer).
std::optional<ControlKind> kindOf(const QObject& object)
{
    if (qobject_cast<const QMenu*>(&object)) return ControlMenuEntry;
    if (const auto* action = qobject_cast<const QAction*>(&object))
        return shownInMenu(*action) ? std::optional(ControlMenuEntry) : std::nullopt;
    if (qobject_cast<const QToolBar*>(&object)) return ControlToolbar;
    if (qobject_cast<const QStatusBar*>(&object)) return ControlStatusBar;
    // Every other widget, including buttons and edits, becomes ControlOther. Non-widget objects
    // are not recorded, but collect still searches their children.
    if (object.isWidgetType()) return ControlOther;
    return std::nullopt;
}

// The widgets in a status bar, in the order they were put there.
QList<QWidget*> panelsOf(QStatusBar& bar)
{
    QList<QWidget*> panels;
    // Only direct children are taken, so widgets nested inside a panel are not counted; the size
    // grip is a child too but is not a panel.
    for (QWidget* each : bar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QSizeGrip*>(each)) panels.append(each);
    return panels;
}

}  // namespace

IControlWindow* WidgetControlWindow::create(QWidget& window) { return new WidgetControlWindow(window); }

WidgetControlWindow::WidgetControlWindow(QWidget& window) : name_(window.objectName())
{
    if (name_.isEmpty()) {
        name_ = QString::fromLatin1(window.metaObject()->className());
        // Without an object name the class name is used with any namespace prefix cut off, so
        // "app::MainWindow" gives "MainWindow"; a name with no colon stays whole because
        // lastIndexOf returns -1.
        name_ = name_.mid(name_.lastIndexOf(u':') + 1);
    }
    collect(window);
}

void WidgetControlWindow::collect(QObject& parent)
{
    // Matches a name that ends in a decimal number in parentheses: "mnuFile(3)" becomes name
    // "mnuFile" with index 3, while "Save(x)" does not match and keeps index -1.
    static const QRegularExpression element(QStringLiteral("^(.+)\\((\\d+)\\)$"));
    for (QObject* child : parent.children()) {
        const QString objectName = child->objectName();
        // Because continue comes before the recursive call, the children of a qt_ object are
        // skipped along with the object itself.
        if (objectName.startsWith(u"qt_")) continue;
        if (const auto kind = kindOf(*child); kind && !objectName.isEmpty()) {
            Control control{child, *kind, objectName, -1};
            bool fits = false;
            if (const auto match = element.match(objectName); match.hasMatch()) {
                // toInt fails for a number beyond int range, as in "a(99999999999)"; then the
                // whole text stays the name and the index stays -1.
                const int index = match.captured(2).toInt(&fits);
                if (fits) {
                    control.name = match.captured(1);
                    control.index = index;
                }
            }
            controls_.push_back(std::move(control));
        }
        // Recursion is depth-first, so a parent's control comes before its children's, and the
        // subtrees of unnamed objects are still searched.
        collect(*child);
    }
}

const WidgetControlWindow::Control* WidgetControlWindow::live(std::int32_t control) const
{
    if (control < 0 || static_cast<std::size_t>(control) >= controls_.size()) return nullptr;
    const Control& found = controls_[static_cast<std::size_t>(control)];
    // A dead control keeps its slot, so the numbers of the controls after it never shift.
    return found.object ? &found : nullptr;
}

QObject* WidgetControlWindow::object(std::int32_t control) const
{
    const Control* found = live(control);
    return found ? found->object.data() : nullptr;
}

HRESULT WidgetControlWindow::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    // Only IUnknown and IControlWindow are answered, both with the same pointer, and each success
    // adds a reference that the caller must release.
    if (iid == IID_IUnknown || iid == IID_IControlWindow) {
        *object = static_cast<IControlWindow*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WidgetControlWindow::AddRef() { return ++references_; }

ULONG WidgetControlWindow::Release()
{
    // The count is read into left before any deletion, because the member must not be touched once
    // the last Release has deleted the object.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT WidgetControlWindow::GetName(BSTR* name) { return answer(name, name_); }

HRESULT WidgetControlWindow::GetControlCount(std::int32_t* count)
{
    if (!count) return E_POINTER;
    *count = static_cast<std::int32_t>(controls_.size());
    return S_OK;
}

HRESULT WidgetControlWindow::GetControlKind(std::int32_t control, ControlKind* kind)
{
    if (!kind) return E_POINTER;
    const Control* found = live(control);
    if (!found) return E_INVALIDARG;
    *kind = found->kind;
    return S_OK;
}

HRESULT WidgetControlWindow::GetControlName(std::int32_t control, BSTR* name)
{
    const Control* found = live(control);
    if (!found) return E_INVALIDARG;
    return answer(name, found->name);
}

HRESULT WidgetControlWindow::GetControlIndex(std::int32_t control, std::int32_t* index)
{
    if (!index) return E_POINTER;
    const Control* found = live(control);
    if (!found) return E_INVALIDARG;
    *index = found->index;
    return S_OK;
}

HRESULT WidgetControlWindow::SetCaption(std::int32_t control, BSTR caption)
{
    QObject* target = object(control);
    // A dead or out-of-range number gives a null target, which fails both casts and returns
    // E_INVALIDARG. A menu takes the caption as its title and an action as its text; toolbars and
    // other widgets are refused.
    if (auto* menu = qobject_cast<QMenu*>(target)) menu->setTitle(textOf(caption));
    else if (auto* action = qobject_cast<QAction*>(target)) action->setText(textOf(caption));
    else return E_INVALIDARG;
    return S_OK;
}

HRESULT WidgetControlWindow::HasToolTip(std::int32_t control, VARIANT_BOOL* has)
{
    if (!has) return E_POINTER;
    QObject* target = object(control);
    if (!target) return E_INVALIDARG;
    *has = target->isWidgetType() && !qobject_cast<QMenu*>(target) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WidgetControlWindow::SetToolTip(std::int32_t control, BSTR tip)
{
    QObject* target = object(control);
    if (!target || !target->isWidgetType() || qobject_cast<QMenu*>(target)) return E_INVALIDARG;
    static_cast<QWidget*>(target)->setToolTip(textOf(tip));
    return S_OK;
}

HRESULT WidgetControlWindow::GetItemCount(std::int32_t control, std::int32_t* count)
{
    if (!count) return E_POINTER;
    QObject* target = object(control);
    if (!target) return E_INVALIDARG;
    *count = 0;
    // A live control of any other kind answers S_OK with zero items. A toolbar's count covers all
    // its actions, separators included.
    if (auto* toolbar = qobject_cast<QToolBar*>(target)) *count = static_cast<std::int32_t>(toolbar->actions().size());
    else if (auto* bar = qobject_cast<QStatusBar*>(target)) *count = static_cast<std::int32_t>(panelsOf(*bar).size());
    return S_OK;
}

HRESULT WidgetControlWindow::SetItemToolTip(std::int32_t control, std::int32_t item, BSTR tip)
{
    QObject* target = object(control);
    if (auto* toolbar = qobject_cast<QToolBar*>(target)) {
        const QList<QAction*> buttons = toolbar->actions();
        // Items are numbered from 1: item 1 is the first toolbar action or status bar panel, and 0
        // is refused.
        if (item < 1 || item > buttons.size()) return E_INVALIDARG;
        buttons[item - 1]->setToolTip(textOf(tip));
        return S_OK;
    }
    if (auto* bar = qobject_cast<QStatusBar*>(target)) {
        const QList<QWidget*> panels = panelsOf(*bar);
        if (item < 1 || item > panels.size()) return E_INVALIDARG;
        panels[item - 1]->setToolTip(textOf(tip));
        return S_OK;
    }
    return E_INVALIDARG;
}

}  // namespace qdk::widgets

// APIFuns's window helpers on real widgets of the offscreen platform.
#include "APIFuns.h"
#include "AutomationVariants.h"
#include "HandleRegistry.h"

#include <qdk_orv/com_ptr.h>
#include <qdk_orv/qt_window_message.h>
#include <qdk_orv/window_messages.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using orv::test::OwnedText;
using orv::test::i4Variant;
using orv::test::textOf;

// The API functions take a widget's native window id narrowed to 32 bits; winId also creates the
// native window when the widget has none yet.
std::int32_t handleOf(QWidget& widget) { return static_cast<std::int32_t>(widget.winId()); }

// One window message as the sink saw it, with both parameters already 32-bit numbers.
struct Received {
    std::int32_t message;
    std::int32_t wParam;
    std::int32_t lParam;
};

// A widget that keeps the window messages it is handed, handled or not as a test says.
class MessageSink : public QWidget {
public:
    std::vector<Received> received;
    bool handles = true;

protected:
    bool event(QEvent* event) override
    {
        // Only QdkWindowMessage events are recorded; all other events go to QWidget so the widget
        // still behaves normally.
        if (event->type() != QdkWindowMessage::kType) return QWidget::event(event);
        const auto* message = static_cast<QdkWindowMessage*>(event);
        received.push_back({message->message, message->wParam, message->lParam});
        // Returning false reports the message as unhandled; the drop test uses this to see an
        // unhandled drop released at once.
        return handles;
    }
};

class WindowHelpersTest : public ::testing::Test {
protected:
    qdk::ComPtr<_APIFuns> api = qdk::ComPtr<_APIFuns>::adopt(new qdk::apifuns::APIFuns());

    void txtOperate(QWidget& edit, std::u16string_view action)
    {
        OwnedText text(action);
        ASSERT_EQ(api->TxtOperate(handleOf(edit), &text.value), S_OK);
        // TxtOperate takes the action through a pointer; this checks that it only reads the text
        // and writes nothing back.
        EXPECT_EQ(textOf(text.value), action);  // only read
    }
    std::u16string dropFiles(std::int32_t drop)
    {
        BSTR path = nullptr;
        // DropFiles gives a null or empty text for an unknown or already used handle; textOf turns
        // both into the empty text.
        EXPECT_EQ(api->DropFiles(drop, &path), S_OK);
        const std::u16string result = textOf(path);
        SysFreeString(path);
        return result;
    }
    std::int32_t subMenu(std::int32_t menu, std::int32_t position)
    {
        // -7 is a sentinel, so a 0 result proves GetSubMenuHandle wrote it; position is passed by
        // pointer, so the helper works on its own copy.
        std::int32_t handle = -7;
        EXPECT_EQ(api->GetSubMenuHandle(menu, &position, &handle), S_OK);
        return handle;
    }
};

// The same edit commands on the three kinds of edit.
struct EditKind {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> text;
    std::function<QString(QWidget*)> selected;
    std::function<void(QWidget*, int, int)> select;
    std::function<void(QWidget*, const QString&)> type;
};

// QTextEdit and QPlainTextEdit, alike in what the tests use.
template <class Edit>
EditKind documentEdit(const char* name)
{
    return {name, [] { return new Edit(QStringLiteral("hello world")); },
            [](QWidget* w) { return static_cast<Edit*>(w)->toPlainText(); },
            [](QWidget* w) { return static_cast<Edit*>(w)->textCursor().selectedText(); },
            [](QWidget* w, int start, int length) {
                auto* edit = static_cast<Edit*>(w);
                QTextCursor cursor = edit->textCursor();
                cursor.setPosition(start);
                // The anchor stays at start while the cursor moves with KeepAnchor, so the
                // selection spans start to start + length.
                cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                edit->setTextCursor(cursor);
            },
            [](QWidget* w, const QString& s) { static_cast<Edit*>(w)->insertPlainText(s); }};
}

const EditKind kEditKinds[] = {
    {"QLineEdit", [] { return new QLineEdit(QStringLiteral("hello world")); },
     [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
     [](QWidget* w) { return static_cast<QLineEdit*>(w)->selectedText(); },
     [](QWidget* w, int start, int length) { static_cast<QLineEdit*>(w)->setSelection(start, length); },
     [](QWidget* w, const QString& s) { static_cast<QLineEdit*>(w)->insert(s); }},
    documentEdit<QTextEdit>("QTextEdit"),
    documentEdit<QPlainTextEdit>("QPlainTextEdit"),
};

TEST_F(WindowHelpersTest, TxtOperateActsOnTheSelectionOfEveryKindOfEdit)
{
    // Commands are trimmed and then matched with case: "  Copy  " copies, but "copy", a blank
    // command and an unknown one all do nothing.
    const struct {
        std::u16string_view action;
        const char* text;       // the edit's text afterwards, "world" being selected before
        const char* clipboard;  // the clipboard afterwards, "before" before
    } rows[] = {
        {u"  Copy  ", "hello world", "world"},
        {u"copy", "hello world", "before"},
        {u"Cut", "hello ", "world"},
        {u"Delete", "hello ", "before"},
        {u"Paste", "hello before", "before"},
        {u"SelectAll", "hello world", "before"},
        {u"   ", "hello world", "before"},
        {u"Bogus", "hello world", "before"},
    };
    for (const EditKind& kind : kEditKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(kind.name) + " " + QString::fromUtf16(row.action.data(), row.action.size()).toStdString());
            std::unique_ptr<QWidget> edit(kind.make());
            // Select 5 characters from position 6, which is "world" in "hello world".
            kind.select(edit.get(), 6, 5);
            // The clipboard is seeded so Paste has "before" to insert and a command that does
            // nothing visibly leaves it alone.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            txtOperate(*edit, row.action);
            EXPECT_EQ(kind.text(edit.get()), QString::fromLatin1(row.text));
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(row.clipboard));
            // SelectAll changes no text, so its effect can only be seen in the selection.
            if (row.action == u"SelectAll") {
                EXPECT_EQ(kind.selected(edit.get()), QStringLiteral("hello world"));
            }
        }
    }
}

TEST_F(WindowHelpersTest, RedoAfterUndoBringsTheEditBack)
{
    for (const EditKind& kind : kEditKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> edit(kind.make());
        // An empty selection at 11 puts the cursor at the end, so typing appends "!" and leaves
        // one step to undo.
        kind.select(edit.get(), 11, 0);
        kind.type(edit.get(), QStringLiteral("!"));
        txtOperate(*edit, u"Undo");
        EXPECT_EQ(kind.text(edit.get()), QStringLiteral("hello world"));
        txtOperate(*edit, u"Redo");
        EXPECT_EQ(kind.text(edit.get()), QStringLiteral("hello world!"));
    }
}

TEST_F(WindowHelpersTest, SendAndPostHandTheSecondParameterAsA32BitNumber)
{
    OwnedText twelve(u"12");
    OwnedText words(u"twelve");
    VARIANT empty;
    VariantInit(&empty);
    VARIANT text = i4Variant(0);
    // text starts as an I4 variant and is then turned into an empty VT_BSTR template; each row
    // copies it and lends its own string, which OwnedText frees after the loop.
    text.vt = VT_BSTR;
    // A text paramB is converted to a number: "12" arrives as 12, an empty variant as 0, and text
    // that is no number sends no message at all.
    const struct {
        const char* name;
        VARIANT paramB;
        std::optional<std::int32_t> arrives;
    } rows[] = {
        {"5", i4Variant(5), 5},
        {"-1", i4Variant(-1), -1},
        {"text 12", [&] { VARIANT v = text; v.bstrVal = twelve.value; return v; }(), 12},
        {"empty", empty, 0},
        {"text that is no number", [&] { VARIANT v = text; v.bstrVal = words.value; return v; }(), std::nullopt},
    };
    for (const bool post : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(post ? "PostMsg " : "SendMsg ") + row.name);
            MessageSink sink;
            const HRESULT hr = post ? api->PostMsg(handleOf(sink), 0x4321, 7, row.paramB)
                                    : api->SendMsg(handleOf(sink), 0x4321, 7, row.paramB);
            ASSERT_EQ(hr, S_OK);
            // Sent messages are handled before the call returns, posted ones once the loop runs.
            EXPECT_EQ(sink.received.size(), !post && row.arrives ? 1u : 0u);
            // Delivers the posted events now, so a posted message is counted like a sent one.
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(sink.received.size(), row.arrives ? 1u : 0u);
            if (row.arrives) {
                EXPECT_EQ(sink.received[0].message, 0x4321);
                EXPECT_EQ(sink.received[0].wParam, 7);
                EXPECT_EQ(sink.received[0].lParam, *row.arrives);
            }
        }
    }
}

TEST_F(WindowHelpersTest, AHandleThatNamesNothingDoesNothing)
{
    std::int32_t gone = 0;
    {
        // The sink is destroyed while its posted message is still queued, so afterwards its handle
        // names no window.
        MessageSink sink;
        gone = handleOf(sink);
        ASSERT_EQ(api->PostMsg(gone, 0x4321, 0, i4Variant(1)), S_OK);
    }
    QCoreApplication::sendPostedEvents();  // the posted message finds its window gone
    // 0, a handle whose window is gone and a made-up value each give S_OK, with out values set to
    // 0 or the empty text.
    for (const std::int32_t handle : {0, gone, static_cast<std::int32_t>(0x9abcdef0u)}) {
        EXPECT_EQ(api->SendMsg(handle, WM_COPY, 0, i4Variant(0)), S_OK);
        EXPECT_EQ(api->AddHScrollToListBox(handle, 300), S_OK);
        EXPECT_EQ(api->SetRadioMenu(handle, 0), S_OK);
        EXPECT_EQ(api->AcceptDragFiles(handle, 1), S_OK);
        EXPECT_EQ(api->SetTreeViewBgColor(handle, 0), S_OK);
        EXPECT_EQ(api->SetLVHeaderColor(handle, VARIANT_TRUE, 0, 0), S_OK);
        std::int32_t menu = -7;
        EXPECT_EQ(api->GetMenuHandle(handle, &menu), S_OK);
        EXPECT_EQ(menu, 0);
        EXPECT_EQ(subMenu(handle, 0), 0);
        EXPECT_EQ(dropFiles(handle), u"");
    }
}

TEST_F(WindowHelpersTest, OffTheApplicationsThreadNoWindowIsReached)
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    MessageSink sink;
    const std::int32_t sinkHandle = handleOf(sink);
    const std::int32_t windowHandle = handleOf(window);
    std::int32_t bar = -7;
    // Calls from another thread must neither deliver nor queue messages, and GetMenuHandle must
    // answer 0 even for a window that has a menu bar.
    std::thread([&] {
        api->SendMsg(sinkHandle, 0x4321, 0, i4Variant(1));
        api->PostMsg(sinkHandle, 0x4321, 0, i4Variant(1));
        api->GetMenuHandle(windowHandle, &bar);
    }).join();
    // Flushing here would deliver anything the thread had queued, so an empty sink shows nothing
    // was.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(sink.received.empty());
    EXPECT_EQ(bar, 0);
}

TEST_F(WindowHelpersTest, AListBoxScrollsSidewaysOverItsExtentAsItsSizeChanges)
{
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    list.resize(120, 100);
    list.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(api->AddHScrollToListBox(handleOf(list), 500), S_OK);
    // The given extent of 500 includes the visible width. With a viewport 100 wide, for example,
    // the maximum is 500 - 100 = 400.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    list.resize(220, 100);
    QCoreApplication::processEvents();
    // After the resize the maximum is worked out again against the new viewport width, so the
    // extent must be remembered.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    ASSERT_EQ(api->AddHScrollToListBox(handleOf(list), 0), S_OK);
    // An extent of 0 takes sideways scrolling away again.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
}

TEST_F(WindowHelpersTest, ColumnWidthsOfAListViewFitItsCellsOrItsHeader)
{
    QTreeWidget tree;
    const QAbstractItemView& view = tree;  // where the fitting width is public
    tree.setHeaderLabels({QStringLiteral("A rather long column title"), QStringLiteral("B")});
    new QTreeWidgetItem(&tree, {QStringLiteral("x"), QStringLiteral("a cell wider than its title")});
    // Otherwise the last column would stretch to fill the view, and its width could not be
    // compared.
    tree.header()->setStretchLastSection(false);
    tree.show();
    // LVSCW_AUTOSIZE fits a column to its cells, LVSCW_AUTOSIZE_USEHEADER to its header, and a
    // positive width is set as given. The last two rows expect the 77 left by the fourth row, so a
    // column out of range or a negative width changes nothing.
    const struct {
        std::int32_t column;
        std::int32_t width;
        std::function<int()> expected;
        int of;  // the column measured
    } rows[] = {
        {1, LVSCW_AUTOSIZE, [&] { return view.sizeHintForColumn(1); }, 1},
        {0, LVSCW_AUTOSIZE, [&] { return view.sizeHintForColumn(0); }, 0},
        {0, LVSCW_AUTOSIZE_USEHEADER, [&] { return tree.header()->sectionSizeHint(0); }, 0},
        {0, 77, [] { return 77; }, 0},
        {5, 90, [] { return 77; }, 0},  // no such column
        {0, -3, [] { return 77; }, 0},  // no width
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        ASSERT_EQ(api->SendMsg(handleOf(tree), LVM_SETCOLUMNWIDTH, row.column, i4Variant(row.width)), S_OK);
        EXPECT_EQ(tree.header()->sectionSize(row.of), row.expected());
    }
    // Column 0's title is longer than its only cell, so the two fitting modes really give
    // different widths.
    EXPECT_LT(view.sizeHintForColumn(0), tree.header()->sectionSizeHint(0));
}

TEST_F(WindowHelpersTest, RadioMarksMoveWithinOneMenuByPosition)
{
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    QAction* a = file->addAction(QStringLiteral("a"));
    QAction* b = file->addAction(QStringLiteral("b"));
    file->addSeparator();
    QAction* c = file->addAction(QStringLiteral("c"));
    QMenu* view = window.menuBar()->addMenu(QStringLiteral("View"));
    QAction* other = view->addAction(QStringLiteral("other"));
    other->setCheckable(true);
    other->setChecked(true);

    std::int32_t bar = 0;
    // GetMenuHandle hands out a nonzero handle for a window with a menu bar, and the same one each
    // time it is asked.
    ASSERT_EQ(api->GetMenuHandle(handleOf(window), &bar), S_OK);
    ASSERT_NE(bar, 0);
    std::int32_t again = 0;
    api->GetMenuHandle(handleOf(window), &again);
    EXPECT_EQ(again, bar);
    // Sub-menus are reached by position in the bar: 0 is File, 1 is View, and 2 is past the end,
    // which gives 0.
    const std::int32_t fileMenu = subMenu(bar, 0);
    ASSERT_NE(fileMenu, 0);
    EXPECT_NE(subMenu(bar, 1), fileMenu);
    EXPECT_EQ(subMenu(bar, 2), 0);
    EXPECT_EQ(subMenu(fileMenu, 0), 0);  // an entry with no menu of its own

    const auto marks = [&] { return std::vector<bool>{a->isChecked(), b->isChecked(), c->isChecked()}; };
    // Positions count every entry from 0, the separator included: a is 0, b is 1, the separator is
    // 2 and c is 3.
    ASSERT_EQ(api->SetRadioMenu(fileMenu, 3), S_OK);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    // The entries are put into an exclusive action group, which is why checking one unchecks the
    // others in the same menu.
    ASSERT_NE(c->actionGroup(), nullptr);
    EXPECT_TRUE(c->actionGroup()->isExclusive());  // drawn as a radio mark
    api->SetRadioMenu(fileMenu, 1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    for (const std::int32_t nowhere : {2, 4, -1}) {  // the separator, past the end
        api->SetRadioMenu(fileMenu, nowhere);
        EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    }
    // The View menu's checked entry stays checked, so the grouping reaches no further than the one
    // menu.
    EXPECT_TRUE(other->isChecked());  // another menu keeps its mark
    // The menu's own window id names it too, and a window that is no menu is not marked.
    api->SetRadioMenu(handleOf(*file), 0);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    // The main window's own handle is no menu, so its bar's first entry is not marked.
    api->SetRadioMenu(handleOf(window), 0);
    EXPECT_FALSE(window.menuBar()->actions()[0]->isChecked());

    delete file;
    // Once the menu is deleted, its old handle names nothing; the call still returns S_OK, and
    // position 0 of the bar no longer gives that handle.
    EXPECT_EQ(api->SetRadioMenu(fileMenu, 0), S_OK);  // names nothing now
    EXPECT_NE(subMenu(bar, 0), fileMenu);
}

TEST_F(WindowHelpersTest, AWindowWithoutAMenuBarHasNoneAndGetsNone)
{
    QMainWindow window;
    std::int32_t bar = -7;
    ASSERT_EQ(api->GetMenuHandle(handleOf(window), &bar), S_OK);
    EXPECT_EQ(bar, 0);
    // QMainWindow::menuBar() creates a bar when there is none, so a null menuWidget shows
    // GetMenuHandle did not make one.
    EXPECT_EQ(window.menuWidget(), nullptr);
}

TEST_F(WindowHelpersTest, FindWindowTitleFindsTopLevelWindowsShownOrNot)
{
    QWidget alpha;
    alpha.setWindowTitle(QStringLiteral("Alpha"));
    alpha.show();
    QWidget beta;
    beta.setWindowTitle(QStringLiteral("Beta"));
    QWidget child(&beta);
    child.setWindowTitle(QStringLiteral("Child"));
    const struct {
        std::u16string_view title;
        QWidget* window;
    } rows[] = {{u"Alpha", &alpha}, {u"Beta", &beta}, {u"beta", nullptr}, {u"Child", nullptr}, {u"", nullptr}};
    for (const auto& row : rows) {
        OwnedText title(row.title);
        std::int32_t found = -7;
        ASSERT_EQ(api->FindWindowTitle(title.value, &found), S_OK);
        EXPECT_EQ(found, row.window ? handleOf(*row.window) : 0);
    }
}

QMimeData* filesDragged(const QStringList& addresses)
{
    // One URL per address; the caller owns the returned data.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& address : addresses) urls.append(QUrl(address));
    data->setUrls(urls);
    return data;
}

// Drops `data` on the widget as a drag from another program would.
bool drop(QWidget& target, QMimeData& data)
{
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent only after the drag-enter was accepted, the same order Qt keeps in a real
    // drag.
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &dropped);
    return dropped.isAccepted();
}

TEST_F(WindowHelpersTest, DroppedFilesArriveAsAHandleThatGivesTheFirstFileOnce)
{
    MessageSink sink;
    ASSERT_FALSE(sink.acceptDrops());
    // AcceptDragFiles with 1 turns on acceptDrops; later, with 0, it turns it off again.
    ASSERT_EQ(api->AcceptDragFiles(handleOf(sink), 1), S_OK);
    EXPECT_TRUE(sink.acceptDrops());
    std::unique_ptr<QMimeData> three(filesDragged({QStringLiteral("file:///home/me/first file.txt"),
                                                   QStringLiteral("file:///home/me/second.txt"),
                                                   QStringLiteral("file:///tmp/third")}));
    ASSERT_TRUE(drop(sink, *three));
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].message, WM_DROPFILES);
    const std::int32_t handle = sink.received[0].wParam;
    EXPECT_EQ(dropFiles(handle), u"/home/me/first file.txt");
    EXPECT_EQ(dropFiles(handle), u"");  // released

    // Addresses that are no local files are not taken.
    std::unique_ptr<QMimeData> web(filesDragged({QStringLiteral("https://example.org/a.txt")}));
    // A web address is refused at drag-enter, so no message is sent.
    EXPECT_FALSE(drop(sink, *web));
    EXPECT_EQ(sink.received.size(), 1u);

    // A drop whose message nobody handles is released at once.
    sink.handles = false;
    // With handles false, event() returns false, and the drop's handle is already released by the
    // time it is read.
    ASSERT_TRUE(drop(sink, *three));
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(dropFiles(sink.received[1].wParam), u"");

    // Drops taken but never read are kept up to a limit, the oldest going first.
    sink.handles = true;
    // kPendingDrops + 1 unread drops push out the oldest one, received[2], while every later drop
    // can still be read.
    for (std::size_t i = 0; i <= qdk::widgets::HandleRegistry::kPendingDrops; ++i) ASSERT_TRUE(drop(sink, *three));
    EXPECT_EQ(dropFiles(sink.received[2].wParam), u"");
    for (std::size_t i = 3; i < sink.received.size(); ++i)
        EXPECT_EQ(dropFiles(sink.received[i].wParam), u"/home/me/first file.txt");
    // Back to the two earlier messages, so the last count check does not depend on the limit.
    sink.received.resize(2);

    ASSERT_EQ(api->AcceptDragFiles(handleOf(sink), 0), S_OK);
    EXPECT_FALSE(sink.acceptDrops());
    EXPECT_FALSE(drop(sink, *three));
    EXPECT_EQ(sink.received.size(), 2u);
}

// Renders the widget and reads one pixel, so the colour is checked as drawn and not only as set.
QRgb pixelAt(QWidget& widget, QPoint at) { return widget.grab().toImage().pixel(at); }

TEST_F(WindowHelpersTest, ATreeViewsBackgroundTakesTheColourAndGivesItBack)
{
    QTreeWidget tree;
    tree.resize(200, 150);
    tree.show();
    const QColor own = tree.palette().color(QPalette::Base);
    // A point near the viewport's bottom-right corner, where the empty tree shows only background.
    const QPoint empty(tree.viewport()->width() - 5, tree.viewport()->height() - 5);
    // Read as 0x00BBGGRR, the value gives red 0x99, green 0x66 and blue 0x33.
    ASSERT_EQ(api->SetTreeViewBgColor(handleOf(tree), 0x00336699), S_OK);  // 0x00BBGGRR
    EXPECT_EQ(tree.palette().color(QPalette::Base), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QColor(pixelAt(*tree.viewport(), empty)), QColor(0x99, 0x66, 0x33));
    // -1 gives back the palette colour the tree had before.
    api->SetTreeViewBgColor(handleOf(tree), -1);
    EXPECT_EQ(tree.palette().color(QPalette::Base), own);
}

TEST_F(WindowHelpersTest, OneListHeaderAtATimeIsDrawnInTheChosenColours)
{
    const QColor red(255, 0, 0);
    QTreeWidget first;
    first.setHeaderLabels({QStringLiteral("One"), QStringLiteral("Two")});
    // The header has its own style sheet, so the test can check that it returns when another list
    // takes the colours.
    first.header()->setStyleSheet(QStringLiteral("QHeaderView { font-weight: bold; }"));
    QTreeWidget second;
    second.setHeaderLabels({QStringLiteral("One")});
    for (QTreeWidget* tree : {&first, &second}) {
        tree->resize(300, 120);
        tree->show();
    }
    const auto background = [](QTreeWidget& tree) {
        // Samples near the lower right of the first section, where its background is drawn.
        return QColor(pixelAt(*tree.header(), QPoint(tree.header()->sectionSize(0) - 4, tree.header()->height() - 3)));
    };
    const QColor plain = background(second);
    ASSERT_NE(plain, red);

    // Both colours are 0x00BBGGRR: 0x000000FF is red for the background and 0x00FF0000 is blue for
    // the text.
    ASSERT_EQ(api->SetLVHeaderColor(handleOf(first), VARIANT_TRUE, 0x000000FF, 0x00FF0000), S_OK);
    EXPECT_EQ(background(first), red);
    const QImage drawn = first.header()->grab().toImage();
    bool blueText = false;
    // Searches the first section for any pure blue pixel, which shows the text colour was used.
    for (int y = 0; y < drawn.height() && !blueText; ++y)
        for (int x = 0; x < first.header()->sectionSize(0) && !blueText; ++x) blueText = drawn.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blueText);

    // The same list again changes its colours; another list takes the colours from the first.
    api->SetLVHeaderColor(handleOf(first), VARIANT_TRUE, 0x0000FF00, 0);
    EXPECT_EQ(background(first), QColor(0, 255, 0));
    api->SetLVHeaderColor(handleOf(second), VARIANT_TRUE, 0x000000FF, 0);
    // Moving the colours to second gives first its own style sheet back, so only one header is
    // coloured at a time.
    EXPECT_EQ(first.header()->styleSheet(), QStringLiteral("QHeaderView { font-weight: bold; }"));
    EXPECT_EQ(background(second), red);

    ASSERT_EQ(api->SetLVHeaderColor(handleOf(second), VARIANT_FALSE, 0, 0), S_OK);
    // VARIANT_FALSE takes the colours away, and second is drawn plain again with an empty style
    // sheet.
    EXPECT_EQ(background(second), plain);
    EXPECT_EQ(second.header()->styleSheet(), QString());
    EXPECT_EQ(api->SetLVHeaderColor(0, VARIANT_FALSE, 0, 0), S_OK);  // nothing installed
}

}  // namespace

// SetMenuCaption and SetTip on a Qt window through its handle, and the choice of their file.
#include "AutomationText.h"
#include "GenFuns.h"
#include "ProfileCaptions.h"
#include "ScratchDir.h"

#include <qdk_orv/com_ptr.h>
#include <qdk_orv/control_window.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace {

using orv::test::OwnedText;

// A window with one of each kind of control the files name.
class Window : public QMainWindow {
public:
    // The object names set here are the keys the profile files address; "menx(0)" and "menx(1)"
    // are named as elements of a set by their index.
    QMenu* menl = menuBar()->addMenu(QStringLiteral("&Logs"));
    QAction* menlm = entry("menlm", "&Manage");
    QAction* menlv = entry("menlv", "&View");
    QAction* separator = menl->addSeparator();
    QAction* zero = entry("menx(0)", "Zero");
    QAction* one = entry("menx(1)", "One");
    QToolBar* toolbar = addToolBar(QStringLiteral("Tools"));
    // first is added as an ordinary status bar widget and second as a permanent one, so the tips
    // test can tell which of them counts as panel 2.
    QLabel* first = new QLabel(statusBar());
    QLabel* second = new QLabel(statusBar());
    QLabel* element = new QLabel(this);
    QPushButton* button = new QPushButton(this);
    QLabel* unnamed = new QLabel(this);

    Window()
    {
        setObjectName(QStringLiteral("frmX"));
        menl->setObjectName(QStringLiteral("menl"));
        separator->setObjectName(QStringLiteral("menls"));
        toolbar->setObjectName(QStringLiteral("Toolbar1"));
        // Two toolbar buttons with an old tip, then a separator, so index 3 in a file reaches the
        // separator.
        for (const char* caption : {"One", "Two"}) toolbar->addAction(QString::fromLatin1(caption))->setToolTip(u"old"_qs);
        toolbar->addSeparator();
        toolbar->setToolTip(u"old"_qs);
        statusBar()->setObjectName(QStringLiteral("stb"));
        statusBar()->addWidget(first);
        statusBar()->addPermanentWidget(second);
        element->setObjectName(QStringLiteral("lbl(1)"));
        button->setObjectName(QStringLiteral("cmd"));
        // Every widget starts with the tip "old", so a test can tell a tip that was cleared
        // (empty) from one that was left alone.
        for (QWidget* each : std::initializer_list<QWidget*>{first, second, element, button, unnamed, statusBar()})
            each->setToolTip(u"old"_qs);
        menlm->setToolTip(u"old"_qs);
    }

    QAction* entry(const char* name, const char* caption)
    {
        QAction* action = menl->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    }
    // Buttons are counted from 1, and separators count too, so buttonTip(1) is the toolbar's first
    // action.
    QString buttonTip(int i) const { return toolbar->actions()[i - 1]->toolTip(); }
};

class ProfileCaptionsTest : public ::testing::Test {
protected:
    orv::test::ScratchDir dir;
    qdk::ComPtr<_GenFuns> genFuns = qdk::ComPtr<_GenFuns>::adopt(new qdk::genfuns::GenFuns());
    Window window;

    void setMenuCaption(const std::string& file)
    {
        // The window's native handle is wrapped in a dispatch object; that object is what GenFuns
        // is handed to find the Qt window.
        QdkWindowTarget target(static_cast<std::int32_t>(window.winId()));
        IDispatch* object = &target;
        OwnedText path(QString::fromStdString(file).toStdU16String());
        ASSERT_EQ(genFuns->SetMenuCaption(&object, path.value), S_OK);
        // SetMenuCaption takes the object through a pointer to a pointer, but it must leave that
        // pointer on the same target.
        EXPECT_EQ(object, &target);
    }
    void setTip(const std::string& file)
    {
        QdkWindowTarget target(static_cast<std::int32_t>(window.winId()));
        IDispatch* object = &target;
        OwnedText path(QString::fromStdString(file).toStdU16String());
        ASSERT_EQ(genFuns->SetTip(&object, path.value), S_OK);
    }
};

TEST_F(ProfileCaptionsTest, MenuEntriesWithATextInTheWindowsSectionTakeIt)
{
    // The [other] section must be ignored. The section [FRMX] still reaches the window named frmX,
    // so section names match without regard to case. menlm appears twice, and menls sets the
    // separator's text.
    setMenuCaption(dir.write("menus.ini",
                             "[other]\r\nmenlv=Other\r\n"
                             "[FRMX]\r\nmenlm=Manage Logs\r\nmenlv=\r\nmenx=Bare\r\nmenx(0)=Zeroth\r\nmenl=&Journal\r\n"
                             "menls=-\r\nmenlm=Second\r\n"));
    // The menu's own title comes from the key named after the menu, with its ampersand kept.
    EXPECT_EQ(window.menl->title(), u"&Journal"_qs);
    EXPECT_EQ(window.menlm->text(), u"Manage Logs"_qs);  // the first entry counts
    EXPECT_EQ(window.menlv->text(), u"&View"_qs);        // empty: unchanged
    EXPECT_EQ(window.zero->text(), u"Zeroth"_qs);        // an element by its index, 0 too
    EXPECT_EQ(window.one->text(), u"One"_qs);            // the bare name reaches no element
    EXPECT_EQ(window.separator->text(), u"-"_qs);
}

TEST_F(ProfileCaptionsTest, TipsComeFromTheFileAndAreClearedWhereItHasNone)
{
    // Keys are dotted paths: Toolbar1.Buttons(n) is the n-th toolbar action, stb.Panels(n) the
    // n-th status bar widget, and a bare name the widget itself. lbl=Bare reaches nothing because
    // the label is named lbl(1).
    setTip(dir.write("tips.ini",
                     "[frmX]\nToolbar1.Buttons(1)=First button\nToolbar1.Buttons(3)=Gap\nToolbar1=The bar\n"
                     "stb.Panels(2)=Second panel\nlbl(1)=Label one\nlbl=Bare\nmenlm=Menu tip\n"));
    EXPECT_EQ(window.buttonTip(1), u"First button"_qs);
    EXPECT_EQ(window.buttonTip(2), u"Two"_qs);  // no entry: cleared, so Qt shows the button's text
    EXPECT_EQ(window.buttonTip(3), u"Gap"_qs);   // separators count as buttons
    EXPECT_EQ(window.toolbar->toolTip(), u"The bar"_qs);
    // Panel 1 has no entry in the file, so its old tip is cleared rather than kept.
    EXPECT_EQ(window.first->toolTip(), QString());
    EXPECT_EQ(window.second->toolTip(), u"Second panel"_qs);
    // The status bar itself is named stb but has no plain stb key, so its tip is cleared as well.
    EXPECT_EQ(window.statusBar()->toolTip(), QString());
    EXPECT_EQ(window.element->toolTip(), u"Label one"_qs);
    // The button named cmd has no entry, so it loses its old tip.
    EXPECT_EQ(window.button->toolTip(), QString());
    EXPECT_EQ(window.menlm->toolTip(), u"old"_qs);    // menu entries have none of their own
    EXPECT_EQ(window.unnamed->toolTip(), u"old"_qs);  // nameless: passed over
}

TEST_F(ProfileCaptionsTest, WithoutAnyFileNothingChanges)
{
    // A missing file and an empty path both leave every caption and tip as it was. An existing
    // file without an entry, by contrast, clears tips.
    setMenuCaption((dir / "missing.ini").string());
    setTip((dir / "missing.ini").string());
    setTip("");
    EXPECT_EQ(window.menlm->text(), u"&Manage"_qs);
    EXPECT_EQ(window.buttonTip(1), u"old"_qs);
    EXPECT_EQ(window.button->toolTip(), u"old"_qs);
}

TEST_F(ProfileCaptionsTest, ATargetThatIsNoWindowIsPassedOver)
{
    const std::string file = dir.write("menus.ini", "[frmX]\nmenlm=Changed\n").string();
    OwnedText path(QString::fromStdString(file).toStdU16String());
    // Handle 0 names no window, and nullptr is no object at all; both must be accepted without an
    // error and without touching the window.
    QdkWindowTarget nothing(0);
    IDispatch* objects[] = {&nothing, nullptr};
    for (IDispatch* object : objects) {
        EXPECT_EQ(genFuns->SetMenuCaption(&object, path.value), S_OK);
        EXPECT_EQ(genFuns->SetTip(&object, path.value), S_OK);
    }
    // Even a null pointer in place of the object pointer gives S_OK.
    EXPECT_EQ(genFuns->SetMenuCaption(nullptr, path.value), S_OK);
    EXPECT_EQ(window.menlm->text(), u"&Manage"_qs);
}

TEST(ProfileFileChoice, TheNamedFileWhenItExistsElseTheOneBesideTheLibrary)
{
    orv::test::ScratchDir dir;
    const std::string named = dir.write("mine.ini", "").string();
    // library is a folder, passed as the folder the library sits in; menus.dll inside it is the
    // default file beside the library.
    const std::string library = (dir / "lib").string();
    const std::string beside = dir.write("lib/menus.dll", "").string();
    const std::string empty = (dir / "empty").string();
    std::filesystem::create_directory(empty);
    // In each row, the given path wins only if it is an existing file. Otherwise the folder joined
    // with the default name is taken if that file exists, and else there is no file (nullopt).
    const struct {
        std::string given;
        std::string folder;
        std::optional<std::string> chosen;
    } rows[] = {
        {named, library, named},
        {(dir / "missing.ini").string(), library, beside},
        {"", library, beside},
        {library, library, beside},  // a folder is no file
        {"", empty, std::nullopt},
        {(dir / "missing.ini").string(), "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given + " in " + row.folder);
        // The default file name menus.dll is looked up only in the folder argument, which is why
        // an empty folder gives nullopt even though a missing given path was named.
        EXPECT_EQ(qdk::genfuns::chooseProfileFile(row.given, row.folder, "menus.dll"), row.chosen);
    }
}

}  // namespace

// The main window's menus and tooltips replaced from profile files through the library.
#include "FakeClock.h"
#include "FakeMessageBoxes.h"
#include "ProgramObjects.h"
#include "ScratchDir.h"
#include "frmPubMain.h"

#include <qdk_orv/com_ptr.h>
#include <qdk_orv/control_window.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace {

using orv::viewing::frmPubMain;

// Members are initialised in declaration order, so the window is built last, after the library
// object, settings, clock and message boxes it is given. Logs go to a folder inside the scratch
// directory.
class CaptionsFromProfileTest : public ::testing::Test {
protected:
    orv::test::ScratchDir dir;
    orv::capture::test::FakeClock clock{{{2006, 2, 8}, 12, 0, 0}};
    orv::test::FakeMessageBoxes messages;
    orv::settings::DtfSettings settings = orv::settings::DtfSettings::defaults();
    qdk::ComPtr<_GenFuns> genFuns = orv::lifecycle::createLibraryObject<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    frmPubMain window{genFuns.get(), settings, dir / "logs", clock, messages, QLocale(QLocale::English, QLocale::UnitedStates)};

    // Calls `method` with the main window as its Target and `file` as its file.
    void apply(HRESULT (_GenFuns::*method)(IDispatch**, BSTR), const std::string& file)
    {
        // createLibraryObject can yield an empty pointer, and calling through it would crash.
        ASSERT_TRUE(genFuns);
        // The target wraps the window's native id and is passed by address as the library's Target
        // argument. It lives on the stack, so it is valid only for the duration of this call.
        QdkWindowTarget target(static_cast<std::int32_t>(window.winId()));
        IDispatch* object = &target;
        qdk::Bstr path(QString::fromStdString(file).toStdU16String());
        ASSERT_EQ((genFuns.get()->*method)(&object, path.get()), S_OK);
    }
    // The profile's one-based Buttons(n) maps to actions()[n - 1]. The count includes separator
    // actions, so Buttons(4) and Buttons(7) are the Options and Exit buttons of the seven-entry
    // toolbar.
    QString buttonTip(int i) const { return window.toolBar()->actions()[i - 1]->toolTip(); }
};

TEST_F(CaptionsFromProfileTest, MenusAndTooltipsOfTheMainWindowComeFromTheFiles)
{
    // The Detail View entry is not in the file, so its caption is saved first to prove it stays
    // unchanged.
    const QString detailCaption = window.command(QStringLiteral("menlv"))->text();
    // The INI section is named after the form, its keys are the menu entries' object names, and
    // lines end in CRLF.
    apply(&_GenFuns::SetMenuCaption,
          dir.write("menus.ini", "[frmPubMain]\r\nmenl=&Journal\r\nmenlm=&Open the Journal Folder\r\n"
                                 "menhc=&Look for a New Version\r\n")
              .string());
    EXPECT_EQ(window.logsMenu()->title(), u"&Journal"_qs);
    EXPECT_EQ(window.command(QStringLiteral("menlm"))->text(), u"&Open the Journal Folder"_qs);
    EXPECT_EQ(window.checkLatestVersionCommand()->text(), u"&Look for a New Version"_qs);
    EXPECT_EQ(window.command(QStringLiteral("menlv"))->text(), detailCaption);
    EXPECT_EQ(window.toolsMenu()->title(), u"&Tools"_qs);

    apply(&_GenFuns::SetTip,
          dir.write("tips.ini", "[frmPubMain]\r\nToolbar1.Buttons(1)=Opens the journal folder.\r\n"
                                "Toolbar1.Buttons(4)=Chooses how dates look.\r\nToolbar1.Buttons(7)=Ends Orvane.\r\n"
                                "cmbProgress=Looking for a new version.\r\nstb.Panels(1)=Records shown.\r\n"
                                "stb.Panels(4)=Orvane's version.\r\nlsvToday=Today's records.\r\n")
              .string());
    EXPECT_EQ(buttonTip(1), u"Opens the journal folder."_qs);
    EXPECT_EQ(buttonTip(4), u"Chooses how dates look."_qs);
    EXPECT_EQ(buttonTip(7), u"Ends Orvane."_qs);
    // When a button's tip is cleared, QAction reports its text as the tooltip.
    EXPECT_EQ(buttonTip(2), window.toolBar()->actions()[1]->text());  // not listed: cleared
    EXPECT_EQ(window.versionBanner()->toolTip(), u"Looking for a new version."_qs);
    EXPECT_EQ(window.statusPanel(1)->toolTip(), u"Records shown."_qs);
    // Panel 2 and the history list are not in the file, so their tooltips stay empty.
    EXPECT_EQ(window.statusPanel(2)->toolTip(), QString());
    EXPECT_EQ(window.statusPanel(4)->toolTip(), u"Orvane's version."_qs);
    EXPECT_EQ(window.todayList()->toolTip(), u"Today's records."_qs);
    EXPECT_EQ(window.historyList()->toolTip(), QString());
}

}  // namespace

/*
 * Drives the main window over daily log files in a scratch folder, with a fake clock fixed at noon
 * on 2006-02-08, fake message boxes and US English formatting. It covers the Today and History
 * lists, the row-count panel, green striping, date-range correction and batched display of newly
 * stored records. It also covers the detail dialog, layout margins, menu and toolbar dispatch, the
 * filter, export and the row commands. Modal dialogs are driven from a zero-delay timer queued
 * before the call that blocks, and a second window built from the same files serves as the
 * reference for a reload.
 */
#include "DailyLogWriter.h"
#include "FakeClock.h"
#include "FakeMessageBoxes.h"
#include "LogPaths.h"
#include "PosixLogFileSystem.h"
#include "ProgramObjects.h"
#include "PythonCsv.h"
#include "ScratchDir.h"
#include "frmPubDetail.h"
#include "frmPubMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

using orv::capture::LocalDate;
using orv::capture::LocalDateTime;
using orv::capture::LogPaths;
using orv::lifecycle::MessageIcon;
using orv::viewing::frmPubMain;
using orv::viewing::LogListView;
using orv::viewing::RecordListModel;
using orv::viewing::SortDirection;

const LocalDateTime kNoon{{2006, 2, 8}, 12, 0, 0};

// Seconds are split into minutes and seconds after 10:00, so second 75 gives 10:01:15. The name
// becomes the original name, and the new name stays empty.
std::string line(const LocalDate& day, int second, const std::string& name)
{
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d 10:%02d:%02d", day.year, day.month, day.day, second / 60,
                  second % 60);
    return std::string(time) + "\tFile\tCreated\t/home/me/\t" + name + "\t\r\n";
}

// Collects the texts of column c in display order, which reflects the current sort and filter.
std::vector<std::string> column(const LogListView* list, int c)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list->records()->rowCount(); ++row)
        texts.push_back(list->records()->cellText(row, c).toStdString());
    return texts;
}

std::vector<int> greenRows(const LogListView* list)
{
    std::vector<int> rows;
    const RecordListModel* model = list->records();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->data(model->index(row, 0), RecordListModel::GreenRole).toBool()) rows.push_back(row);
    return rows;
}

// makeWindow is called from a member initialiser declared after everything it uses. The same
// function builds a second window that reads the same folder.
class MainWindowTest : public ::testing::Test {
protected:
    orv::test::ScratchDir dir;
    std::filesystem::path logs = dir / "logs";
    orv::capture::test::FakeClock clock{kNoon};
    orv::test::FakeMessageBoxes messages;
    orv::settings::DtfSettings settings = orv::settings::DtfSettings::defaults();
    qdk::ComPtr<_GenFuns> genFuns = orv::lifecycle::createLibraryObject<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    std::unique_ptr<frmPubMain> window = makeWindow();

    std::unique_ptr<frmPubMain> makeWindow()
    {
        return std::make_unique<frmPubMain>(genFuns.get(), settings, logs, clock, messages,
                                            QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A day's file with `count` records, one a second from 10:00:00, named "<day>-<n>".
    void writeDay(const LocalDate& day, int count)
    {
        std::string bytes;
        for (int n = 0; n < count; ++n) bytes += line(day, n, std::to_string(day.day) + "-" + std::to_string(n));
        // dir.write takes a name relative to the scratch folder, while LogPaths decides where a
        // day's file lives under the logs folder.
        dir.write(LogPaths::dailyFile(logs, day).lexically_relative(dir.path()).string(), bytes);
    }

    QString rowsPanel() const { return window->statusPanel(1)->text(); }
};

TEST_F(MainWindowTest, StartsWithTodaysRecordsNewestFirstColouredAndCounted)
{
    // Only today's 14 records are listed, newest first, so the top row is 8-13. Every sixth row is
    // green, giving rows 0, 6 and 12.
    writeDay({2006, 2, 8}, 14);
    writeDay({2006, 2, 7}, 3);
    window->loadTodayFile();
    EXPECT_EQ(window->visibleList(), window->todayList());
    EXPECT_TRUE(window->todayOption()->isChecked());
    EXPECT_FALSE(window->fromPicker()->isEnabled());
    EXPECT_EQ(window->todayList()->records()->rowCount(), 14);
    EXPECT_EQ(column(window->todayList(), 4).front(), "8-13");
    EXPECT_EQ(greenRows(window->todayList()), (std::vector<int>{0, 6, 12}));
    EXPECT_EQ(rowsPanel(), u" Rows: 14 "_qs);
    EXPECT_EQ(window->windowTitle(), u"Orvane"_qs);
    EXPECT_EQ(window->statusPanel(1)->toolTip(), u"Rows total."_qs);
    EXPECT_EQ(window->todayList()->toolTip(), u"Today Logs Listing."_qs);
    EXPECT_EQ(window->todayList()->records()->headerData(0, Qt::Horizontal).toString(), u"Time"_qs);
    // The first column's header differs between the lists: "Time" for Today and "Date And Time"
    // for History.
    EXPECT_EQ(window->historyList()->records()->headerData(0, Qt::Horizontal).toString(), u"Date And Time"_qs);
}

TEST_F(MainWindowTest, TheHistoryRangeLoadsItsDaysOrCorrectsItsDates)
{
    writeDay({2006, 1, 31}, 2);
    writeDay({2006, 2, 1}, 5);
    writeDay({2006, 2, 7}, 4);
    const QDate yesterday(2006, 2, 7);
    struct Row {
        const char* name;
        QDate from, to;
        const char* message;  // nullptr: none
        QDate fromAfter, toAfter;
        int rows;
    };
    // A rows value of -1 is never checked, because the message cases keep the earlier list.
    // January 30 to February 3 finds January 31 (2) and February 1 (5), which gives 7 rows. An end
    // date of today or later is set back to yesterday. A start after the end is set to the end.
    const Row rows[] = {
        {"one day", yesterday, yesterday, nullptr, yesterday, yesterday, 4},
        {"across a month", QDate(2006, 1, 30), QDate(2006, 2, 3), nullptr, QDate(2006, 1, 30), QDate(2006, 2, 3), 7},
        {"days without files", QDate(2006, 2, 2), QDate(2006, 2, 6), nullptr, QDate(2006, 2, 2), QDate(2006, 2, 6), 0},
        {"ending today", QDate(2006, 2, 1), QDate(2006, 2, 8), "The end date cannot be later than yesterday.",
         QDate(2006, 2, 1), yesterday, -1},
        {"ending later", QDate(2006, 2, 1), QDate(2007, 1, 1), "The end date cannot be later than yesterday.",
         QDate(2006, 2, 1), yesterday, -1},
        {"starting after its end", QDate(2006, 2, 5), QDate(2006, 2, 1),
         "The start date cannot be later than the end date.", QDate(2006, 2, 1), QDate(2006, 2, 1), -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list before holds yesterday's four records.
        window->setHistoryDates(yesterday, yesterday);
        window->chooseHistoryView();
        ASSERT_EQ(window->historyList()->records()->rowCount(), 4);
        messages.shown.clear();

        // Only the end date is changed through the picker, followed by Enter, the way a user
        // commits it; that is what triggers the range check.
        window->setHistoryDates(row.from, row.from);
        // As the user changes it: a new date, then Enter.
        window->toPicker()->setDate(row.to);
        QTest::keyClick(window->toPicker(), Qt::Key_Return);
        EXPECT_EQ(window->fromPicker()->date(), row.fromAfter);
        EXPECT_EQ(window->toPicker()->date(), row.toAfter);
        if (row.message) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text.toStdString(), row.message);
            EXPECT_EQ(messages.shown[0].caption, u"Orvane"_qs);
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
            EXPECT_EQ(window->historyList()->records()->rowCount(), 4);  // kept
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(window->visibleList(), window->historyList());
            EXPECT_EQ(window->historyList()->records()->rowCount(), row.rows);
            EXPECT_EQ(rowsPanel(), QStringLiteral(" Rows: %1 ").arg(row.rows));
        }
    }
    // Newest first across the month's end, every sixth green.
    window->setHistoryDates(QDate(2006, 1, 1), QDate(2006, 2, 7));
    window->chooseHistoryView();
    EXPECT_EQ(column(window->historyList(), 4),
              (std::vector<std::string>{"7-3", "7-2", "7-1", "7-0", "1-4", "1-3", "1-2", "1-1", "1-0", "31-1", "31-0"}));
    EXPECT_EQ(greenRows(window->historyList()), (std::vector<int>{0, 6}));

    // There is no file for today, so Today shows 0 rows, and the date pickers are disabled.
    window->chooseTodayView();
    EXPECT_EQ(window->visibleList(), window->todayList());
    EXPECT_FALSE(window->toPicker()->isEnabled());
    EXPECT_EQ(rowsPanel(), u" Rows: 0 "_qs);
}

TEST_F(MainWindowTest, StoredRecordsAreShownTogetherAsAReloadWouldShowThem)
{
    writeDay({2006, 2, 8}, 5);
    window->loadTodayFile();
    orv::capture::PosixLogFileSystem files;
    orv::capture::DailyLogWriter writer(logs, clock, files);
    QObject::connect(&writer, &orv::capture::DailyLogWriter::recordStored, window.get(), &frmPubMain::recordStored);

    window->setHistoryDates(QDate(2006, 2, 7), QDate(2006, 2, 7));
    window->chooseHistoryView();
    // The Today list is sorted by column 3 while History stays in front. The stored records must
    // still match a reload.
    window->todayList()->records()->sortByHeaderClick(3);
    for (int n = 0; n < 20; ++n) {
        // The clock moves forward one second only on every third write, so several records share a
        // second. The actions alternate between Created and Renamed.
        clock.advance(std::chrono::seconds(n % 3 == 0 ? 1 : 0));
        writer.write({"File", n % 2 ? "Renamed" : "Created", "/home/me/", "burst-" + std::to_string(n), "renamed"});
    }
    // Not one update per record: they are shown together, a moment later.
    EXPECT_TRUE(window->hasPendingRecords());
    EXPECT_EQ(window->todayList()->records()->rowCount(), 5);
    // The test calls the batched update itself instead of waiting for it.
    window->showStoredRecords();
    EXPECT_FALSE(window->hasPendingRecords());

    // The History range stays in front with its own row count while the Today list follows.
    EXPECT_EQ(window->visibleList(), window->historyList());
    EXPECT_TRUE(window->historyOption()->isChecked());
    EXPECT_EQ(rowsPanel(), u" Rows: 0 "_qs);  // the day before has no file
    // A fresh window that loads the same file is the reference. The live Today list, now holding 5
    // + 20 = 25 records, must match it cell for cell and stripe for stripe.
    const auto reloaded = makeWindow();
    reloaded->loadTodayFile();
    EXPECT_EQ(window->todayList()->records()->rowCount(), 25);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(column(window->todayList(), c), column(reloaded->todayList(), c));
    EXPECT_EQ(greenRows(window->todayList()), greenRows(reloaded->todayList()));
    window->chooseTodayView();
    EXPECT_EQ(rowsPanel(), u" Rows: 25 "_qs);

    // Past midnight the Today list is the new day's.
    clock.set({{2006, 2, 9}, 0, 0, 1});
    writer.write({"Folder", "Created", "/home/me/", "tomorrow", ""});
    window->showStoredRecords();
    EXPECT_EQ(column(window->todayList(), 4), std::vector<std::string>{"tomorrow"});
}

TEST_F(MainWindowTest, ATodayFileThatCannotBeReadGivesNoRowsAndDoesNotWait)
{
    writeDay({2006, 2, 8}, 5);
    window->loadTodayFile();
    const auto file = LogPaths::dailyFile(logs, {2006, 2, 8});
    std::filesystem::remove(file);
    // Today's file is replaced by a FIFO after loading. Opening it for reading would wait for a
    // writer, so the update must give up with 0 rows.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    window->showStoredRecords();
    EXPECT_EQ(window->todayList()->records()->rowCount(), 0);
    EXPECT_EQ(rowsPanel(), u" Rows: 0 "_qs);
}

TEST_F(MainWindowTest, AnEmptyListSaysSoOnDoubleClickEnterAndTheDetailViewCommand)
{
    window->show();
    LogListView* list = window->todayList();
    // Double-click, Enter and the menu command each show the same information box, and no dialog
    // may be left open.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(list, Qt::Key_Return);
    window->detailViewCommand();
    ASSERT_EQ(messages.shown.size(), 3u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.text, u"No available data for display."_qs);
        EXPECT_EQ(shown.icon, MessageIcon::Information);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, TheDetailViewShowsTheSelectedRowAndMovesTheListsSelection)
{
    writeDay({2006, 2, 8}, 6);
    window->loadTodayFile();
    window->show();
    LogListView* list = window->todayList();
    list->selectRow(2);
    std::vector<QString> shown;
    // The dialog is modal and blocks inside the key press, so the check is queued before the key
    // press. Row 2 of six rows listed newest first is 8-3 at 10:00:03. Next moves the list's
    // selection to row 3.
    QTimer::singleShot(0, [&] {
        auto* detail = qobject_cast<orv::settings::frmPubDetail*>(QApplication::activeModalWidget());
        ASSERT_NE(detail, nullptr);
        for (int n = 0; n < 6; ++n) shown.push_back(detail->field(n)->text());
        detail->press(orv::settings::frmPubDetail::Next);
        detail->press(orv::settings::frmPubDetail::Close);
    });
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(shown, (std::vector<QString>{u"Feb 08 2006 10:00:03"_qs, u"File"_qs, u"Created"_qs, u"/home/me/"_qs,
                                           u"8-3"_qs, u""_qs}));
    EXPECT_EQ(list->selectedRow(), 3);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, ANewFormatReRendersTheListInFrontOnly)
{
    writeDay({2006, 2, 8}, 1);
    writeDay({2006, 2, 7}, 1);
    window->loadTodayFile();
    window->setHistoryDates(QDate(2006, 2, 7), QDate(2006, 2, 7));
    window->chooseHistoryView();
    window->historyList()->records()->sortByHeaderClick(4);

    // The new format re-renders only the list in front, History, and keeps its sort on column 4.
    // Today keeps the old format until its next update.
    settings[orv::settings::DtfSlot::Sequence] = u"Year Month Day"_qs;
    settings[orv::settings::DtfSlot::Separator] = u"-"_qs;
    settings[orv::settings::DtfSlot::Month] = u"MM"_qs;
    window->upsRefreshDisplayFormat();
    EXPECT_EQ(column(window->historyList(), 0), std::vector<std::string>{"2006-02-07 10:00:00"});
    EXPECT_EQ(window->historyList()->records()->sortColumn(), 4);  // not sorted again
    EXPECT_EQ(column(window->todayList(), 0), std::vector<std::string>{"Feb 08 2006 10:00:00"});
    window->showStoredRecords();
    EXPECT_EQ(column(window->todayList(), 0), std::vector<std::string>{"2006-02-08 10:00:00"});
}

TEST_F(MainWindowTest, TheListsFillTheWindowWithTheirMarginsAndNeverShrinkBelowNothing)
{
    window->show();
    // Twips are 1/1440 inch. At 96 dpi, 90 twips is 6 px, 1635 is 109 px, 180 is 12 px and 1725 is
    // 115 px.
    const auto px = [&](int twips) { return qRound(twips * window->logicalDpiX() / 1440.0); };
    QWidget* client = window->centralWidget();
    QWidget* lists = window->todayList()->parentWidget();
    window->resize(900, 600);
    QApplication::processEvents();
    // The lists are inset 90 twips on the left, right and bottom, and 1635 twips from the top of
    // the client area.
    EXPECT_EQ(lists->geometry(), QRect(px(90), px(1635), client->width() - px(180), client->height() - px(1725)));
    const QSize before = lists->size();
    window->resize(100, 60);
    QApplication::processEvents();
    // At 100 by 60 the client area is smaller than the margins, and the test expects the height to
    // stay as it was rather than shrink further.
    EXPECT_EQ(lists->size().height(), before.height());
    window->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(lists->geometry(), QRect(px(90), px(1635), client->width() - px(180), client->height() - px(1725)));
    window->setHistoryDates(QDate(2006, 2, 7), QDate(2006, 2, 7));
    window->chooseHistoryView();
    EXPECT_EQ(window->historyList()->geometry(), window->todayList()->geometry());
}

TEST_F(MainWindowTest, HeaderClicksAndTheRightButtonReachTheList)
{
    writeDay({2006, 2, 8}, 3);
    window->loadTodayFile();
    window->show();
    LogListView* list = window->todayList();
    QHeaderView* header = list->header();
    // The click lands 5 px inside column 3's header section. The first click sorts ascending, and
    // the header's indicator must agree.
    const QPoint path(header->sectionViewportPosition(3) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, path);
    EXPECT_EQ(list->records()->sortColumn(), 3);
    EXPECT_EQ(list->records()->sortDirection(), SortDirection::Ascending);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    QSignalSpy released(window.get(), &frmPubMain::listRightButtonReleased);
    // The release is reported in global coordinates and pops up the Logs menu. The menu is hidden
    // afterwards so it does not stay open.
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_EQ(released.size(), 1);
    EXPECT_EQ(released[0][0].toPoint(), list->viewport()->mapToGlobal(QPoint(10, 10)));
    // And the Logs menu pops up there.
    EXPECT_TRUE(window->logsMenu()->isVisible());
    window->logsMenu()->hide();
}

// The names of a menu's entries in order, separators included.
std::vector<std::string> entriesOf(const QMenu* menu)
{
    std::vector<std::string> names;
    for (const QAction* action : menu->actions()) names.push_back(action->objectName().toStdString());
    return names;
}

TEST_F(MainWindowTest, EveryMenuEntryHasItsCaptionShortcutAndCommand)
{
    using orv::settings::WebPage;
    // Object names are listed in menu order, including the entries that are separators.
    EXPECT_EQ(entriesOf(window->logsMenu()),
              (std::vector<std::string>{"menlm", "menlv", "menlo", "menlp", "menle", "menlsc", "menlt", "menlh", "menlsd", "menlx"}));
    EXPECT_EQ(entriesOf(window->toolsMenu()), (std::vector<std::string>{"mento", "mentsa", "mentm", "mentd"}));
    EXPECT_EQ(entriesOf(window->helpMenu()),
              (std::vector<std::string>{"menhh", "menho", "menhe", "menhsa", "menhr", "menhc", "menhsb", "menhf", "menht",
                                        "menhsc", "menha"}));

    QSignalSpy manage(window.get(), &frmPubMain::manageLogFilesRequested);
    QSignalSpy options(window.get(), &frmPubMain::optionsRequested);
    QSignalSpy mapDrive(window.get(), &frmPubMain::mapNetworkDriveRequested);
    QSignalSpy disconnectDrive(window.get(), &frmPubMain::disconnectNetworkDriveRequested);
    QSignalSpy pages(window.get(), &frmPubMain::webPageRequested);
    QSignalSpy check(window.get(), &frmPubMain::checkLatestVersionRequested);
    QSignalSpy about(window.get(), &frmPubMain::aboutRequested);
    // True only when exactly one page request was made and it was this page. takeFirst empties the
    // spy for the next entry.
    const auto pageAsked = [&](WebPage page) { return pages.size() == 1 && pages.takeFirst()[0].value<WebPage>() == page; };
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        std::function<bool()> done;
    } entries[] = {
        {"menlm", "&Manage Log Files", QKeySequence("Ctrl+M"), [&] { return manage.size() == 1; }},
        {"menlv", "Detail &View...", QKeySequence("Ctrl+D"),
         [&] { return messages.shown.size() == 1 && messages.shown[0].text == u"No available data for display."_qs; }},
        {"menlh", "View &History", QKeySequence("Ctrl+H"), [&] { return window->visibleList() == window->historyList(); }},
        {"menlt", "View &Today", QKeySequence("Ctrl+T"), [&] { return window->visibleList() == window->todayList(); }},
        {"mento", "&Options...", {}, [&] { return options.size() == 1; }},
        {"mentm", "&Map Network Drive...", {}, [&] { return mapDrive.size() == 1; }},
        {"mentd", "&Disconnect Network Drive...", {}, [&] { return disconnectDrive.size() == 1; }},
        {"menhh", "Product &Homepage", QKeySequence("F1"), [&] { return pageAsked(WebPage::Product); }},
        {"menho", "C&ompany Homepage", {}, [&] { return pageAsked(WebPage::Company); }},
        {"menhe", "Request &Support", {}, [&] { return pageAsked(WebPage::Support); }},
        {"menhr", "&Recommend to Friends", {}, [&] { return pageAsked(WebPage::Recommend); }},
        {"menhc", "&Check Latest Version", {}, [&] { return check.size() == 1; }},
        {"menhf", "Find Us on &Facebook", {}, [&] { return pageAsked(WebPage::SocialNetwork1); }},
        {"menht", "Find Us on &Twitter", {}, [&] { return pageAsked(WebPage::SocialNetwork2); }},
        {"menha", "&About Orvane", {}, [&] { return about.size() == 1; }},
    };
    // A valid History range lets View History switch lists. Waiting for the window to be exposed
    // lets the simulated shortcuts reach it.
    window->setHistoryDates(QDate(2006, 2, 7), QDate(2006, 2, 7));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        QAction* action = window->command(QString::fromLatin1(entry.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), entry.caption);
        EXPECT_EQ(action->shortcut(), entry.shortcut);
        // By its shortcut where it has one, as the user presses it in the window.
        if (entry.shortcut.isEmpty()) action->trigger();
        else QTest::keySequence(window.get(), entry.shortcut);
        EXPECT_TRUE(entry.done());
    }
    window->command(QStringLiteral("menlx"))->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, TheToolbarDispatchesByCaptionAndThePanelsByPlace)
{
    QSignalSpy manage(window.get(), &frmPubMain::manageLogFilesRequested);
    QSignalSpy options(window.get(), &frmPubMain::optionsRequested);
    QSignalSpy pages(window.get(), &frmPubMain::webPageRequested);
    QSignalSpy about(window.get(), &frmPubMain::aboutRequested);
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {"Manage", "Manage Log Files", "Manages log files in the file manager <Ctrl+M>."},
        {"Detail", "Detail View", "Views the logs one by one <Ctrl+D>."},
        {"Options", "Options", "Displays and sets ORV options."},
        {"Help", "Homepage", "Visits ORV homepage to get news <F1>."},
        {"Exit", "Exit", "Exits Orvane <Alt + F4>."},
    };
    std::vector<std::string> shown;
    // Separators are recorded as "-", so the expected list also fixes where they sit.
    for (const QAction* action : window->toolBar()->actions())
        shown.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Manage", "Detail", "-", "Options", "-", "Help", "Exit"}));
    for (const auto& button : buttons) {
        QAction* action = window->command(QString::fromLatin1(button.key));
        EXPECT_EQ(action->text().toStdString(), button.caption);
        EXPECT_EQ(action->toolTip().toStdString(), button.tip);
        EXPECT_FALSE(action->icon().isNull()) << button.key;
    }
    window->show();
    window->command(QStringLiteral("Manage"))->trigger();
    window->command(QStringLiteral("Detail"))->trigger();
    window->command(QStringLiteral("Options"))->trigger();
    window->command(QStringLiteral("Help"))->trigger();
    EXPECT_EQ(manage.size(), 1);
    EXPECT_EQ(messages.shown.size(), 1u);  // no data for the Detail View
    EXPECT_EQ(options.size(), 1);
    EXPECT_EQ(pages.size(), 1);
    // The caption decides, whichever button carries it.
    window->command(QStringLiteral("Help"))->setText(QStringLiteral("Options"));
    window->command(QStringLiteral("Help"))->trigger();
    EXPECT_EQ(options.size(), 2);
    window->command(QStringLiteral("Exit"))->trigger();
    EXPECT_FALSE(window->isVisible());

    // Only the fourth status panel asks for the About box.
    QTest::mouseClick(window->statusPanel(1), Qt::LeftButton);
    EXPECT_EQ(about.size(), 0);
    QTest::mouseClick(window->statusPanel(4), Qt::LeftButton);
    EXPECT_EQ(about.size(), 1);
}

TEST_F(MainWindowTest, WebCommandsWithoutAPageAreDisabledAndSaySo)
{
    // With no host, every command for the product and company pages is disabled and its tooltip
    // says there is no web page. The social address given keeps menhf enabled.
    window->offerWebPages(orv::settings::WebAddresses({}, u"https://social.example/orvane"_qs));
    for (const char* name : {"menhh", "menho", "menhe", "menhr", "menht", "Help"}) {
        EXPECT_FALSE(window->command(QString::fromLatin1(name))->isEnabled()) << name;
        EXPECT_TRUE(window->command(QString::fromLatin1(name))->toolTip().contains(u"no web page"_qs)) << name;
    }
    EXPECT_TRUE(window->command(QStringLiteral("menhf"))->isEnabled());
    window->offerWebPages(orv::settings::WebAddresses(u"www.example.org"_qs));
    EXPECT_TRUE(window->command(QStringLiteral("menhh"))->isEnabled());
}

class FakeFolderOpener final : public orv::viewing::FolderOpener {
public:
    // Records each item with its folder and always reports success.
    bool showItem(const std::filesystem::path& item, const std::filesystem::path& folder) override
    {
        shown.emplace_back(item, folder);
        return true;
    }
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> shown;
};

TEST_F(MainWindowTest, TheFilterNarrowsTheListAMomentAfterTypingAndEscShowsEveryRowAgain)
{
    writeDay({2006, 2, 8}, 14);
    writeDay({2006, 2, 7}, 14);
    window->loadTodayFile();
    window->show();
    QApplication::setActiveWindow(window.get());
    LogListView* list = window->todayList();
    // Ctrl+F must reach the filter field from anywhere in the window, which needs the window to be
    // active.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window->filterField()->hasFocus());

    QTest::keyClicks(window->filterField(), "8-1");
    // Typing only schedules the filter, and the list keeps its 14 rows until the timer fires.
    // "8-1" matches 8-1 and 8-10 to 8-13, giving " Rows: 5 of 14 ". The stripes are counted over
    // the rows shown, so only row 0 is green.
    EXPECT_TRUE(window->filterPending());
    EXPECT_EQ(list->records()->rowCount(), 14);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->filterPending(); }));
    EXPECT_EQ(column(list, 4), (std::vector<std::string>{"8-13", "8-12", "8-11", "8-10", "8-1"}));
    EXPECT_EQ(rowsPanel(), u" Rows: 5 of 14 "_qs);
    EXPECT_EQ(greenRows(list), std::vector<int>{0});

    // The Detail View walks the rows shown.
    list->selectRow(1);
    std::vector<QString> shown;
    QTimer::singleShot(0, [&] {
        auto* detail = qobject_cast<orv::settings::frmPubDetail*>(QApplication::activeModalWidget());
        ASSERT_NE(detail, nullptr);
        shown.push_back(detail->field(4)->text());
        detail->press(orv::settings::frmPubDetail::Next);
        shown.push_back(detail->field(4)->text());
        detail->press(orv::settings::frmPubDetail::Close);
    });
    window->detailViewCommand();
    EXPECT_EQ(shown, (std::vector<QString>{u"8-12"_qs, u"8-11"_qs}));
    EXPECT_EQ(list->selectedRow(), 2);

    // Names are sorted as text, so "8-1" comes before "8-10".
    list->records()->sortByHeaderClick(4);
    EXPECT_EQ(column(list, 4), (std::vector<std::string>{"8-1", "8-10", "8-11", "8-12", "8-13"}));

    // The History list is filtered alike.
    window->setHistoryDates(QDate(2006, 2, 7), QDate(2006, 2, 7));
    window->chooseHistoryView();
    // The History list for February 7 keeps the "8-1" filter, so none of its 14 rows match.
    EXPECT_EQ(window->historyList()->records()->rowCount(), 0);
    EXPECT_EQ(rowsPanel(), u" Rows: 0 of 14 "_qs);
    // setText does not start the typing timer. Changing the action choice applies the filter at
    // once: "7-1" and Created match 7-1 and 7-10 to 7-13, which gives 5 rows, and choosing Folder
    // gives 0.
    window->filterField()->setText(u"7-1"_qs);
    window->actionChoice()->setCurrentIndex(window->actionChoice()->findText(u"Created"_qs));
    EXPECT_FALSE(window->filterPending());
    EXPECT_EQ(window->historyList()->records()->rowCount(), 5);
    window->objectChoice()->setCurrentIndex(window->objectChoice()->findText(u"Folder"_qs));
    EXPECT_EQ(window->historyList()->records()->rowCount(), 0);
    window->objectChoice()->setCurrentIndex(0);
    window->actionChoice()->setCurrentIndex(0);

    // Esc clears the text and shows every row, and the panel no longer says "of".
    QTest::keyClick(window->filterField(), Qt::Key_Escape);
    EXPECT_EQ(window->filterField()->text(), u""_qs);
    EXPECT_EQ(window->historyList()->records()->rowCount(), 14);
    EXPECT_EQ(rowsPanel(), u" Rows: 14 "_qs);
    window->chooseTodayView();
    EXPECT_EQ(list->records()->rowCount(), 14);
    EXPECT_EQ(greenRows(list), (std::vector<int>{0, 6, 12}));
}

TEST_F(MainWindowTest, ExportWritesTheRowsShownInTheirOrderOrSaysWhyNot)
{
    writeDay({2006, 2, 8}, 14);
    window->loadTodayFile();
    window->filterField()->setText(u"8-1"_qs);
    // The filter is applied directly, and the sort on column 4 gives 8-1 and then 8-10 to 8-13.
    window->applyFilter();
    window->todayList()->records()->sortByHeaderClick(4);

    const std::filesystem::path csv = dir / "shown.csv";
    ASSERT_TRUE(window->exportShownRows(QString::fromStdString(csv.string()), orv::journal::RecordWriter::Format::Csv));
    std::vector<std::vector<std::string>> expected = {{"Time", "Object", "Action", "Path", "Original Name", "New Name"}};
    // n = 1 would give "10:00:1", so that entry is overwritten with the padded time. The numbers
    // 10 to 13 already have two digits.
    for (const int n : {1, 10, 11, 12, 13})
        expected.push_back({"2006-02-08T10:00:" + std::to_string(n), "File", "Created", "/home/me/", "8-" + std::to_string(n), ""});
    expected[1][0] = "2006-02-08T10:00:01";
    // The file is read back with Python's csv module, so it must follow that module's quoting
    // rules.
    EXPECT_EQ(orv::journal::test::readCsvWithPython(csv), expected);

    const std::filesystem::path jsonLines = dir / "shown.jsonl";
    ASSERT_TRUE(window->exportShownRows(QString::fromStdString(jsonLines.string()), orv::journal::RecordWriter::Format::Json));
    const std::string json = orv::test::ScratchDir::read(jsonLines);
    // JSON Lines gives one object per shown row, in the shown order, each followed by a newline.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 5);
    EXPECT_EQ(json.substr(0, json.find('\n')),
              R"({"time":"2006-02-08T10:00:01","object":"File","action":"Created","path":"/home/me/","originalName":"8-1","newName":""})");

    // A file that cannot be written leaves nothing behind, and the user is told.
    const std::filesystem::path nowhere = dir / "missing" / "shown.csv";
    EXPECT_FALSE(window->exportShownRows(QString::fromStdString(nowhere.string()), orv::journal::RecordWriter::Format::Csv));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
}

TEST_F(MainWindowTest, TheRowCommandsShowTheItemInItsFolderAndCopyItsPath)
{
    // The file holds a created old.txt and a rename from draft.odt to report.odt one second later.
    // Listed newest first, row 0 is the rename.
    dir.write(LogPaths::dailyFile(logs, {2006, 2, 8}).lexically_relative(dir.path()).string(),
              line({2006, 2, 8}, 0, "old.txt") +
                  "2006-02-08 10:00:01\tFile\tRenamed\t/home/me/\tdraft.odt\treport.odt\r\n");
    window->loadTodayFile();
    FakeFolderOpener opener;
    window->useFolderOpener(opener);
    window->show();
    LogListView* list = window->todayList();

    // Without a selected row there is nothing to show.
    window->logsMenu()->popup(QPoint(10, 10));
    EXPECT_FALSE(window->command(u"menlo"_qs)->isEnabled());
    EXPECT_FALSE(window->command(u"menlp"_qs)->isEnabled());
    window->logsMenu()->hide();

    list->selectRow(0);
    window->logsMenu()->popup(QPoint(10, 10));
    EXPECT_TRUE(window->command(u"menlo"_qs)->isEnabled());
    window->command(u"menlo"_qs)->trigger();
    window->logsMenu()->hide();
    window->command(u"menlp"_qs)->trigger();
    // A renamed item is where its new name is.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"/home/me/report.odt"_qs);
    list->selectRow(1);
    window->copyPath();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"/home/me/old.txt"_qs);
    window->openContainingFolder();
    using Shown = std::pair<std::filesystem::path, std::filesystem::path>;
    // Each entry pairs the item's full path with its folder, without a trailing slash.
    EXPECT_EQ(opener.shown, (std::vector<Shown>{{"/home/me/report.odt", "/home/me"}, {"/home/me/old.txt", "/home/me"}}));
}

}  // namespace

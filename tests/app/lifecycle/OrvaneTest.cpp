/*
 * Runs a whole Orvane with fake message boxes, a fake tray icon, a recording page opener and
 * notification sources given by each test, on the real system clock. OrvaneRun points
 * XDG_DATA_HOME at a scratch folder before it builds Orvane, so the configuration and the logs the
 * tests read are created under VLM/ORV there. The tests close the window, call shutDown or trigger
 * menu commands, then check the boxes shown, the pages opened, the finished signal and the files
 * written.
 */
#include "Orvane.h"

#include "FakeMessageBoxes.h"
#include "FileItem.h"
#include "PageOpener.h"
#include "FakeTrayIcon.h"
#include "ScratchDir.h"
#include "SystemClock.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using orv::lifecycle::MessageAnswer;
using orv::lifecycle::Orvane;

using orv::capture::live::NotificationPoster;
using orv::capture::live::NotificationSource;
using Sources = std::vector<std::unique_ptr<NotificationSource>>;

// Sees one file created in the moment it is stopped.
class LastMomentSource final : public NotificationSource {
public:
    LastMomentSource(NotificationPoster& poster, std::string path) : poster_(poster), path_(std::move(path)) {}
    void start() override {}
    // Posts from inside stop(), so its record arrives while the run is already shutting down.
    void stop() override { poster_.postNotification(0x2, std::make_unique<orv::capture::FileItem>(path_)); }

private:
    NotificationPoster& poster_;
    std::string path_;
};

// A run with no notification sources but those given, in a data folder of its own.
class RecordingOpener final : public orv::settings::PageOpener {
public:
    // Records each page instead of opening it.
    void open(const QUrl& page) override { opened.push_back(page); }
    std::vector<QUrl> opened;
};

struct OrvaneRun {
    RecordingOpener opener;
    orv::test::ScratchDir data;
    std::filesystem::path dataHome;
    orv::capture::SystemClock clock;
    orv::test::FakeMessageBoxes boxes;
    orv::test::FakeTrayIcon tray;
    std::unique_ptr<Orvane> orvane;
    bool finished = false;

    // dataFolder: below the scratch folder, the folder XDG_DATA_HOME names.
    explicit OrvaneRun(orv::capture::live::NotificationRegistration::SourceFactory sources = [](auto&) {
        return Sources();
    }, const std::string& dataFolder = {})
        : dataHome(data / dataFolder)
    {
        std::filesystem::create_directories(dataHome);
        // This overwrites the variable for the whole test process, so each OrvaneRun replaces the
        // value of the one before it.
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        orv::lifecycle::CommandLine options{{data.path()}};
        orvane = std::make_unique<Orvane>(options, Orvane::Seams{clock, boxes, tray, std::move(sources), &opener});
        // The finished flag is set only when Orvane emits finished.
        QObject::connect(orvane.get(), &Orvane::finished, [this] { finished = true; });
        orvane->show();
    }
    // Returns whether the main window accepted the close.
    bool close() { return orvane->mainWindow()->close(); }
};

TEST(Orvane, OnlyYesToTheClosingQuestionEndsTheRun)
{
    OrvaneRun run;
    // The fake boxes give these answers in order, one per question: No and Cancel keep the window
    // open, and Yes ends the run.
    run.boxes.answers = {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Yes};
    EXPECT_FALSE(run.close());
    EXPECT_FALSE(run.close());
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.orvane->mainWindow()->isVisible());
    run.close();
    EXPECT_TRUE(run.finished);
    ASSERT_EQ(run.boxes.shown.size(), 3u);
    EXPECT_EQ(run.boxes.shown[0].caption, QStringLiteral("Orvane"));
    EXPECT_EQ(run.boxes.shown[0].text,
              QStringLiteral("Are you sure you want to stop tracing your operations in the file manager?"));
    EXPECT_EQ(run.boxes.shown[0].buttons, orv::lifecycle::MessageButtons::YesNoCancel);
    EXPECT_EQ(run.boxes.shown[0].icon, orv::lifecycle::MessageIcon::Question);
}

TEST(Orvane, EndingWithoutTheQuestionLeavesNoIconBehind)
{
    OrvaneRun run;
    run.orvane->mainWindow()->setWindowState(Qt::WindowMinimized);
    // Minimizing shows the tray icon only after the window-state change has gone through the event
    // loop, hence the rounds of processEvents.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(run.tray.isShown());
    // shutDown ends the run without asking, which is why no box is expected.
    run.orvane->shutDown();
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.tray.isShown());
    EXPECT_TRUE(run.boxes.shown.empty());
    EXPECT_TRUE(std::filesystem::is_directory(run.data / "VLM/ORV/logs"));
    EXPECT_EQ(run.orvane->mainWindow()->statusPanel(4)->text(), QStringLiteral(" Version 2.0 (Build 015) "));
    // Both date pickers start on the day before the real current date.
    EXPECT_EQ(run.orvane->mainWindow()->fromPicker()->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(run.orvane->mainWindow()->toPicker()->date(), QDate::currentDate().addDays(-1));
    // On the first run the configuration file is created holding the default date format.
    EXPECT_NE(orv::test::ScratchDir::read(run.data / "VLM/ORV/configuration.ini").find("Sequence=Month Day Year"),
              std::string::npos);
}

}  // namespace

TEST(Orvane, TheLastRecordsAreStoredAndNothingUsesTheLibraryAfterTheEnd)
{
    OrvaneRun run([](NotificationPoster& poster) {
        Sources sources;
        sources.push_back(std::make_unique<LastMomentSource>(poster, "/home/me/last.txt"));
        return sources;
    });
    run.orvane->shutDown();
    const auto today = QDate::currentDate();
    const auto log = orv::test::ScratchDir::read(run.data / "VLM/ORV/logs" / today.toString("yyyyMM").toStdString() /
                                                 (today.toString("dd").toStdString() + ".log"));
    // The record posted during stop is in today's log, with the CRLF line end the log stores.
    EXPECT_NE(log.find("\tFile\tCreated\t/home/me/\tlast.txt\t\r\n"), std::string::npos) << log;
    // The Today list's update would fit its columns through a library object released by now.
    EXPECT_FALSE(run.orvane->mainWindow()->hasPendingRecords());
    // Runs the event loop a while longer, so any timer still pending after the end fires while the
    // test is still running.
    QTest::qWait(400);
}

TEST(Orvane, CheckLatestVersionInTheHelpMenu)
{
    OrvaneRun run;
    QAction* command = run.orvane->mainWindow()->checkLatestVersionCommand();
    EXPECT_EQ(command->text(), QStringLiteral("&Check Latest Version"));
    command->trigger();
    // The tests' build names no web host.
    ASSERT_EQ(run.boxes.shown.size(), 1u);
    // The tests' build names no update server, so the command only shows a box and the version
    // banner stays hidden.
    EXPECT_TRUE(run.boxes.shown[0].text.contains("names no update server")) << run.boxes.shown[0].text.toStdString();
    EXPECT_FALSE(run.orvane->mainWindow()->versionBanner()->isVisible());
}

TEST(Orvane, ADataFolderWhosePathIsNoUtf8KeepsItsDisplaySettings)
{
    // The data folder's name holds a byte that is not valid UTF-8.
    OrvaneRun run([](auto&) { return Sources(); }, "caf\xE9");
    const auto file = orv::test::ScratchDir::read(run.dataHome / "VLM/ORV/configuration.ini");
    EXPECT_NE(file.find("Sequence=Month Day Year"), std::string::npos) << file;
}

TEST(Orvane, TheWindowsCommandsReachTheirDialogsAndPlaces)
{
    OrvaneRun run;
    auto* window = run.orvane->mainWindow();
    // This command hands the logs folder to the page opener as a local-file URL.
    window->command(QStringLiteral("menlm"))->trigger();
    ASSERT_EQ(run.opener.opened.size(), 1u);
    EXPECT_EQ(run.opener.opened[0], QUrl::fromLocalFile(QString::fromStdString((run.dataHome / "VLM/ORV/logs").string())));

    for (const char* command : {"mento", "menha"}) {
        QString opened;
        // A modal dialog runs its own event loop inside trigger(). This zero-delay timer fires
        // inside that loop, records the dialog's object name and closes it, so that trigger()
        // returns.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            opened = dialog->objectName();
            dialog->close();
        });
        window->command(QString::fromLatin1(command))->trigger();
        EXPECT_EQ(opened, command == std::string("mento") ? u"frmPubOptions"_qs : u"frmPubAbout"_qs);
    }
    // This build names no web host: its web commands are offered disabled.
    EXPECT_FALSE(window->command(QStringLiteral("menhh"))->isEnabled());

    run.boxes.answers = {MessageAnswer::No};
    // This command asks a Question first. The answer No keeps the run going, so finished stays
    // false.
    window->command(QStringLiteral("menlx"))->trigger();
    ASSERT_EQ(run.boxes.shown.size(), 1u);
    EXPECT_EQ(run.boxes.shown[0].icon, orv::lifecycle::MessageIcon::Question);
    EXPECT_FALSE(run.finished);
}

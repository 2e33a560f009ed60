// Before Qt's headers, whose "slots" keyword the dispatch tables use as a name.
#include "IniCalls.h"
#include "TestApplication.h"

#include "FileDialogFilter.h"
#include "NetworkMounter.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <future>

namespace {

using orv::test::IniCalls;
using orv::test::ScratchDir;

// Description and pattern pairs split on NULs. Patterns split on semicolons with spaces trimmed,
// and *.* becomes *. A description with no pattern, or with an empty one, is dropped.
TEST(FileDialogFilter, PairsOfDescriptionAndPatternsBecomeNameFilters)
{
    struct Case {
        std::u16string filter;
        QStringList expected;
    };
    const Case cases[] = {
        {std::u16string(u"Texts\0*.txt;*.log\0All files\0*.*\0", 33), {"Texts (*.txt *.log)", "All files (*)"}},
        {std::u16string(u"Pictures\0*.png; *.jpg", 21), {"Pictures (*.png *.jpg)"}},
        {std::u16string(u"Lonely description", 18), {}},
        {std::u16string(u"No patterns\0\0Logs\0*.log", 23), {"Logs (*.log)"}},
        {u"", {}},
    };
    // NULs are shown as | in the failure message so that the case can be read.
    for (const auto& c : cases)
        EXPECT_EQ(qdk::apifuns::nameFiltersOf(QString::fromStdU16String(c.filter)), c.expected)
            << QString::fromStdU16String(c.filter).replace(QChar(0), u'|').toStdString();
}

// Lets the application run until the condition holds, for at most ten seconds.
template <typename Condition>
bool waitUntil(Condition condition)
{
    // Events are processed between checks, so the condition can depend on windows and timers. The
    // final check catches a condition that became true in the last round.
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Acts on the first modal dialog of the given kind that shows, from the event loop the method
// runs while its dialog is open.
template <typename Dialog>
class WhenShown {
public:
    // The timer fires every 10 ms inside the nested event loop of the modal call. It stops before
    // act runs, so act runs once, and shown tells the caller the dialog appeared. The lambda
    // captures this, so the object must outlive the modal call.
    explicit WhenShown(std::function<void(Dialog&)> act)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer_.stop();
                shown = true;
                act(*dialog);
            }
        });
        timer_.start(10);
    }
    bool shown = false;

private:
    QTimer timer_;
};

void typeAndAccept(QFileDialog& dialog, const QString& typed)
{
    // Relies on Qt's own widget dialog, whose file name field has this object name.
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
    static_cast<QDialog&>(dialog).accept();
}

std::vector<std::string> elementsOf(SAFEARRAY* array)
{
    std::vector<std::string> elements;
    LONG upper = -1;
    // An empty array has upper bound -1, so the loop does not run. The array is destroyed here, so
    // the caller gives up ownership.
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    for (LONG at = 0; at <= upper; ++at) {
        qdk::Bstr text;
        EXPECT_EQ(SafeArrayGetElement(array, &at, text.put()), S_OK);
        elements.push_back(orv::text::encodeText(text.view()));
    }
    SafeArrayDestroy(array);
    return elements;
}

class StandardDialogsTest : public ::testing::Test {
protected:
    orv::test::TestApplication<QApplication> application;
    IniCalls calls;
    ScratchDir folder;

    std::vector<std::string> openFiles(bool several, const std::string& filter, std::function<void(QFileDialog&)> act)
    {
        WhenShown<QFileDialog> driver(std::move(act));
        // dir is passed through its slot, so the call may change it.
        qdk::Bstr title(u"Open"), dir = IniCalls::text(folder.path().string()), filters = IniCalls::text(filter);
        VARIANT_BOOL multi = several ? VARIANT_TRUE : VARIANT_FALSE;
        SAFEARRAY* chosen = nullptr;
        // GetFilesOpenName returns only when the dialog closes. The driver acts from within that
        // wait.
        EXPECT_EQ(calls.api()->GetFilesOpenName(0, title.get(), filters.get(), dir.slot(), &multi, &chosen), S_OK);
        EXPECT_TRUE(driver.shown);
        return elementsOf(chosen);
    }
};

TEST_F(StandardDialogsTest, FilesToOpenComeAsOnePathOrAsTheFolderThenTheNames)
{
    for (const char* file : {"a.txt", "b.txt", "c.log", "d.png"}) folder.write(file, "x");
    const std::string dir = folder.path().string();
    // The explicit length of 26 keeps the NULs that separate descriptions from patterns.
    const std::string filter{"Texts\0*.txt;*.log\0All\0*.*\0", 26};

    QStringList offered;
    EXPECT_EQ(openFiles(false, filter, [&](QFileDialog& dialog) {
                  offered = dialog.nameFilters();
                  offered << dialog.selectedNameFilter();
                  typeAndAccept(dialog, "b.txt");
              }),
              std::vector<std::string>{dir + "/b.txt"});
    // The two filters are offered and the first is selected.
    EXPECT_EQ(offered, (QStringList{"Texts (*.txt *.log)", "All (*)", "Texts (*.txt *.log)"}));
    // Several names come back as the folder followed by each bare name, in the order typed.
    EXPECT_EQ(openFiles(true, filter, [](QFileDialog& dialog) { typeAndAccept(dialog, "\"a.txt\" \"b.txt\" \"c.log\""); }),
              (std::vector<std::string>{dir, "a.txt", "b.txt", "c.log"}));
    // A single name in multi mode comes back as one full path, as in single mode.
    EXPECT_EQ(openFiles(true, filter, [](QFileDialog& dialog) { typeAndAccept(dialog, "\"c.log\""); }),
              std::vector<std::string>{dir + "/c.log"});
    EXPECT_EQ(openFiles(true, filter, [](QFileDialog& dialog) { dialog.reject(); }), std::vector<std::string>{});
}

TEST_F(StandardDialogsTest, AFileToSaveGetsItsSuffixAndALongProposalOrCancelGivesNothing)
{
    const auto save = [&](const std::u16string& proposed, std::function<void(QFileDialog&)> act, bool expectShown = true) {
        WhenShown<QFileDialog> driver(std::move(act));
        qdk::Bstr title(u"Save"), file(proposed), filter(u"Texts\0*.txt"), dir = IniCalls::text(folder.path().string()),
            suffix(u"txt");
        qdk::Bstr chosen;
        EXPECT_EQ(calls.api()->GetFileSaveName(0, title.get(), file.get(), filter.get(), dir.get(), suffix.get(), chosen.put()),
                  S_OK);
        EXPECT_EQ(driver.shown, expectShown);
        return orv::text::encodeText(chosen.view());
    };
    // Accepting the proposal report gives the full path with the default suffix txt appended.
    EXPECT_EQ(save(u"report", [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }), folder.path().string() + "/report.txt");
    EXPECT_EQ(save(u"report", [](QFileDialog& dialog) { dialog.reject(); }), "");
    // A 251-character proposal opens no dialog at all and gives empty text.
    EXPECT_EQ(save(std::u16string(251, u'n'), [](QFileDialog& dialog) { dialog.reject(); }, false), "");
}

TEST_F(StandardDialogsTest, AFolderOrAColourIsChosenOrCancelled)
{
    const auto chooseFolder = [&](std::function<void(QFileDialog&)> act) {
        WhenShown<QFileDialog> driver(std::move(act));
        // A prompt that starts as a byte-order mark would is shown as it is.
        qdk::Bstr prompt(u"\uFFFEWhere?"), chosen;
        EXPECT_EQ(calls.api()->ChooseFolder(0, prompt.get(), chosen.put()), S_OK);
        return orv::text::encodeText(chosen.view());
    };
    std::filesystem::create_directory(folder / "inner");
    EXPECT_EQ(chooseFolder([&](QFileDialog& dialog) {
                  // The directory is set first so that the typed inner is found inside the scratch
                  // folder.
                  dialog.setDirectory(QString::fromStdString(folder.path().string()));
                  typeAndAccept(dialog, "inner");
              }),
              (folder / "inner").string());
    QString shownTitle;
    EXPECT_EQ(chooseFolder([&](QFileDialog& dialog) {
                  shownTitle = dialog.windowTitle();
                  dialog.reject();
              }),
              "");
    EXPECT_EQ(shownTitle, QStringView(u"\uFFFEWhere?").toString());

    const auto selectColor = [&](std::function<void(QColorDialog&)> act) {
        WhenShown<QColorDialog> driver(std::move(act));
        std::int32_t color = 0;
        EXPECT_EQ(calls.api()->SelectColor(0, &color), S_OK);
        return color;
    };
    EXPECT_EQ(selectColor([](QColorDialog& dialog) {
                  dialog.setCurrentColor(Qt::red);
                  dialog.accept();
              }),
              255);
    EXPECT_EQ(selectColor([](QColorDialog& dialog) {
                  dialog.setCurrentColor(QColor(0x10, 0xFF, 0xC0));
                  dialog.accept();
              }),
              0xC0FF10);
    // Cancelling gives -1.
    EXPECT_EQ(selectColor([](QColorDialog& dialog) { dialog.reject(); }), -1);
}

// Where GVfs cannot mount, the dialog says so; where it can, a mistyped address is told, never
// tried. Both dialogs return when closed.
TEST_F(StandardDialogsTest, NetworkLocationDialogsTellWhatCannotBeDoneAndReturnWhenClosed)
{
    QString told;
    {
        // Matches any modal dialog. The address field is disabled when GVfs cannot mount, and then
        // nothing is typed.
        WhenShown<QDialog> driver([&](QDialog& dialog) {
            auto* address = dialog.findChild<QLineEdit*>();
            if (address->isEnabled()) {
                address->setText("not an address");
                for (auto* button : dialog.findChildren<QPushButton*>())
                    if (button->text() == "Connect") button->click();
            }
            told = dialog.findChild<QLabel*>("status")->text();
            dialog.reject();
        });
        EXPECT_EQ(calls.api()->MapNetDrive(0, 1), S_OK);
        EXPECT_TRUE(driver.shown);
    }
    // Which message is expected depends on whether sftp can be mounted on this machine.
    if (qdk::netmounts::NetworkMounter::canMount("sftp"))
        EXPECT_TRUE(told.contains("\"not an address\" is not the address of a network location")) << told.toStdString();
    else
        EXPECT_TRUE(told.contains("GVfs")) << told.toStdString();

    WhenShown<QDialog> driver([&](QDialog& dialog) {
        // An empty list shows the status text; any mounted location is accepted as listed.
        told = dialog.findChild<QListWidget*>()->count() == 0 ? dialog.findChild<QLabel*>("status")->text() : "listed";
        dialog.reject();
    });
    EXPECT_EQ(calls.api()->DisconnectNetDrive(0, 1), S_OK);
    EXPECT_TRUE(driver.shown);
    EXPECT_TRUE(told == "listed" || told == "No network location is mounted.") << told.toStdString();
}

TEST_F(StandardDialogsTest, AFileIconIsDrawnIntoALabelAndAButton)
{
    const auto file = folder.write("notes.txt", "x");
    QLabel small;
    QPushButton big;
    // winId gives each widget a native window id, which is passed as a 32-bit number.
    const auto handleOf = [](QWidget& widget) { return static_cast<std::int32_t>(widget.winId()); };
    // A missing file still answers S_OK but leaves the label without a picture.
    EXPECT_EQ(calls.api()->GetFileIcon(IniCalls::text((folder / "missing").string()).get(), handleOf(small), handleOf(big)), S_OK);
    EXPECT_TRUE(small.pixmap().isNull());
    EXPECT_EQ(calls.api()->GetFileIcon(IniCalls::text(file.string()).get(), handleOf(small), handleOf(big)), S_OK);
    EXPECT_FALSE(small.pixmap().isNull());
    // The label gets a 16 by 16 icon and the button a 32 by 32 one.
    EXPECT_EQ(small.pixmap().deviceIndependentSize().toSize(), QSize(16, 16));
    EXPECT_FALSE(big.icon().isNull());
    EXPECT_EQ(big.iconSize(), QSize(32, 32));
}

// With no file manager on the session bus, a dialog of ours shows the properties; the call
// returns before anyone closes it.
TEST_F(StandardDialogsTest, PropertiesShowInADialogOfOursWhereNoFileManagerAnswers)
{
    // A bus address that leads nowhere, so no file manager can answer.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    const auto file = folder.write("notes.txt", "twelve bytes");
    const auto propertiesShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle().endsWith(" Properties")) return window;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_EQ(calls.api()->ShowFileFolderProperties(0, IniCalls::text((folder / "missing").string()).get()), S_OK);
    EXPECT_EQ(calls.api()->ShowFileFolderProperties(0, IniCalls::text(file.string()).get()), S_OK);
    QWidget* shown = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shown = propertiesShown()) != nullptr; }));
    EXPECT_EQ(shown->windowTitle(), "notes.txt Properties");
    QStringList texts;
    for (auto* label : shown->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("notes.txt"));
    EXPECT_TRUE(texts.contains(QString::fromStdString(folder.path().string())));
    // The mode depends on the umask, so any of the three usual results is accepted.
    EXPECT_TRUE(texts.contains("rw-r--r--") || texts.contains("rw-------") || texts.contains("rw-rw-r--")) << texts.join('|').toStdString();
    // The contents twelve bytes are 12 bytes long.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) { return text.contains("12 bytes"); }));
    shown->close();
    QApplication::processEvents();
    EXPECT_FALSE(propertiesShown());
}

// A file of a type that no application opens by itself: ExecFile returns at once and offers the
// applications of the desktop; the one chosen opens the file.
TEST_F(StandardDialogsTest, ExecFileOffersAChoiceWhereNoApplicationOpensTheType)
{
    const auto opener = folder.write("opener.sh", "#!/bin/sh\ntouch \"$1.opened\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Desktop entries written under XDG_DATA_HOME/applications are offered in the chooser.
    const std::filesystem::path applications = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications";
    std::filesystem::create_directories(applications);
    const auto entry = applications / "orvtest-opener.desktop";
    {
        std::ofstream out(entry);
        // %f is replaced by the file's path, and the script then creates that path plus .opened.
        out << "[Desktop Entry]\nType=Application\nName=Orvane Test Opener\nExec=" << opener.string() << " %f\n";
    }
    // An unknown suffix and binary contents mean that no application opens the file by itself.
    const auto file = folder.write("data.orvtest-unknown", std::string("\x01\x02\x03\x00\xff", 5));

    EXPECT_EQ(calls.api()->ExecFile(IniCalls::text(file.string()).get(), vbNormalFocus), S_OK);
    QDialog* offered = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == "Open With") offered = qobject_cast<QDialog*>(window);
        return offered != nullptr;
    }));
    auto* list = offered->findChild<QListWidget*>();
    const auto found = list->findItems("Orvane Test Opener", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.first());
    for (auto* button : offered->findChildren<QPushButton*>())
        if (button->text().remove('&') == "Open") button->click();
    const auto opened = std::filesystem::path(file.string() + ".opened");
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(opened); }));
    // The entry is removed so later tests are not offered it.
    std::filesystem::remove(entry);
}

TEST(StandardDialogsWithoutApplication, GiveTheirCancelledResults)
{
    IniCalls calls;
    qdk::Bstr text(u"x"), chosen;
    SAFEARRAY* files = nullptr;
    // A null folder and a null multi flag are passed.
    EXPECT_EQ(calls.api()->GetFilesOpenName(0, text.get(), text.get(), nullptr, nullptr, &files), S_OK);
    EXPECT_TRUE(elementsOf(files).empty());
    EXPECT_EQ(calls.api()->ChooseFolder(0, text.get(), chosen.put()), S_OK);
    EXPECT_EQ(chosen.view(), u"");
    std::int32_t color = 0;
    EXPECT_EQ(calls.api()->SelectColor(0, &color), S_OK);
    EXPECT_EQ(color, -1);
    // With no application, MapNetDrive answers S_OK without showing anything.
    EXPECT_EQ(calls.api()->MapNetDrive(0, 1), S_OK);
}

// A mount table's "location" that is no mount point: umount's own words come back, and nothing
// hangs.
TEST(NetworkMounter, AFailedUnmountTellsWhy)
{
    ScratchDir folder;
    // Answers no question: an empty password and -1 for any choice.
    struct NoQuestions final : qdk::netmounts::MountQuestions {
        qdk::netmounts::PasswordAnswer askPassword(const qdk::netmounts::PasswordRequest&) override { return {}; }
        int askQuestion(const std::string&, const std::vector<std::string>&) override { return -1; }
    } questions;
    qdk::netmounts::NetworkMounter mounter;
    std::promise<std::pair<bool, std::string>> ended;
    // The location is an ordinary folder, so unmounting it must fail.
    mounter.unmount({"", "share", folder.path().string()}, questions,
                    [&](bool done, const std::string& failure) { ended.set_value({done, failure}); });
    // Blocks until the callback has run. set_value may run only once, so a second call would
    // throw.
    const auto [done, failure] = ended.get_future().get();
    EXPECT_FALSE(done);
    // The failure text must name the location it could not unmount.
    EXPECT_NE(failure.find(folder.path().string()), std::string::npos) << failure;
}

}  // namespace

/*
 * Tests frmPubOptions against a real ConfigurationFile in a scratch folder. open() writes the
 * file, loads it into DtfSettings and builds the dialog with a fixed clock (2026-12-12 21:05:09)
 * for the preview, an English locale, fake message boxes and a refresh callback that counts its
 * calls. choose() picks a list item by its text. The tests check the preview, the file after save
 * and after defaults, the message shown and how often refresh ran.
 */
#include "frmPubOptions.h"

#include "FakeClock.h"
#include "FakeMessageBoxes.h"
#include "ProgramObjects.h"
#include "ScratchDir.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orv::settings {
namespace {

// The file that loadDefaults writes. Every list opens on index 0 for it, so each of these values
// is the first item of its list.
const std::string kDefaultFile =
    "[DTF]\r\nSequence=Month Day Year\r\nSeparator={Space}\r\nYear=YYYY\r\nMonth=MMM\r\nDay=DD\r\nTime=HH:MM:SS\r\n";

// The dialog over a configuration file in a scratch folder, read as the program reads it at start.
class OptionsDialog : public ::testing::Test {
protected:
    void open(const std::string& fileContent = kDefaultFile)
    {
        scratch.write("configuration.ini", fileContent);
        configuration.loadSettings(settings);
        dialog = std::make_unique<frmPubOptions>(settings, configuration, clock, QLocale(QLocale::English), boxes,
                                                 [this] { ++refreshed; });
    }
    void choose(DtfSlot slot, const QString& value)
    {
        QComboBox* list = dialog->list(slot);
        // findText gives -1 for a text that is no item, which clears the list's selection.
        list->setCurrentIndex(list->findText(value));
    }
    std::string file() const { return orv::test::ScratchDir::read(scratch / "configuration.ini"); }

    orv::test::ScratchDir scratch;
    lifecycle::ProgramObjects objects;
    // Its initializer uses scratch, so scratch must stay declared above configuration to be built
    // first.
    ConfigurationFile configuration{objects.apiFuns(), QString::fromStdString((scratch / "configuration.ini").string())};
    DtfSettings settings;
    capture::test::FakeClock clock{{{2026, 12, 12}, 21, 5, 9}};
    orv::test::FakeMessageBoxes boxes;
    int refreshed = 0;
    std::unique_ptr<frmPubOptions> dialog;
};

TEST_F(OptionsDialog, OpensOnTheSettingsWithTheirPreview)
{
    open();
    for (DtfSlot slot : DtfSettings::kSlots) EXPECT_EQ(dialog->list(slot)->currentIndex(), 0);
    EXPECT_EQ(dialog->preview()->text(), QStringLiteral("Dec 12 2026 21:05:09"));
    choose(DtfSlot::Separator, QStringLiteral("/"));
    EXPECT_EQ(dialog->preview()->text(), QStringLiteral("Dec/12/2026 21:05:09"));
    choose(DtfSlot::Time, QStringLiteral("H:M:S AM/PM"));
    // The time "H:M:S AM/PM" drops leading zeros and uses a 12-hour clock, so 21:05:09 becomes
    // 9:5:9 PM.
    EXPECT_EQ(dialog->preview()->text(), QStringLiteral("Dec/12/2026 9:5:9 PM"));
}

TEST_F(OptionsDialog, SaveWritesAllSixOnlyWhenSomethingChanged)
{
    open();
    // With nothing changed, save shows no message and does not call refresh.
    dialog->save();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(refreshed, 0);

    choose(DtfSlot::Separator, QStringLiteral("-"));
    dialog->save();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Save successfully!"));
    EXPECT_EQ(settings[DtfSlot::Separator], QStringLiteral("-"));
    EXPECT_EQ(refreshed, 1);
    // All six keys are written even though only the separator changed. A space separator is stored
    // as {Space}.
    EXPECT_EQ(file(), "[DTF]\r\nSequence=Month Day Year\r\nSeparator=-\r\nYear=YYYY\r\nMonth=MMM\r\nDay=DD\r\n"
                      "Time=HH:MM:SS\r\n");
}

TEST_F(OptionsDialog, DefaultWritesTheDefaultsAtOnceWithoutAMessage)
{
    open("[DTF]\r\nSequence=Year Month Day\r\nSeparator=.\r\nYear=YY\r\nMonth=M\r\nDay=D\r\nTime=H:M:S\r\n");
    EXPECT_EQ(dialog->list(DtfSlot::Sequence)->currentText(), QStringLiteral("Year Month Day"));
    // loadDefaults writes the file at once, resets every list to index 0 and calls refresh without
    // showing a message.
    dialog->loadDefaults();
    EXPECT_EQ(file(), kDefaultFile);
    for (DtfSlot slot : DtfSettings::kSlots) EXPECT_EQ(dialog->list(slot)->currentIndex(), 0);
    EXPECT_EQ(settings, DtfSettings::defaults());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(refreshed, 1);
}

TEST_F(OptionsDialog, AStoredValueThatIsNoItemLeavesItsListEmptyAndSaveWritesItEmpty)
{
    open("[DTF]\r\nSequence=Month Day Year\r\nSeparator={Space}\r\nYear=Y\r\nMonth=MMM\r\nDay=DD\r\nTime=HH:MM:SS\r\n");
    // "Y" is not an item of the Year list, so the list opens with no selection and the preview
    // leaves the year out, which leaves two spaces between the day and the time.
    EXPECT_EQ(dialog->list(DtfSlot::Year)->currentIndex(), -1);
    EXPECT_EQ(dialog->preview()->text(), QStringLiteral("Dec 12  21:05:09"));
    dialog->save();
    EXPECT_NE(file().find("\r\nYear=\r\n"), std::string::npos) << file();
}

TEST_F(OptionsDialog, EnterSavesAndEscClosesWithoutSaving)
{
    open();
    dialog->show();
    choose(DtfSlot::Day, QStringLiteral("D"));
    // Return saves the changed Day setting.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(settings[DtfSlot::Day], QStringLiteral("D"));
    choose(DtfSlot::Day, QStringLiteral("DD"));
    // Escape rejects the dialog and keeps the Day value saved earlier, even though the list was
    // changed again.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings[DtfSlot::Day], QStringLiteral("D"));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(OptionsDialog, AWriteThatDidNotHoldIsToldAndTheFormatInForceStays)
{
    open();
    // A file that cannot be written, whoever runs the test.
    std::filesystem::remove(scratch / "configuration.ini");
    // A directory at the file's path makes the write fail even for a user who could write any
    // file.
    std::filesystem::create_directory(scratch / "configuration.ini");
    choose(DtfSlot::Separator, QStringLiteral("."));
    dialog->save();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text, QStringLiteral("Save successfully!"));
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdString((scratch / "configuration.ini").string())));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Is a directory"))) << boxes.shown[0].text.toStdString();
    // After the failed write the settings still hold the defaults and refresh is not called, while
    // the message names the path and the system's error text.
    EXPECT_EQ(settings, DtfSettings::defaults());
    EXPECT_EQ(refreshed, 0);
}

}  // namespace
}  // namespace orv::settings

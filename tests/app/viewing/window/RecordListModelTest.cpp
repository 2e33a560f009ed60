/*
 * Tests RecordListModel, which turns stored log lines into six display columns, sorts them by
 * stored time or cell text, marks some records green, adds newly read records, filters by text,
 * object and action, and has its column widths fitted through a library object's AdjListColWid.
 * Helpers build a display format that differs only in its time pattern, feed lines through
 * LogRecords, and read back a column's texts or the green rows. Most tests load as the window
 * does: append, then sort by the time column newest first, so row 0 is the latest record. Width
 * tests first install a CellTextWidths measurer whose numbers make each expected width countable
 * by hand.
 */
#include "DisplayPattern.h"
#include "ProgramObjects.h"
#include "RecordListModel.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLocale>

#include <string>
#include <vector>

namespace {

using orv::settings::DtfSettings;
using orv::settings::DtfSlot;
using orv::viewing::CellTextWidths;
using orv::viewing::DisplayFormat;
using orv::viewing::DisplayLocale;
using orv::viewing::LogRecords;
using orv::viewing::RecordListModel;
using orv::viewing::SortDirection;

// Starts from the default settings and replaces only the Time slot, so the tests differ just in
// their clock pattern; the fixed US English locale is what gives texts such as "Feb 08 2006" and
// "PM".
DisplayFormat formatWithTime(const char* time)
{
    DtfSettings settings = DtfSettings::defaults();
    settings[DtfSlot::Time] = QString::fromUtf8(time);
    return DisplayFormat(orv::viewing::composeDisplayPattern(settings),
                         DisplayLocale::of(QLocale(QLocale::English, QLocale::UnitedStates)));
}

// Each column has its header tag and a starting width in twips; the width test expects these exact
// widths back wherever no cell text measures wider, and again after a clear.
const std::array<RecordListModel::Column, 6> kColumns{{{"Time", 1605}, {"Object", 701}, {"Action", 765},
                                                       {"Path", 3500}, {"Original Name", 2500}, {"New Name", 1050}}};

LogRecords recordsOf(const std::vector<std::string>& lines)
{
    LogRecords records;
    // Lines are added in the given order, which decides how records with equal times end up
    // ordered.
    for (const auto& line : lines) records.addLine(line);
    return records;
}

// A file's lines loaded as the window loads one: appended, then sorted newest first.
void load(RecordListModel& model, const std::vector<std::string>& lines)
{
    model.appendRecords(recordsOf(lines));
    // sortBy sets column and direction outright, whereas a header click flips the current
    // direction.
    model.sortBy(0, SortDirection::Descending);
}

std::vector<std::string> column(const RecordListModel& model, int c)
{
    std::vector<std::string> texts;
    // Reads only the rows rowCount reports, which under a filter are the shown rows, not
    // totalRowCount.
    for (int row = 0; row < model.rowCount(); ++row) texts.push_back(model.cellText(row, c).toStdString());
    return texts;
}

std::vector<int> greenRows(const RecordListModel& model)
{
    std::vector<int> rows;
    // Green is read through GreenRole on column 0 alone.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), RecordListModel::GreenRole).toBool()) rows.push_back(row);
    return rows;
}

// Joins the time and fields with a tab and ends with CRLF, as the stored lines are.
std::string line(const std::string& time, const std::string& rest) { return time + "\t" + rest + "\r\n"; }

TEST(RecordListModel, TurnsLinesIntoRowsAsTheLogStoresThem)
{
    RecordListModel model(kColumns, formatWithTime("HH:MM:SS"));
    // Lines that are empty, have no time or have hour 25 give no row, while a line with only a
    // time gives a row of empty fields. Backslash escapes become a tab, a backslash and a newline.
    // A field after Original Name is shown as New Name only when the action is exactly "Renamed",
    // so "left over" and "y" are dropped.
    load(model, {
                    "2006-02-08 10:00:01\tFile\tRenamed\t/home/me/\told.txt\tnew.txt\r\n",
                    "2006-02-08 10:00:02\tFile\tCreated\t/home/me/\ta.txt\tleft over\r\n",
                    "\r\n",
                    "not a time\r\n",
                    "2006-02-08 25:00:00\tFile\tCreated\t/x/\tbad hour\r\n",
                    "2006-02-08 10:00:03\r\n",
                    "2006-02-08 10:00:04\tFolder\tDeleted\t/home/me/\r\n",
                    "2006-02-08 10:00:05\tFile\tCreated\t/home/me/tab\\there/\tback\\\\slash\\nline\r\n",
                    "2006-02-08 10:00:06\tFile\trenamed\t/a/\tx\ty\r\n",
                });
    // Newest first; New Name only for "Renamed", exactly so.
    const std::vector<std::vector<std::string>> expected{
        {"Feb 08 2006 10:00:06", "File", "renamed", "/a/", "x", ""},
        {"Feb 08 2006 10:00:05", "File", "Created", "/home/me/tab\there/", "back\\slash\nline", ""},
        {"Feb 08 2006 10:00:04", "Folder", "Deleted", "/home/me/", "", ""},
        {"Feb 08 2006 10:00:03", "", "", "", "", ""},
        {"Feb 08 2006 10:00:02", "File", "Created", "/home/me/", "a.txt", ""},
        {"Feb 08 2006 10:00:01", "File", "Renamed", "/home/me/", "old.txt", "new.txt"},
    };
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        for (int c = 0; c < 6; ++c) EXPECT_EQ(model.cellText(row, c).toStdString(), expected[row][c]);
    }
    // The stored-time role keeps the time as written in the file while the cell shows it through
    // the display pattern; the default role on other columns returns the cell text.
    EXPECT_EQ(model.data(model.index(5, 0), RecordListModel::StoredTimeRole).toString(), u"2006-02-08 10:00:01"_qs);
    EXPECT_EQ(model.data(model.index(5, 3)).toString(), u"/home/me/"_qs);
}

TEST(RecordListModel, TheTimeColumnSortsByTheStoredTimeNotByItsText)
{
    struct Row {
        const char* name;
        const char* time;
        std::vector<std::string> lines;
        std::vector<std::string> newestFirst;
    };
    // Each case makes text order and time order disagree: descending text would put "Feb" above
    // "Dec", and "01:00:00 PM" would sort below "11:00:00 AM".
    const Row rows[] = {
        {"months of two years", "HH:MM:SS",
         {line("2006-02-08 10:00:00", "File"), line("2007-01-03 10:00:00", "File"), line("2006-12-31 23:59:59", "File")},
         {"Jan 03 2007 10:00:00", "Dec 31 2006 23:59:59", "Feb 08 2006 10:00:00"}},
        {"the 12-hour clock", "HH:MM:SS AM/PM",
         {line("2006-02-08 11:00:00", "File"), line("2006-02-08 13:00:00", "File"), line("2006-02-08 00:30:00", "File")},
         {"Feb 08 2006 01:00:00 PM", "Feb 08 2006 11:00:00 AM", "Feb 08 2006 12:30:00 AM"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordListModel model(kColumns, formatWithTime(row.time));
        load(model, row.lines);
        EXPECT_EQ(column(model, 0), row.newestFirst);
        // Clicking the already sorted time column reverses the order exactly.
        model.sortByHeaderClick(0);
        EXPECT_EQ(column(model, 0), std::vector<std::string>(row.newestFirst.rbegin(), row.newestFirst.rend()));
    }
}

TEST(RecordListModel, HeaderClicksFlipTheDirectionWhicheverColumnAndColoursStayWithTheirRecords)
{
    RecordListModel model(kColumns, formatWithTime("HH:MM:SS"));
    std::vector<std::string> lines;
    const char* paths[] = {"/b/", "/A/", "/c/", "/a/", "/é/", "/E/", "/d/"};
    const char* objects[] = {"Folder", "File", "Storage Media", "file"};
    // i runs 0 to 13, so minutes go 10:00 to 10:13; objects cycle every 4 and paths every 7, so
    // each path appears twice, with "/a/" and "/A/", "/é/" and "/E/" as case and accent pairs.
    for (int i = 0; i < 14; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2006-02-08 10:%02d:00", i);
        lines.push_back(line(time, std::string(objects[i % 4]) + "\tCreated\t" + paths[i % 7] + "\tn" + std::to_string(i)));
    }
    load(model, lines);
    model.colorRows();
    // After loading newest first, row 0 is n13, row 6 is n7 and row 12 is n1; these three records
    // are followed through the later sorts by their Original Name.
    EXPECT_EQ(greenRows(model), (std::vector<int>{0, 6, 12}));
    const std::vector<std::string> greenNames{"n13", "n7", "n1"};

    // Letter case ignored, equal texts in the order they had.
    model.sortByHeaderClick(3);
    EXPECT_EQ(model.sortDirection(), SortDirection::Ascending);
    EXPECT_EQ(column(model, 3), (std::vector<std::string>{"/a/", "/A/", "/a/", "/A/", "/b/", "/b/", "/c/", "/c/", "/d/",
                                                          "/d/", "/E/", "/E/", "/é/", "/é/"}));
    // Before the click the rows ran 10:10 "/a/", 10:08 "/A/", 10:03 "/a/", 10:01 "/A/"; a
    // case-blind sort that keeps equal texts in place leaves that order, so n10 ends on top.
    EXPECT_EQ(column(model, 4)[0], "n10");  // "/a/" of 10:10 stood above "/A/" of 10:08
    model.sortByHeaderClick(3);
    EXPECT_EQ(column(model, 3).front(), "/é/");
    EXPECT_EQ(model.sortDirection(), SortDirection::Descending);
    model.sortByHeaderClick(3);
    EXPECT_EQ(column(model, 3).front(), "/a/");
    // Three Path clicks left the direction Ascending, so this Object click makes it Descending.
    model.sortByHeaderClick(1);
    EXPECT_EQ(model.sortDirection(), SortDirection::Descending);
    EXPECT_EQ(column(model, 1).front(), "Storage Media");
    EXPECT_EQ(model.cellText(model.rowCount() - 1, 1).toLower(), u"file"_qs);

    std::vector<std::string> stillGreen;
    for (int row : greenRows(model)) stillGreen.push_back(model.cellText(row, 4).toStdString());
    // Sorting the names makes the check independent of where the green rows now sit.
    std::sort(stillGreen.begin(), stillGreen.end());
    EXPECT_EQ(stillGreen, (std::vector<std::string>{"n1", "n13", "n7"}));
    // A green record colours its other cells too, here Action, in (0, 128, 0); a row that is not
    // green has no foreground value, leaving the view's default.
    EXPECT_EQ(model.data(model.index(greenRows(model)[0], 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_FALSE(model.data(model.index(1, 2), Qt::ForegroundRole).isValid());
}

TEST(RecordListModel, TheNewestRecordsGoOnTopAsAReloadWouldPutThem)
{
    // Batch times overlap and go back, and one batch is empty, so the incremental path must
    // reproduce the reload's order in each case.
    const std::vector<std::vector<std::string>> batches{
        {line("2006-02-08 10:00:00", "File\tCreated\t/a/\t1"), line("2006-02-08 10:00:01", "File\tCreated\t/a/\t2")},
        {line("2006-02-08 10:00:01", "File\tCreated\t/a/\t3"), line("2006-02-08 10:00:02", "File\tCreated\t/a/\t4")},
        // The clock went back.
        {line("2006-02-08 09:59:00", "File\tCreated\t/a/\t5"), line("2006-02-08 10:00:03", "File\tCreated\t/a/\t6")},
        {},
        {line("2006-02-08 10:00:03", "File\tCreated\t/a/\t7")},
    };
    RecordListModel followed(kColumns, formatWithTime("HH:MM:SS"));
    std::vector<std::string> all;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        SCOPED_TRACE(b);
        // The checks below expect adding records to return the list to the time column, newest
        // first, even after this Path sort.
        if (b == 3) followed.sortByHeaderClick(3);  // the user sorted by Path in between
        all.insert(all.end(), batches[b].begin(), batches[b].end());
        // Colours are cleared and recomputed around each add, matching the reload, which colours
        // once.
        followed.clearColors();
        followed.addNewestRecords(recordsOf(batches[b]));
        followed.colorRows();
        RecordListModel reloaded(kColumns, formatWithTime("HH:MM:SS"));
        load(reloaded, all);
        reloaded.colorRows();
        EXPECT_EQ(column(followed, 4), column(reloaded, 4));
        EXPECT_EQ(greenRows(followed), greenRows(reloaded));
        EXPECT_EQ(followed.sortColumn(), 0);
        EXPECT_EQ(followed.sortDirection(), SortDirection::Descending);
    }
    // Equal times show the later-read record first, 7 above 6 at 10:00:03 and 3 above 2 at
    // 10:00:01; record 5, written after the clock went back to 09:59, sinks to the bottom.
    EXPECT_EQ(column(followed, 4), (std::vector<std::string>{"7", "6", "4", "3", "2", "1", "5"}));
}

// Every character is 100 twips wide, a drawn text 10 more.
class EvenWidths final : public CellTextWidths {
public:
    int characterWidth(char32_t) const override { return 100; }
    // Counts UCS-4 code points, so a two-byte UTF-8 letter such as ä still counts as one character
    // of 100 twips.
    int textWidth(const QString& text) const override { return static_cast<int>(text.toUcs4().size()) * 100 + 10; }
};

TEST(RecordListModel, AdjListColWidFitsTheColumnsToTheirWidestTextButNotBelowTheirTags)
{
    // Fitting is driven from outside, through the library object, which is handed the model's
    // report-list IDispatch.
    auto genFuns = orv::lifecycle::createLibraryObject<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    ASSERT_TRUE(genFuns);
    EvenWidths widths;
    RecordListModel model(kColumns, formatWithTime("HH:MM:SS"));
    model.setCellTextWidths(&widths);
    IDispatch* target = model.reportListObject();
    const auto fit = [&] { ASSERT_EQ(genFuns->AdjListColWid(&target), S_OK); };
    const auto widthsNow = [&] {
        std::vector<int> w;
        for (int c = 0; c < 6; ++c) w.push_back(model.columnWidth(c));
        return w;
    };

    fit();  // no rows: nothing changes
    EXPECT_EQ(widthsNow(), (std::vector<int>{1605, 701, 765, 3500, 2500, 1050}));

    // "/home/me/" is 9 characters, plus 40 p's and "/", giving 50 characters and 5010 twips.
    const std::string longPath = "/home/me/" + std::string(40, 'p') + "/";
    load(model, {line("2006-02-08 10:00:00", "Storage Media\tInserted\t" + longPath + "\tdisk"),
                 line("2006-02-08 10:00:01", "File\tRenamed\t/a/\tx\täöü-ünïcödé-näme-long")});
    fit();
    // 20 characters of time, 13 of "Storage Media", 8 of "Inserted", 50 of path, 21 of the new name.
    EXPECT_EQ(widthsNow(), (std::vector<int>{2010, 1310, 810, 5010, 2500, 2110}));

    model.clear();
    load(model, {line("2006-02-08 10:00:00", "File")});
    fit();
    // After the clear, Object, Action, Path and New Name are back at their starting widths, so a
    // fit measures afresh from the starting widths rather than keeping an earlier fit; the time
    // text alone still needs 2010.
    EXPECT_EQ(widthsNow(), (std::vector<int>{2010, 701, 765, 3500, 2500, 1050}));

    void* object = nullptr;
    // The model's own QueryInterface does not answer for _GenFuns and leaves the out pointer null.
    EXPECT_EQ(model.QueryInterface(IID__GenFuns, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

using orv::journal::RecordFilter;

// Rows by Original Name, one record of each kind, an upper-case path and a Unicode name.
const std::vector<std::string> kFilterLines = {
    line("2006-02-08 10:00:00", "File\tCreated\t/home/me/Docs/\treport.odt\t"),
    line("2006-02-08 10:00:01", "File\tRenamed\t/home/me/\tdraft.odt\tReport (final).odt"),
    line("2006-02-08 10:00:02", "Folder\tCreated\t/home/me/REPORTS/\tQ1\t"),
    line("2006-02-08 10:00:03", "File\tDeleted\t/tmp/\t\xC3\x84rger.txt\t"),
    line("2006-02-08 10:00:04", "Storage Media\tInserted\t/media/me/USB/\t\t"),
};

TEST(RecordListModel, AFilterShowsTheRecordsWhosePathOrNamesHoldItsTextAndItsChoices)
{
    RecordListModel model(kColumns, formatWithTime("HH:MM:SS"));
    load(model, kFilterLines);
    // Text is matched case-blind, Unicode letters included, in Path, Original Name and New Name;
    // object and action must match their fields, and every given part must hold at once. An empty
    // filter shows all five.
    const struct {
        const char* name;
        RecordFilter filter;
        std::vector<std::string> shown;  // Original Name, newest first
    } cases[] = {
        {"text in an original name", {"report", "", ""}, {"Q1", "draft.odt", "report.odt"}},
        {"text in a path, any letter case", {"rEpOrTs", "", ""}, {"Q1"}},
        {"text in a new name", {"FINAL", "", ""}, {"draft.odt"}},
        {"Unicode letter case", {"\xC3\xA4RGER", "", ""}, {"\xC3\x84rger.txt"}},
        {"text is not looked for in Object or Action", {"Created", "", ""}, {}},
        {"an object", {"", "File", ""}, {"\xC3\x84rger.txt", "draft.odt", "report.odt"}},
        {"an action", {"", "", "Created"}, {"Q1", "report.odt"}},
        {"text, object and action together", {"report", "File", "Created"}, {"report.odt"}},
        {"cleared", {}, {"", "\xC3\x84rger.txt", "Q1", "draft.odt", "report.odt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setFilter(c.filter);
        EXPECT_EQ(column(model, 4), c.shown);
        // filtered() follows the filter's active(), so the empty "cleared" case reports
        // unfiltered, while the total count stays at five throughout.
        EXPECT_EQ(model.filtered(), c.filter.active());
        EXPECT_EQ(model.totalRowCount(), 5);
    }
}

TEST(RecordListModel, AFilteredListSortsColoursAndTakesNewRecordsAmongWhatItShows)
{
    RecordListModel model(kColumns, formatWithTime("HH:MM:SS"));
    load(model, kFilterLines);
    model.setFilter({"", "File", ""});
    model.sortBy(4, SortDirection::Ascending);
    // Under the File filter three rows remain, and in this comparison "Ärger.txt" sorts after
    // "report.odt".
    EXPECT_EQ(column(model, 4), (std::vector<std::string>{"draft.odt", "report.odt", "\xC3\x84rger.txt"}));
    model.clearColors();
    model.colorRows();
    // Of the three shown rows only the top one is green.
    EXPECT_EQ(greenRows(model), std::vector<int>{0});

    // Narrowing looks only at what is shown; widening again at every record.
    model.setFilter({"odt", "File", ""});
    EXPECT_EQ(column(model, 4), (std::vector<std::string>{"draft.odt", "report.odt"}));
    model.setFilter({"", "", ""});
    EXPECT_EQ(model.rowCount(), 5);

    model.setFilter({"new", "", ""});
    model.sortBy(0, SortDirection::Descending);
    model.addNewestRecords(recordsOf({line("2006-02-08 11:00:00", "File\tCreated\t/home/me/\tnew.txt\t"),
                                      line("2006-02-08 11:00:01", "File\tCreated\t/home/me/\tother.txt\t")}));
    // Of the two added records only new.txt holds "new", so other.txt stays hidden.
    EXPECT_EQ(column(model, 4), std::vector<std::string>{"new.txt"});
    model.appendRecords(recordsOf({line("2006-02-08 09:00:00", "File\tCreated\t/home/me/\tnewer.txt\t")}));
    // Appended records pass through the same filter, and "newer.txt" holds "new" too.
    EXPECT_EQ(column(model, 4), (std::vector<std::string>{"new.txt", "newer.txt"}));
    model.setFilter({});
    // Five loaded, two added and one appended make eight records.
    EXPECT_EQ(model.rowCount(), 8);
}

// A font whose "1" is half as wide as any other character.
class NarrowOnes final : public CellTextWidths {
public:
    // A "1" is 50 twips, every other character 100, and a drawn text adds 10.
    int characterWidth(char32_t c) const override { return c == U'1' ? 50 : 100; }
    int textWidth(const QString& text) const override
    {
        int width = 10;
        for (const char32_t c : text.toUcs4()) width += characterWidth(c);
        return width;
    }
};

TEST(RecordListModel, TheTimeColumnFitsItsWidestTextWhereOnlyTheSecondsDiffer)
{
    auto genFuns = orv::lifecycle::createLibraryObject<_GenFuns>(CLSID_GenFuns, IID__GenFuns);
    ASSERT_TRUE(genFuns);
    NarrowOnes widths;
    RecordListModel model(kColumns, formatWithTime("HH:MM:SS"));
    model.setCellTextWidths(&widths);
    // More records of narrow seconds in one minute than a fit measures exactly, the widest last.
    std::vector<std::string> lines;
    // Seconds "01" and "11" put 4 or 5 narrow ones into a 20-character time, giving 1810 and 1760
    // twips; the final 10:11:58 has only 3 ones and measures 1860, so it is the widest though only
    // its seconds differ.
    for (int n = 0; n < 40; ++n) lines.push_back(line("2006-02-08 10:11:" + std::string(n % 2 ? "11" : "01"), "File"));
    lines.push_back(line("2006-02-08 10:11:58", "File"));
    load(model, lines);
    IDispatch* target = model.reportListObject();
    ASSERT_EQ(genFuns->AdjListColWid(&target), S_OK);
    int widest = 0;
    // The expected width comes from measuring every shown time cell with the same measurer, so the
    // fit must equal the true maximum, 1860 here.
    for (int row = 0; row < model.rowCount(); ++row) widest = std::max(widest, widths.textWidth(model.cellText(row, 0)));
    EXPECT_EQ(model.columnWidth(0), widest);
}

}  // namespace

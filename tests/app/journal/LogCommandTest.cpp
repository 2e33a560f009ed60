/*
 * Tests LogCommand::run over a scratch folder of daily logs, with a FakeClock held at noon on
 * 2006-02-08 so that "today" and "yesterday" always name the same days. SetUp writes the files for
 * the 6th and the 8th under logs/YYYYMM/DD.log, and the 7th has none unless a test writes one.
 * run() captures standard output and standard error in memory and returns them with the exit code.
 * The cases use 0 when records were printed, 1 when none matched, 2 for wrong arguments and 3 when
 * a log could not be read. Printed lines end in LF whatever the stored line end was.
 */
#include "FakeClock.h"
#include "LogCommand.h"
#include "LogPaths.h"
#include "PythonCsv.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using orv::capture::LogPaths;
using orv::journal::LogCommand;

// Today is the 8th, so a run with no arguments reads only 08.log, and "yesterday" is the 7th,
// which has no file unless a test writes one.
const orv::capture::LocalDateTime kNow{{2006, 2, 8}, 12, 0, 0};

// Escapes as the log stores them, a line that is no record, a date that does not exist and a last
// line without its line end; the day after has no file.
const std::string kFirstDay =
    "2006-02-06 09:00:00\tFile\tCreated\t/home/me/Reports/\tQ1 Report.odt\t\r\n"
    "garbage line\r\n"
    "2006-02-06 09:00:01\tFile\tRenamed\t/home/me/\ta\\tb\\\\c.txt\tNew, \"quoted\"\\nname\\xFF.txt\r\n"
    "2006-02-30 10:00:00\tFile\tCreated\t/home/me/\tbad date\t\r\n"
    "2006-02-06 09:00:02\tFolder\tCreated\t/home/me/\xC3\x84RGER/\tSub\t";
// The only record of the 8th, and so the whole output of the default run.
const std::string kToday = "2006-02-08 11:00:00\tStorage Media\tInserted\t/media/me/USB/\t\t\r\n";

// The records of kFirstDay and kToday as the text form prints them: the line end becomes LF and
// the garbage line and the 2006-02-30 line are dropped.
const std::string kCreated = "2006-02-06 09:00:00\tFile\tCreated\t/home/me/Reports/\tQ1 Report.odt\t\n";
// Compared with the stored line, the stored double backslash prints as one backslash and the \xFF
// escape as the raw byte, while \t and \n stay escaped so the record stays on one line with its
// fields apart.
const std::string kRenamed = "2006-02-06 09:00:01\tFile\tRenamed\t/home/me/\ta\\tb\\c.txt\tNew, \"quoted\"\\nname\xFF.txt\n";
const std::string kFolder = "2006-02-06 09:00:02\tFolder\tCreated\t/home/me/\xC3\x84RGER/\tSub\t\n";
const std::string kInserted = "2006-02-08 11:00:00\tStorage Media\tInserted\t/media/me/USB/\t\t\n";

// Standard output, standard error and the exit code of one run.
struct Outcome {
    std::string out, err;
    int code;
};

class LogCommandTest : public ::testing::Test {
protected:
    orv::test::ScratchDir dir;
    // Not created here: the day files written in SetUp create the folders below it.
    std::filesystem::path logs = dir / "logs";
    orv::capture::test::FakeClock clock{kNow};

    void SetUp() override
    {
        // 06.log ends without a line end, so its last record is found only when the reader handles
        // the end of the stream.
        dir.write("logs/200602/06.log", kFirstDay);
        dir.write("logs/200602/08.log", kToday);
    }

    // open_memstream writes into a buffer it allocates itself. outText and outSize hold the output
    // only after fclose has flushed the stream, which is why the streams are closed before the
    // strings are copied and the buffers freed.
    Outcome run(const std::vector<std::string>& arguments) const
    {
        char* outText = nullptr;
        char* errText = nullptr;
        std::size_t outSize = 0, errSize = 0;
        std::FILE* out = open_memstream(&outText, &outSize);
        std::FILE* err = open_memstream(&errText, &errSize);
        Outcome result;
        result.code = LogCommand::run(arguments, clock, logs, out, err);
        std::fclose(out);
        std::fclose(err);
        result.out.assign(outText, outSize);
        result.err.assign(errText, errSize);
        std::free(outText);
        std::free(errText);
        return result;
    }
};

// Lines that the program did not write itself: a raw control byte, a TAB too many, fields missing.
// The text form shows each on one line, with its fields as a stored line would give them.
TEST_F(LogCommandTest, LinesOfOtherWritersShowOnOneLineInTheTextForm)
{
    // Lines another program might write: raw control bytes, a sixth TAB inside the last field, and
    // a record with only three fields.
    dir.write("logs/200602/07.log",
              "2006-02-07 08:00:00\tFile\tCreated\t/home/me/\tbell\x07 and \x1B[31mred\t\r\n"
              "2006-02-07 08:00:01\tFile\tRenamed\t/home/me/\told\tnew\textra\r\n"
              "2006-02-07 08:00:02\tFile\tDeleted\r\n"
              "2006-02-07 08:00:03\tFile\tDeleted\t/home/me/\tplain.txt\t\r\n");
    const Outcome outcome = run({"--from", "2006-02-07", "--to", "2006-02-07"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    // The control bytes come back as \xNN escapes, the extra TAB is kept inside New Name as \t
    // instead of starting a seventh field, and the short record is padded with three empty fields.
    EXPECT_EQ(outcome.out, "2006-02-07 08:00:00\tFile\tCreated\t/home/me/\tbell\\x07 and \\x1B[31mred\t\n"
                           "2006-02-07 08:00:01\tFile\tRenamed\t/home/me/\told\tnew\\textra\n"
                           "2006-02-07 08:00:02\tFile\tDeleted\t\t\t\n"
                           "2006-02-07 08:00:03\tFile\tDeleted\t/home/me/\tplain.txt\t\n");
}

// Another writer may escape any byte: the text is looked for in the fields unescaped.
TEST_F(LogCommandTest, TextSpelledByEscapesIsFound)
{
    // Only the escapes spell the first two characters of the name, so the --grep below can match
    // only if the fields are unescaped before the search.
    dir.write("logs/200602/07.log", "2006-02-07 08:00:00\tFile\tCreated\t/home/me/\t\\x51\\x31 Report.odt\t\r\n");
    const Outcome outcome = run({"--from", "2006-02-07", "--to", "2006-02-07", "--grep", "q1 report"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    // The output prints the name unescaped, and the match ignores letter case.
    EXPECT_EQ(outcome.out, "2006-02-07 08:00:00\tFile\tCreated\t/home/me/\tQ1 Report.odt\t\n");
}

TEST_F(LogCommandTest, PrintsTheRecordsOfItsDaysThatMatch)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int code;
        std::string out;
    } cases[] = {
        {"today by default", {}, 0, kInserted},
        {"a range, oldest first, lines that hold no record skipped",
         {"--from", "2006-02-06", "--to", "today"}, 0, kCreated + kRenamed + kFolder + kInserted},
        {"--from alone runs to today", {"--from=2006-02-06"}, 0, kCreated + kRenamed + kFolder + kInserted},
        {"--to alone is that one day, here one without a file", {"--to", "yesterday"}, 1, ""},
        {"text ignoring Unicode letter case, in a path", {"--from", "2006-02-06", "--grep", "\xC3\xA4rger"}, 0, kFolder},
        {"text in a new name", {"--from", "2006-02-06", "--grep", "QUOTED"}, 0, kRenamed},
        {"text in an original name", {"--from", "2006-02-06", "--grep", "q1 report"}, 0, kCreated},
        {"text is not looked for in Object or Action", {"--from", "2006-02-06", "--grep", "Folder"}, 1, ""},
        {"object and action ignore letter case", {"--from", "2006-02-06", "--object", "folder", "--action", "CREATED"}, 0,
         kFolder},
        {"all of text, object and action", {"--from", "2006-02-06", "--grep", "me", "--object", "File", "--action", "Renamed"},
         0, kRenamed},
        {"tsv: the fields escaped as the log stores them (a byte above ASCII as it is)",
         {"--from", "2006-02-06", "--action", "renamed", "--format", "tsv"}, 0,
         "Time\tObject\tAction\tPath\tOriginal Name\tNew Name\n"
         "2006-02-06 09:00:01\tFile\tRenamed\t/home/me/\ta\\tb\\\\c.txt\tNew, \"quoted\"\\nname\xFF.txt\n"},
        {"json: one object a line, a byte that is no UTF-8 replaced",
         {"--from", "2006-02-06", "--action", "renamed", "--format", "json"}, 0,
         "{\"time\":\"2006-02-06T09:00:01\",\"object\":\"File\",\"action\":\"Renamed\",\"path\":\"/home/me/\","
         "\"originalName\":\"a\\tb\\\\c.txt\",\"newName\":\"New, \\\"quoted\\\"\\nname\xEF\xBF\xBD.txt\"}\n"},
        {"csv with nothing matched: the header alone", {"--format", "csv", "--grep", "nothing like it"}, 1,
         "Time,Object,Action,Path,Original Name,New Name\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case also expects empty standard error, even the ones that exit with 1. A day with
        // no file, as "yesterday" is here, is not an error, unlike the unreadable log further
        // down.
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// Each wrong argument gives exit code 2, nothing on standard output and a message that names the
// argument.
TEST_F(LogCommandTest, WrongArgumentsExitWithTwoAndSayWhichIsWrong)
{
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--from", "2006-02-30"}, "orv log: --from '2006-02-30' is no date"},
        {{"--to", "tomorrow"}, "orv log: --to 'tomorrow' is no date"},
        {{"--from", "2006-02-08", "--to", "2006-02-06"}, "orv log: --from 2006-02-08 is after --to 2006-02-06"},
        {{"--format", "xml"}, "orv log: --format 'xml' is none of text, tsv, csv, json"},
        {{"--grep"}, "orv log: option '--grep' needs a value"},
        {{"--grep="}, "orv log: --grep needs a text"},
        {{"--object", "File", "--object", "Folder"}, "orv log: option '--object' given twice"},
        {{"--bogus"}, "orv log: unknown option '--bogus'"},
        {{"stray"}, "orv log: unexpected argument 'stray'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        // rfind(message, 0) == 0 only checks that standard error starts with the message, so more
        // text may follow it.
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    }
    // --help wins over other valid options: it exits with 0 and writes the usage to standard
    // output.
    const Outcome help = run({"--from", "2006-02-06", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: orv log", 0), 0u);
    EXPECT_NE(help.out.find("--grep TEXT"), std::string::npos);
}

TEST_F(LogCommandTest, ALogThatCannotBeReadIsToldAndTheOthersStillPrinted)
{
    // A folder at the path of the 7th's file makes that day's log exist but impossible to read as
    // a file. The range reaches it, so the run exits with 3 and still prints the 6th and the 8th.
    std::filesystem::create_directories(LogPaths::dailyFile(logs, {2006, 2, 7}));
    const Outcome result = run({"--from", "2006-02-06"});
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.out, kCreated + kRenamed + kFolder + kInserted);
    EXPECT_NE(result.err.find("orv log: cannot read " + LogPaths::dailyFile(logs, {2006, 2, 7}).string()),
              std::string::npos)
        << result.err;
}

// Reads the CSV back with Python's csv module, so the quoting and the CRLF line ends must follow
// what that module expects.
TEST_F(LogCommandTest, CsvReadsBackWithPythonAsTheRecords)
{
    const Outcome result = run({"--from", "2006-02-06", "--format", "csv"});
    ASSERT_EQ(result.code, 0);
    const auto file = dir.write("records.csv", result.out);
    // In CSV the stored escapes become real TAB, backslash and newline characters, the time takes
    // the ISO T form, and \xFF reads back as the UTF-8 replacement character.
    const std::vector<std::vector<std::string>> expected = {
        {"Time", "Object", "Action", "Path", "Original Name", "New Name"},
        {"2006-02-06T09:00:00", "File", "Created", "/home/me/Reports/", "Q1 Report.odt", ""},
        {"2006-02-06T09:00:01", "File", "Renamed", "/home/me/", "a\tb\\c.txt", "New, \"quoted\"\nname\xEF\xBF\xBD.txt"},
        {"2006-02-06T09:00:02", "Folder", "Created", "/home/me/\xC3\x84RGER/", "Sub", ""},
        {"2006-02-08T11:00:00", "Storage Media", "Inserted", "/media/me/USB/", "", ""},
    };
    EXPECT_EQ(orv::journal::test::readCsvWithPython(file), expected);
}

}  // namespace

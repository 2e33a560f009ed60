/*
 * Tests LogFileReader on scratch files. It checks that paths it cannot read give an outcome at
 * once and no records. It checks resuming from a saved position, starting over when the file
 * shrank or was replaced, and that records from many files read together keep the files' order.
 * Each record is one tab-separated line ending in CRLF.
 */
#include "LogFileReader.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using orv::test::ScratchDir;
using orv::viewing::LogFileReader;
using orv::viewing::LogRecords;
using Outcome = LogFileReader::Outcome;

// One complete record: time, object, action, path, original name, and an empty new name.
const std::string kLine = "2006-02-08 10:00:00\tFile\tCreated\t/a/\tx\t\r\n";

void appendTo(const std::filesystem::path& file, const std::string& bytes)
{
    // Binary mode writes CRLF exactly as given, and the append mode adds to what is already there.
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

TEST(LogFileReader, GivesNothingAtOnceForFilesItCannotRead)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir / "folder.log");
    // A FIFO in the place of a day's file: opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0600), 0);
    struct Row {
        const char* name;
        Outcome outcome;
    };
    for (const Row row : {Row{"missing.log", Outcome::Missing}, Row{"folder.log", Outcome::Unreadable},
                          Row{"fifo.log", Outcome::Unreadable}, Row{"missing/01.log", Outcome::Missing}}) {
        SCOPED_TRACE(row.name);
        LogRecords records;
        const auto result = LogFileReader::read(dir / row.name, records);
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_TRUE(records.empty());
        if (row.outcome == Outcome::Unreadable) {
            EXPECT_NE(result.error.find(row.name), std::string::npos);
        }
    }
}

TEST(LogFileReader, ResumesBehindWhatItReadUnlessTheFileIsAnotherOne)
{
    ScratchDir dir;
    // The third line has no line end but still counts as a record. The saved offset is the whole
    // file size.
    const auto file = dir.write("08.log", kLine + kLine + "2006-02-08 10:00:01\tlast line without its end");
    LogRecords records;
    const auto first = LogFileReader::read(file, records);
    ASSERT_EQ(first.outcome, Outcome::Read);
    EXPECT_TRUE(first.fromStart);
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(first.position.offset, std::filesystem::file_size(file));

    // The writer ends the open line before its own.
    appendTo(file, "\r\n" + kLine);
    LogRecords added;
    const auto second = LogFileReader::read(file, added, first.position);
    EXPECT_FALSE(second.fromStart);
    EXPECT_EQ(added.size(), 1u);

    LogRecords none;
    const auto third = LogFileReader::read(file, none, second.position);
    EXPECT_FALSE(third.fromStart);
    EXPECT_TRUE(none.empty());

    // Cut shorter, and replaced by another file: read from the start.
    std::filesystem::resize_file(file, kLine.size());
    LogRecords cut;
    const auto fourth = LogFileReader::read(file, cut, third.position);
    EXPECT_TRUE(fourth.fromStart);
    EXPECT_EQ(cut.size(), 1u);

    const auto other = dir.write("other.log", kLine + kLine + kLine + kLine + kLine);
    // The replacement is longer than the saved offset, yet reading still starts over. The reader
    // must therefore tell files apart by more than their size.
    std::filesystem::rename(other, file);
    LogRecords replaced;
    const auto fifth = LogFileReader::read(file, replaced, fourth.position);
    EXPECT_TRUE(fifth.fromStart);
    EXPECT_EQ(replaced.size(), 5u);
}

TEST(LogFileReader, ManyFilesReadTogetherGiveTheirRecordsInTheOrderOfTheFiles)
{
    ScratchDir dir;
    std::vector<std::filesystem::path> files;
    std::vector<Outcome> expected;
    // Days of different lengths, so that the threads finish out of order, and two that give nothing.
    for (int day = 0; day < 12; ++day) {
        const auto file = dir / (std::to_string(day) + ".log");
        files.push_back(file);
        if (day == 4) {
            expected.push_back(Outcome::Missing);
            continue;
        }
        if (day == 7) {
            std::filesystem::create_directories(file);
            expected.push_back(Outcome::Unreadable);
            continue;
        }
        std::string lines;
        for (int n = 0; n < (12 - day) * 500; ++n)
            lines += "2006-02-08 10:00:00\tFile\tCreated\t/a/\t" + std::to_string(day) + "-" + std::to_string(n) + "\t\r\n";
        appendTo(file, lines);
        expected.push_back(Outcome::Read);
    }
    LogRecords records;
    // There is one result per input file, in input order, and the records are joined in file
    // order. The check uses the "day-n" original names.
    const auto results = LogFileReader::readAll(files, records);
    std::vector<Outcome> outcomes;
    for (const auto& result : results) outcomes.push_back(result.outcome);
    EXPECT_EQ(outcomes, expected);
    std::vector<std::string> names;
    for (int day = 0; day < 12; ++day)
        if (day != 4 && day != 7)
            for (int n = 0; n < (12 - day) * 500; ++n) names.push_back(std::to_string(day) + "-" + std::to_string(n));
    ASSERT_EQ(records.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(records.field(i, LogRecords::OriginalName), names[i]) << i;
}

}  // namespace

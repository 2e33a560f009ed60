/*
 * Tests the line-editing functions on files in a scratch folder: lastLine and pieceCount, which
 * split only at CR LF pairs; appendLine; and deleteLines and modifyLines, which select lines or
 * fields by content, separator and field index and write every line back ending in CR LF. Rewrites
 * must keep the file's mode, owner and symbolic links. When they fail, are killed or run two at a
 * time, they must leave the old or the new file whole and no temporary file. They also remove an
 * abandoned temporary file of the same file, but not one that a process holds locked.
 */
#include "LineEditing.h"

#include "FileSizeLimit.h"
#include "KilledWorker.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::txtfile {
namespace {

using orv::test::ScratchDir;

// The names in a folder, to see that no temporary file stays behind.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Sorting makes the list independent of the order the folder yields its entries, so it
    // compares with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

class LineEditingTest : public ::testing::Test {
protected:
    // Calls without a name all rewrite edit.txt, so the rows of a table reuse one file.
    std::string write(const std::string& bytes, const std::string& name = "edit.txt")
    {
        return scratch.write(name, bytes).string();
    }

    ScratchDir scratch;
};

TEST_F(LineEditingTest, CountsPiecesAndReadsTheLastLineByCrLfPairs)
{
    const struct {
        const char* what;
        std::string bytes;
        std::u16string last;
        // Pieces are the parts CR LF pairs cut the file into: n pairs give n + 1, and an empty
        // file gives 0.
        std::int64_t pieces;
    } rows[] = {
        {"empty", "", u"", 0},
        {"two lines with breaks", "a\r\nb\r\n", u"b", 3},
        {"last line without a break", "a\r\nb", u"b", 2},
        {"one line without a break", "whole line", u"whole line", 1},
        {"two breaks at the end", "a\r\n\r\n", u"", 3},
        {"LF alone separates nothing", "a\nb\n", u"a\nb\n", 1},
        {"a lone CR neither", "a\rb\r\r\n", u"a\rb\r", 2},
        {"bytes that are not UTF-8", "x\r\nGr\xF6\xDF" "e", u"Gr\xDCF6\xDCDF" "e", 2},
        // The search from the end reads 64 KiB at a time; here a pair stands across two reads.
        {"pair across the backward reads", "head\r\n" + std::string(65535, 'y'), std::u16string(65535, u'y'), 2},
        {"long last line", "a\r\n" + std::string(200000, 'z') + "\r\n", std::u16string(200000, u'z'), 3},
        // Counting reads 1 MiB at a time.
        {"pair across the counting reads", std::string((1 << 20) - 1, 'c') + "\r\nd", u"d", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = write(row.bytes);
        // lastLine ignores one CR LF at the very end, so "a\r\nb\r\n" gives b and "a\r\n\r\n" the
        // empty piece between the pairs. In the backward-read row the file is 65541 bytes: the
        // last 65536 hold the LF and every y, and the CR lies in the read before.
        EXPECT_EQ(lastLine(path), row.last);
        // In the counting row, (1 << 20) - 1 bytes of 'c' put the CR last in the first 1 MiB read
        // and the LF first in the second.
        EXPECT_EQ(pieceCount(path), row.pieces);
    }
    // A missing file and a folder throw instead of giving an empty line or a count of zero.
    EXPECT_THROW(lastLine((scratch / "missing").string()), std::system_error);
    EXPECT_THROW(pieceCount(scratch.path().string()), std::system_error);
}

TEST_F(LineEditingTest, AppendsOneLineAndMendsAMissingBreakFirst)
{
    const auto path = (scratch / "new.txt").string();
    // The file does not exist yet; appendLine makes it holding the line and its CR LF.
    appendLine(path, u"first");
    EXPECT_EQ(ScratchDir::read(path), "first\r\n");
    EXPECT_EQ(lastLine(path), u"first");
    // One line with its break counts as two pieces, the second empty.
    EXPECT_EQ(pieceCount(path), 2);

    const struct {
        std::string before;
        std::string after;
    } rows[] = {
        {"a", "a\r\nx\r\n"},
        {"a\r\n", "a\r\nx\r\n"},
        {"a\n", "a\nx\r\n"},
        {"a\r", "a\rx\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        // A file ending in a lone LF or CR is not mended, since either counts as a break; only a
        // last byte that is neither gets CR LF first.
        appendLine(write(row.before), u"x");
        EXPECT_EQ(ScratchDir::read(scratch / "edit.txt"), row.after);
    }
    // U+DCFF goes out as the raw byte 0xFF, the same mapping reads use for bytes that are not
    // UTF-8.
    appendLine(path, u"caf\u00E9 \xDCFF");
    EXPECT_EQ(ScratchDir::read(path), "first\r\ncaf\xC3\xA9 \xFF\r\n");
    EXPECT_THROW(appendLine((scratch / "no-folder" / "x.txt").string(), u"x"), std::system_error);
    EXPECT_THROW(appendLine(scratch.path().string(), u"x"), std::system_error);
}

// With an empty separator the whole line is compared with content and field plays no part;
// otherwise field is the zero-based index of the part between separators.
struct EditRow {
    const char* what;
    std::string before;
    std::u16string content;
    std::u16string separator;
    int field;
    std::string after;
};

TEST_F(LineEditingTest, DeletesEverySelectedLine)
{
    // Deletion takes CR, LF or CR LF as line ends and writes the kept lines back, each ending in
    // CR LF; an empty file stays empty, and a field index past the end or below zero selects
    // nothing.
    const EditRow rows[] = {
        {"whole lines", "x\r\ny\r\nx\r\nz\r\n", u"x", u"", 0, "y\r\nz\r\n"},
        {"every kind of line end", "x\ry\nx\r\nz", u"x", u"", 0, "y\r\nz\r\n"},
        {"empty lines", "\r\n\r\nq", u"", u"", 0, "q\r\n"},
        {"letter case counts", "X\r\nx", u"x", u"", 0, "X\r\n"},
        {"by field", "a;b;c\r\na;x;c\r\n", u"x", u";", 1, "a;b;c\r\n"},
        {"no such field", "a;b;c\r\na;x;c\r\n", u"x", u";", 5, "a;b;c\r\na;x;c\r\n"},
        {"negative field", "x;x\r\n", u"x", u";", -1, "x;x\r\n"},
        {"empty field between separators", "a;;c\r\nd", u"", u";", 1, "d\r\n"},
        {"bytes that are not UTF-8", "Gr\xF6\xDF\r\nok", u"Gr\xDCF6\xDCDF", u"", 0, "ok\r\n"},
        {"a byte of a character is no field", "\xC3\xA9;x", u"\xDCC3", u"\xDCA9", 0, "\xC3\xA9;x\r\n"},
        {"a separator never cuts a surrogate pair", "a\xF0\x9F\x98\x80" "b", u"a\xD83D", u"\xDE00", 0,
         "a\xF0\x9F\x98\x80" "b\r\n"},
        {"empty file", "", u"x", u"", 0, ""},
    };
    // A separator matches whole characters only: an escaped byte never splits a valid UTF-8
    // sequence, and half of a surrogate pair never splits the pair, so those lines stay.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = write(row.before);
        deleteLines(path, {row.content, row.separator, row.field});
        EXPECT_EQ(ScratchDir::read(path), row.after);
    }
}

TEST_F(LineEditingTest, ModifiesEverySelectedLineOrField)
{
    const struct {
        EditRow edit;
        std::u16string replacement;
    } rows[] = {
        {{"field 1 of each line", "a;b;c\r\nd;b\r\na;b;\r\nb;a", u"b", u";", 1, "a;B;c\r\nd;B\r\na;B;\r\nb;a\r\n"}, u"B"},
        {{"a separator of two characters", "a::b::c", u"b", u"::", 1, "a::X::c\r\n"}, u"X"},
        {{"separators that overlap", "a;;;b", u";b", u";;", 1, "a;;X\r\n"}, u"X"},
        {{"whole lines only", "old\r\nold text\nold", u"old", u"", 0, "new\r\nold text\r\nnew\r\n"}, u"new"},
        {{"other fields keep their bytes", "\xFF;k;\xC3\xA9", u"k", u";", 1, "\xFF;\xE2\x82\xAC;\xC3\xA9\r\n"}, u"\u20AC"},
        {{"no match still ends every line in CR LF", "a\nb", u"z", u"", 0, "a\r\nb\r\n"}, u"y"},
    };
    // In "a;b;" field 1 becomes B and the empty last field is kept, while "b;a" holds a at index 1
    // and stays. In "a;;;b" the first ";;" from the left ends field 0, so field 1 is ";b" and
    // becomes X. Unselected fields keep their bytes, 0xFF included, and a file with no match is
    // still rewritten with CR LF ends.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit.what);
        const std::string path = write(row.edit.before);
        modifyLines(path, {row.edit.content, row.edit.separator, row.edit.field}, row.replacement);
        EXPECT_EQ(ScratchDir::read(path), row.edit.after);
    }
}

TEST_F(LineEditingTest, AnEditKeepsPermissionsFollowsLinksAndLeavesNothingBehind)
{
    const std::string path = write("x\r\ny\r\n");
    // Mode 0444 must neither stop the edit nor be changed by it.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("edit.txt", (scratch / "link.txt").c_str()), 0);
    // The edit goes through link.txt: the target's bytes change and link.txt stays a link.
    deleteLines((scratch / "link.txt").string(), {u"x", u"", 0});
    EXPECT_EQ(ScratchDir::read(path), "y\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.txt"));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    // Only the two names remain, so no replacement file was left.
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"edit.txt", "link.txt"}));

    // A missing file is no edit: nothing is made.
    EXPECT_THROW(modifyLines((scratch / "missing.txt").string(), {u"x", u"", 0}, u"y"), std::system_error);
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"edit.txt", "link.txt"}));
}

TEST_F(LineEditingTest, AnEditByRootKeepsTheOwnerOfAUsersFile)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another owner";
    const std::string path = write("x\r\ny\r\n");
    // The owner, the group and a mode including the setgid bit must all survive the rewrite.
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    modifyLines(path, {u"x", u"", 0}, u"z");
    EXPECT_EQ(ScratchDir::read(path), "z\r\ny\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4242u);
    EXPECT_EQ(status.st_gid, 4343u);
    EXPECT_EQ(status.st_mode & 07777, 02640u);
}

TEST_F(LineEditingTest, AFailedWriteLeavesTheFileAsItWas)
{
    // The file is over 4000 bytes, so a limit of 1000 stops the delete's rewrite, and a limit ten
    // bytes above the file's size stops the 100-character append after at most ten bytes.
    const std::string before = std::string(4000, 'a') + "\r\nx\r\n";
    // A rewrite fails in its replacement file, an append half-way through its line.
    const struct {
        const char* what;
        rlim_t sizeLimit;
        std::function<void(const std::string&)> edit;
    } rows[] = {
        {"delete", 1000, [](const std::string& path) { deleteLines(path, {u"x", u"", 0}); }},
        {"append", before.size() + 10, [](const std::string& path) { appendLine(path, std::u16string(100, u'b')); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = write(before);
        {
            // The limit object's lifetime ends at the closing brace, before the checks.
            const orv::test::FileSizeLimit limit(row.sizeLimit);
            EXPECT_THROW(row.edit(path), std::system_error);
        }
        // The append must take back its partial line: the bytes are exactly those from before.
        EXPECT_EQ(ScratchDir::read(path), before);
        EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"edit.txt"});
    }
}

TEST_F(LineEditingTest, RemovesTheTemporaryFilesOfWritersThatDied)
{
    const std::string path = write("x\r\n");
    scratch.write(".edit.txt.edit-abc123", "abandoned");
    scratch.write(".edit.txt.edit-abc1234", "not one of ours: the name is longer");
    scratch.write(".other.txt.edit-abc123", "another file's");
    // Only the first of these may go: the longer suffix, the other file's name and the locked file
    // stay.
    const auto live = scratch.write(".edit.txt.edit-live01", "a writer at work");
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The lock is taken before the edit and released only after it, so the cleanup finds this file
    // held.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    modifyLines(path, {u"x", u"", 0}, u"y");
    ::close(held);
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{".edit.txt.edit-abc1234", ".edit.txt.edit-live01",
                                                                 ".other.txt.edit-abc123", "edit.txt"}));
    EXPECT_EQ(ScratchDir::read(path), "y\r\n");
}

// A large file of numbered lines, before and after an edit that changes each of them.
std::string numberedLines(char mark)
{
    std::string bytes;
    // Each line is its number, a semicolon and the mark, so field 1 is the mark and each edit
    // changes all 50,000 lines.
    for (int i = 0; i < 50000; ++i) bytes += std::to_string(i) + ";" + mark + "\r\n";
    return bytes;
}

TEST_F(LineEditingTest, AnEditorKilledHalfWayLeavesTheOldFileOrTheNew)
{
    const std::string a = numberedLines('a'), b = numberedLines('b');
    const std::string path = write(a);
    for (int round = 0; round < 12; ++round) {
        ASSERT_NO_FATAL_FAILURE(orv::test::killWorkerAfter(
            [&] {
                modifyLines(path, {u"a", u";", 1}, u"b");
                modifyLines(path, {u"b", u";", 1}, u"a");
            },
            static_cast<useconds_t>(5000 + round * 7000)));
        const std::string now = ScratchDir::read(path);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        // The next edit clears what the killed one left.
        modifyLines(path, {u"none", u";", 1}, u"x");
        // Field 1 is never "none", so the bytes stay as they are while leftovers are removed.
        EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"edit.txt"});
    }
}

TEST_F(LineEditingTest, TwoEditorsAtOnceNeverTearTheFile)
{
    const std::string a = numberedLines('a'), b = numberedLines('b');
    const std::string path = write(a);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        // Each child makes eight edits that flip every mark, child 0 from a to b and child 1 from
        // b to a, racing on one file; _exit ends a child without running the program's exit
        // handlers and static destructors.
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            for (int edit = 0; edit < 8; ++edit)
                modifyLines(path, {i == 0 ? u"a" : u"b", u";", 1}, i == 0 ? u"b" : u"a");
            ::_exit(0);
        }
    }
    int reads = 0;
    // The loop reads until no child is running: waitpid with WNOHANG gives 0 for a running child
    // and its pid once it ended, and a child already collected gives neither, so it no longer
    // counts as alive.
    for (int alive = 2; alive > 0;) {
        const std::string now = ScratchDir::read(path);
        ++reads;
        // Every read, however it falls between the two writers, must be one whole version.
        ASSERT_TRUE(now == a || now == b) << "read " << reads << ": " << now.size() << " bytes";
        alive = 0;
        for (pid_t child : children) {
            int status = 0;
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == 0) ++alive;
            if (done == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
        }
    }
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"edit.txt"});
}

}  // namespace
}  // namespace orv::txtfile

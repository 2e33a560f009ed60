/*
 * Tests ExecCmd and ExecFile by putting a shell script named xdg-open first on PATH and reading
 * the files it writes beside itself. PathFor replaces PATH for one test and puts it back when
 * destroyed. PathFor::before builds a PATH with one folder in front of the current one. The opener
 * runs apart from the call, so waitForFile polls for its output for up to ten seconds.
 */
#include "IniCalls.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// PATH for one test, put back after it.
class PathFor {
public:
    // An unset PATH is recorded as the empty string, and the destructor sets that back.
    explicit PathFor(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", path.c_str(), 1);
    }
    static std::string before(const std::string& folder)
    {
        const char* path = std::getenv("PATH");
        return folder + ":" + (path ? path : "");
    }
    ~PathFor() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

bool waitForFile(const fs::path& file)
{
    // 1000 tries of 10 ms give about ten seconds before giving up.
    for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

TEST(ExecCmd, HandsTheExactItemToTheDesktopAndDoesNotWaitForIt)
{
    orv::test::ScratchDir scratch;
    fs::create_directory(scratch / "bin");
    // In the opener's place: notes its arguments, one a line, keeps running until released (ten
    // seconds at most), and says when it has ended.
    const fs::path opener = scratch.write("bin/xdg-open",
                                          "#!/bin/sh\n"
                                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n"
                                          "i=0; while [ ! -e \"$0.release\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                          ": > \"$0.ended\"\n");
    // Without the execute bit the script could not be started in the opener's place.
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    const PathFor path(PathFor::before((scratch / "bin").string()));

    orv::test::IniCalls calls;
    // Spaces, both kinds of quote, a semicolon and a $(...) must all reach the opener as one
    // argument, untouched by any shell.
    const std::string item = "/tmp/caf\xE9 a b;c 'd\" $(touch x).txt";
    EXPECT_EQ(calls.api()->ExecCmd(orv::test::IniCalls::text(item).get(), vbNormalFocus), S_OK);
    // Back while the opener still runs.
    scratch.write("bin/xdg-open.release", "");
    // The script writes to a .tmp file and then renames it with mv, so the args file never appears
    // half-written.
    ASSERT_TRUE(waitForFile(scratch / "bin/xdg-open.args"));
    EXPECT_EQ(orv::test::ScratchDir::read(scratch / "bin/xdg-open.args"), item + "\n");
    // Not before it has ended: its folder goes with the test.
    EXPECT_TRUE(waitForFile(scratch / "bin/xdg-open.ended"));
}

TEST(ExecFile, OpensAFileThatIsThereAndNothingForOneThatIsNot)
{
    orv::test::ScratchDir scratch;
    fs::create_directory(scratch / "bin");
    const fs::path opener = scratch.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.args\"\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    const PathFor path(PathFor::before((scratch / "bin").string()));
    const fs::path document = scratch.write("notes and drafts.odt", "");

    orv::test::IniCalls calls;
    // The missing file comes first. Had it been handed to the opener, the args file would hold two
    // lines.
    EXPECT_EQ(calls.api()->ExecFile(orv::test::IniCalls::text((scratch / "missing.odt").string()).get(), vbNormalFocus), S_OK);
    EXPECT_EQ(calls.api()->ExecFile(orv::test::IniCalls::text(document.string()).get(), vbNormalFocus), S_OK);
    ASSERT_TRUE(waitForFile(scratch / "bin/xdg-open.args"));
    // Only the file that is there; the stand-in notes a line per opening.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(orv::test::ScratchDir::read(scratch / "bin/xdg-open.args"), document.string() + "\n");
}

TEST(ExecCmd, FailsWhenNoOpenerCanBeStarted)
{
    orv::test::ScratchDir scratch;
    // PATH holds only the empty scratch folder, so no xdg-open can be found.
    const PathFor path(scratch.path().string());
    orv::test::IniCalls calls;
    EXPECT_EQ(calls.api()->ExecCmd(orv::test::IniCalls::text("https://example.org/").get(), vbNormalFocus), E_FAIL);
}

}  // namespace

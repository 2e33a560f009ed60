/*
 * Tests the choice of processes by name and the KillProcess call that acts on it. processesNamed
 * is checked against a fixed table for user 1000, with 15 as the calling process. Names are
 * compared whole and without letter case, and other users' processes, the caller and pid 1 are
 * left out. The fixture starts copies of /bin/sleep under random names and waits until /proc shows
 * each one running its copy. It then calls KillProcess, reaps the children that ended, and kills
 * and reaps any that remain in TearDown.
 */
#include "IniCalls.h"
#include "ProcessSelection.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using orv::test::IniCalls;
using orv::test::ScratchDir;
using qdk::apifuns::ProcessEntry;
using qdk::apifuns::processesNamed;

TEST(ProcessSelectionTest, WholeNamesOfTheUsersOwnProcessesOnly)
{
    // 1000 is the user passed to processesNamed below, and 15 the caller.
    const std::vector<ProcessEntry> processes = {
        {1, 1000, "editor", "editor"},
        {10, 1000, "editor", "editor"},
        {11, 1000, "EDITOR", "EDITOR"},
        {12, 1000, "myeditor", "myeditor"},
        {13, 1000, "editor-2", "editor-2"},
        {14, 0, "editor", "editor"},
        {15, 1000, "editor", "editor"},  // the caller
        {16, 1000, "backup-everythi", "backup-everything-nightly"},
        {17, 1000, "backup-everythi", ""},
        {18, 1000, "run.sh", "bash"},
        {19, 1000, "\xc3\x84rger", "\xc3\x84rger"},
    };
    // pid 1 is never chosen, although it belongs to user 1000 and is named editor. Neither is 14
    // of user 0, nor the caller 15, nor names that only contain or extend editor. The 15-character
    // backup-everythi selects only 17, whose second name is empty. run.sh selects 18 although its
    // second name is bash. A name that differs from 19's only in its leading multibyte character
    // still selects 19.
    const struct {
        const char* name;
        std::vector<pid_t> ended;
    } cases[] = {
        {"", {}},
        {"editor", {10, 11}},
        {"Editor", {10, 11}},
        {"ditor", {}},
        {"backup-everything-nightly", {16}},
        {"backup-everythi", {17}},
        {"run.sh", {18}},
        {"bash", {}},
        {"\xc3\xa4rger", {19}},
    };
    // The name is streamed on failure to show which case broke.
    for (const auto& c : cases) EXPECT_EQ(processesNamed(processes, c.name, 1000, 15), c.ended) << c.name;
}

// Children that run a copy of sleep under names of the test's own.
class KillProcessTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Children not yet reaped are killed and then reaped, so no sleep outlives the test by its
        // 60 seconds.
        for (const pid_t child : children) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    pid_t start(const std::string& name)
    {
        const fs::path program = scratch / name;
        // A second start under the same name reuses the copy already made.
        if (!fs::exists(program)) fs::copy_file("/bin/sleep", program);
        std::string path = program.string(), seconds = "60";
        char* argv[] = {path.data(), seconds.data(), nullptr};
        pid_t child = -1;
        // posix_spawn returns an error number rather than setting errno.
        EXPECT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ), 0);
        children.push_back(child);
        return child;
    }

    // Waits until the kernel names the child after its program, so that the test does not race its exec.
    static void waitUntilNamed(pid_t child, const std::string& name)
    {
        for (int i = 0; i < 1000; ++i) {
            // Until exec has happened, the child's exe link still names the test binary. Only
            // afterwards does it name the copy.
            if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe").filename() == name) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "child " << child << " never ran " << name;
    }

    // How the child ended; nothing while it still runs after a generous wait.
    int endedBy(pid_t child)
    {
        // 2000 tries of 5 ms wait about ten seconds. Removing the reaped child from children keeps
        // TearDown from signalling a pid that may since have been reused.
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                std::erase(children, child);
                // -1 means the child ended without a signal, and 0 that it is still running.
                return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    bool stillRunning(pid_t child) const
    {
        int status = 0;
        // WNOHANG gives 0 only while the child still runs. If the child has ended, this call also
        // reaps it.
        return ::waitpid(child, &status, WNOHANG) == 0;
    }

    void killProcess(const std::string& name) const
    {
        ASSERT_EQ(IniCalls().api()->KillProcess(IniCalls::text(name).get()), S_OK);
    }

    // A random suffix keeps these names apart from other processes and from other runs.
    const std::string tag = std::to_string(std::random_device()() % 100000);
    ScratchDir scratch;
    std::vector<pid_t> children;
};

TEST_F(KillProcessTest, EveryInstanceOfTheProgramEndsWhateverTheLetterCase)
{
    const std::string name = "orvk" + tag;
    const pid_t first = start(name), second = start(name), other = start("x" + name);
    for (const pid_t child : {first, second}) waitUntilNamed(child, name);
    waitUntilNamed(other, "x" + name);

    // The name is given in upper case, while the programs are named in lower case.
    killProcess("ORVK" + tag);
    EXPECT_EQ(endedBy(first), SIGTERM);
    EXPECT_EQ(endedBy(second), SIGTERM);
    // A program whose name only ends the same way lives on.
    EXPECT_TRUE(stillRunning(other));
}

TEST_F(KillProcessTest, NamesLongerThanTheKernelsAreComparedWhole)
{
    const std::string name = "orvane-kill-test-long-" + tag;
    // The kernel keeps only 15 characters as a process's short name, so both children have the
    // same short name.
    const pid_t longer = start(name), shorter = start(name.substr(0, 15));
    waitUntilNamed(longer, name);
    waitUntilNamed(shorter, name.substr(0, 15));
    killProcess(name);
    EXPECT_EQ(endedBy(longer), SIGTERM);
    EXPECT_TRUE(stillRunning(shorter));
}

TEST_F(KillProcessTest, AnEmptyNameEndsNothing)
{
    const pid_t child = start("orve" + tag);
    waitUntilNamed(child, "orve" + tag);
    // An empty name must select nothing rather than everything.
    killProcess("");
    EXPECT_TRUE(stillRunning(child));
}

}  // namespace

// `orv log` as a terminal or a script starts it: the real program, with no display at all.
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only standard output is captured: the child inherits the test's standard error.
struct Outcome {
    std::string out;
    int code;
};

// Runs orv with no DISPLAY, no WAYLAND_DISPLAY and no Qt platform chosen: a run that made an
// application object for the screen would fail to start.
Outcome runOrv(const std::filesystem::path& home, const std::vector<std::string>& arguments)
{
    // The child's whole environment: it has no display variables and no Qt platform setting.
    // ASAN_OPTIONS turns off leak detection so that a leak report cannot change the exit code
    // being checked.
    std::vector<std::string> env = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                                    "XDG_RUNTIME_DIR=" + (home / "run").string(), "PATH=/usr/bin:/bin",
                                    "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    // The pointers point into env's strings, so env must stay alive and unchanged until
    // posix_spawn has returned.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // args[0] is both the program that is spawned and the child's argv[0].
    std::vector<std::string> args = {ORV_BINARY, "log"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // O_CLOEXEC keeps the read end out of the child. The write end reaches the child only through
    // the dup2 onto its standard output, and the duplicate does not carry the flag.
    EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end, or the read loop below would never see end of file
    // and would block after the child exits.
    close(pipeEnds[1]);
    Outcome result;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // A child ended by a signal is reported as 128 plus the signal number, as shells report it.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST(OrvLog, ReadsTheUsersLogsWithNoDisplay)
{
    const orv::test::ScratchDir dir;
    // The path matches XDG_DATA_HOME set by runOrv (home/data), so this is where the real program
    // looks for the day's log.
    dir.write("home/data/VLM/ORV/logs/200602/06.log",
              "2006-02-06 09:00:00\tFile\tCreated\t/home/me/\treport.odt\t\r\n"
              "2006-02-06 09:00:01\tFile\tDeleted\t/home/me/\tdraft.odt\t\r\n");
    const Outcome found = runOrv(dir / "home", {"--from", "2006-02-06", "--to", "2006-02-06", "--grep", "REPORT"});
    EXPECT_EQ(found.code, 0);
    EXPECT_EQ(found.out, "2006-02-06 09:00:00\tFile\tCreated\t/home/me/\treport.odt\t\n");
    // A day with no file exits with 1 and prints nothing.
    const Outcome none = runOrv(dir / "home", {"--from", "2006-02-05", "--to", "2006-02-05"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(runOrv(dir / "home", {"--format", "yaml"}).code, 2);
}

}  // namespace

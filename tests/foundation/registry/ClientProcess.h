#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orv::test {

// Starts registry_client (RegistryClient.cpp) with the arguments, in this process's environment.
inline pid_t startClient(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ORV_REGISTRY_CLIENT);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return child;
}

// The child's wait status.
inline int waitForExit(pid_t child)
{
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

inline bool exitedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Runs `work` in a child made by fork() and gives the code it returned, or -1 when the child did
// not exit by itself. The child ends with _exit(), running none of the parent's clean-up. The
// parent runs `forked` as soon as the child is there.
template <class Work, class Forked>
int inForkedChild(Work&& work, Forked&& forked)
{
    const pid_t child = fork();
    if (child == 0) {
        int code = 1;
        try {
            code = work();
        } catch (...) {
        }
        _exit(code);
    }
    forked();
    const int status = waitForExit(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <class Work>
int inForkedChild(Work&& work)
{
    return inForkedChild(std::forward<Work>(work), [] {});
}

}  // namespace orv::test

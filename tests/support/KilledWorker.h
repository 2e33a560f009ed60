#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::test {

// Runs `work` over and over in a child process and kills it after `delay`, wherever it stands
// then, as a crash stops a writer. Call it within ASSERT_NO_FATAL_FAILURE.
inline void killWorkerAfter(const std::function<void()>& work, useconds_t delay)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) work();
    }
    ::usleep(delay);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

}  // namespace orv::test

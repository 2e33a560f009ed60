#include "DesktopOpener.h"

#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qdk::apifuns {

bool DesktopOpener::open(const std::string& item)
{
    std::string program = "xdg-open";
    std::string argument = item;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reaped on its own, so that the caller need not wait and no zombie stays behind.
    try {
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread for the reaping: the handler still runs, and ends as a zombie of ours.
    }
    return true;
}

}  // namespace qdk::apifuns

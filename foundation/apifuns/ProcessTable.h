#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace qdk::apifuns {

// A running process as KillProcess sees it.
struct ProcessEntry {
    pid_t pid = 0;
    uid_t user = 0;
    std::string command;     // the kernel's name of it, cut to 15 bytes
    std::string executable;  // the base name of its program file; "" when it cannot be read
};

// The processes of the machine and their ending. Calls do not throw.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The processes running now; one that ends while it is read is left out.
    virtual std::vector<ProcessEntry> processes() const = 0;
    // Asks the process to end (SIGTERM); false when it is gone or may not be signalled.
    virtual bool end(pid_t pid) const = 0;
};

}  // namespace qdk::apifuns

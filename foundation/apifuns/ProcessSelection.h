#pragma once

#include "ProcessTable.h"

#include <string_view>
#include <vector>

namespace qdk::apifuns {

// The processes that KillProcess ends for `name`: those whose name is `name`, letter case ignored,
// compared whole (not by its ending, which would also hit other programs). A process's name is
// the kernel's name of it, or, where that is cut at 15 bytes, the name of the program file that it
// begins. Only the processes of `user`, never process 1 and never `self`; an empty name selects none.
std::vector<pid_t> processesNamed(const std::vector<ProcessEntry>& processes, std::string_view name, uid_t user, pid_t self);

}  // namespace qdk::apifuns

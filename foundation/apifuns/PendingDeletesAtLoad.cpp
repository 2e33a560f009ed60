// Compiled into the library itself: the first load of the library in a new boot of the machine
// deletes what DelUntilReboot noted in an earlier one.
#include "PendingDeletes.h"
#include "ProcessEnvironment.h"

namespace {

__attribute__((constructor)) void carryOutPendingDeletes() noexcept
{
    try {
        const qdk::apifuns::ProcessEnvironment environment;
        if (const auto pending = qdk::apifuns::PendingDeletes::ofProcess(environment)) pending->carryOut();
    } catch (...) {
        // The helper run at login, or the next load, tries again.
    }
}

}  // namespace

// qdk-pending-deletes: deletes what DelUntilReboot noted in an earlier boot of the machine. The
// desktop starts it at login (qdk-pending-deletes.desktop). Exits 0, or 1 when the list of the
// user could not be changed.
#include "PendingDeletes.h"
#include "ProcessEnvironment.h"

#include <cstdio>
#include <system_error>

int main()
{
    try {
        const qdk::apifuns::ProcessEnvironment environment;
        if (const auto pending = qdk::apifuns::PendingDeletes::ofProcess(environment)) pending->carryOut();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qdk-pending-deletes: %s\n", error.what());
        return 1;
    }
}

#include "TerminationSignals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace orv::lifecycle {
namespace {

// Each signal that ends Orvane reaches the user-interface thread as a request, instead of ending
// the process where it stands; without the handler the test program itself would end.
TEST(TerminationSignals, TermIntAndHupAreRequestsOnTheUserInterfaceThread)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        TerminationSignals termination;
        QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
        ASSERT_EQ(std::raise(number), 0);
        ASSERT_TRUE(requested.wait(30000));
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested[0][0].toInt(), number);
    }
}

}  // namespace
}  // namespace orv::lifecycle

/*
 * Runs registry_client in separate processes against the fixture's stores. Two writers run at
 * once, and both must succeed without losing values. An import is killed with SIGKILL after
 * growing delays, and the target key must afterwards match either its old content or a complete
 * import, never a mixture.
 */
#include "ClientProcess.h"
#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using orv::test::RegistryFixture;
using orv::test::startClient;
using orv::test::waitForExit;

// Needs only the fixture's per-test stores and calls.
class RegistryProcessTest : public RegistryFixture {};

TEST_F(RegistryProcessTest, TwoProcessesWritingTheSameKeyBothSucceed)
{
    constexpr int kEach = 300;
    // Both clients start before either is waited for, so their writes overlap.
    const pid_t first = startClient({"write", "Software\\Shared", "a", std::to_string(kEach)});
    const pid_t second = startClient({"write", "Software\\Shared", "b", std::to_string(kEach)});
    const int firstStatus = waitForExit(first);
    const int secondStatus = waitForExit(second);
    EXPECT_TRUE(orv::test::exitedWell(firstStatus));
    EXPECT_TRUE(orv::test::exitedWell(secondStatus));
    // 2 × 300 = 600 values, and none lost.
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Shared"), 2 * kEach);
    // a299 is the first client's last write, and b0 is the second client's first.
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Shared", "a299"), "299");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Shared", "b0"), "0");
}

TEST_F(RegistryProcessTest, AnImportKilledAtAnyMomentLeavesTheKeyAsBeforeOrAsImported)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Target\\Old", "old", "1"));
    ASSERT_TRUE(calls.write(REG_DWORD, HKEY_CURRENT_USER, "Software\\Target", "count", "7"));
    const std::string before = dump(HKEY_CURRENT_USER, "Software\\Target");

    // A root key followed by 50 subkeys with 100 values each, large enough that an import takes
    // time to kill.
    std::string text = "QDK registry export 1\n[HKEY_CURRENT_USER\\Big]\n";
    for (int key = 0; key < 50; ++key) {
        text += "\n[HKEY_CURRENT_USER\\Big\\K" + std::to_string(key) + "]\n";
        for (int value = 0; value < 100; ++value) text += "\"v" + std::to_string(value) + "\"=\"some text\"\n";
    }
    const std::string file = scratch.write("big.reg", text);

    // What a whole import gives, from a key of its own.
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Reference", "", ""));
    ASSERT_TRUE(calls.importKey(HKEY_CURRENT_USER, "Software\\Reference", file));
    std::string imported = dump(HKEY_CURRENT_USER, "Software\\Reference");
    // 9 is the length of "Reference", so the reference dump is renamed to read as the Target key.
    for (std::size_t at; (at = imported.find("Reference")) != std::string::npos;) imported.replace(at, 9, "Target");
    ASSERT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Reference\\K49"), 100);

    bool sawBefore = false, sawImported = false;
    // Kills at growing delays, from before the store is opened to late in the import; the last
    // round lets the import end.
    for (int delayMs = 0; delayMs <= 2048; delayMs = delayMs * 2 + 1) {
        const bool last = delayMs > 1024;
        SCOPED_TRACE(last ? std::string("not killed") : "killed after " + std::to_string(delayMs) + " ms");
        const pid_t client = startClient({"import", "Software\\Target", file});
        if (!last) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            kill(client, SIGKILL);
        }
        // Reaps the client whether killed or finished, so the store is no longer in use before the
        // dump.
        waitForExit(client);
        const std::string after = dump(HKEY_CURRENT_USER, "Software\\Target");
        // A kill before the import committed leaves the old content.
        if (after == before) {
            sawBefore = true;
            continue;
        }
        // Any other state must be the whole import.
        ASSERT_EQ(after, imported);
        sawImported = true;
        // Back to the old content for the next round.
        ASSERT_TRUE(calls.importKey(HKEY_CURRENT_USER, "Software\\Target", scratch.write("old.reg",
            "QDK registry export 1\n[HKEY_CURRENT_USER\\T]\n\"count\"=dword:00000007\n[HKEY_CURRENT_USER\\T\\Old]\n\"old\"=\"1\"\n")));
        ASSERT_EQ(dump(HKEY_CURRENT_USER, "Software\\Target"), before);
    }
    // Over the rounds, at least one kill must have come too early and at least one import must
    // have completed.
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawImported);
}

}  // namespace

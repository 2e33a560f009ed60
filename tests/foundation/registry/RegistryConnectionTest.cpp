// The process's open connections to the store (Connections.h): what keeping them open between
// calls could break.
#include "ClientProcess.h"
#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::test::exitedWell;
using orv::test::inForkedChild;
using orv::test::RegistryCalls;
using orv::test::RegistryFixture;
using orv::test::ScratchDir;
using orv::test::startClient;
using orv::test::waitForExit;

class RegistryConnectionTest : public RegistryFixture {
protected:
    static fs::path userStore(const fs::path& dataHome) { return dataHome / "qdk" / "registry" / "user.sqlite"; }
    fs::path userStore() const { return userStore(scratch / "data"); }

    // This process's file descriptors open on the store's files (the database and its -wal and -shm).
    std::vector<int> storeDescriptors() const
    {
        std::vector<int> found;
        for (const fs::directory_entry& link : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const fs::path target = fs::read_symlink(link.path(), error);
            if (!error && target.string().starts_with(userStore().string())) found.push_back(std::stoi(link.path().filename()));
        }
        return found;
    }

    // registry_client writing PREFIX0.. into HKEY_CURRENT_USER\PATH of the store below `dataHome`.
    static bool clientWrites(const fs::path& dataHome, const std::string& path, const std::string& prefix, int count)
    {
        const std::string before = std::getenv("XDG_DATA_HOME");
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        const pid_t client = startClient({"write", path, prefix, std::to_string(count)});
        setenv("XDG_DATA_HOME", before.c_str(), 1);
        return exitedWell(waitForExit(client));
    }
};

TEST_F(RegistryConnectionTest, AStoreDeletedBetweenCallsIsNoticed)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Gone", "v", "before"));
    ASSERT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Gone", "v"), "before");

    fs::remove_all(userStore().parent_path());
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Gone", "v", "no key"), "no key");
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, ""), "");
    EXPECT_FALSE(fs::exists(userStore())) << "a read made a store";

    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\New", "v", "after"));
    EXPECT_TRUE(fs::exists(userStore()));
    EXPECT_EQ(calls.keys(HKEY_CURRENT_USER, "Software"), "New");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\New", "v"), "after");
}

TEST_F(RegistryConnectionTest, AStoreReplacedByAnotherProcessIsUsedFromTheNextCall)
{
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Mine", "v", "mine"));
    ASSERT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Mine", "v"), "mine");

    // Another process made a store elsewhere; it takes our store's place with its log files, as
    // a restore from a backup would.
    ScratchDir other;
    ASSERT_TRUE(clientWrites(other / "data", "Software\\Theirs", "t", 3));
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        const fs::path theirs = userStore(other / "data").string() + suffix, ours = userStore().string() + suffix;
        if (fs::exists(theirs))
            fs::rename(theirs, ours);
        else
            fs::remove(ours);
    }

    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Mine", "v", "no key"), "no key");
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Theirs", "t2"), "2");
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Theirs", "mine", "added"));
    EXPECT_EQ(calls.names(HKEY_CURRENT_USER, "Software\\Theirs"), "t0*IS*t1*IS*t2*IS*mine");
}

TEST_F(RegistryConnectionTest, AForkedChildAndItsParentWriteAtOnce)
{
    constexpr int kEach = 150;
    ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Family", "first", "1"));

    // The open files of the parent's connection are marked by a file offset (SQLite reads and
    // writes at explicit offsets), which a child shares as long as it keeps them open.
    constexpr off_t kMark = 123457;
    const std::vector<int> parentDescriptors = storeDescriptors();
    ASSERT_FALSE(parentDescriptors.empty());
    for (const int descriptor : parentDescriptors) ASSERT_EQ(lseek(descriptor, kMark, SEEK_SET), kMark);

    // The parent writes while it forks and while the child writes, and once the child is there
    // lets its connection go by using other stores, so that a child sharing the parent's
    // connection or its locks would lose writes.
    std::atomic<bool> forked{false};
    std::atomic<int> parentFailures{0};
    std::thread parent([&] {
        ScratchDir others;
        for (int i = 0; i < kEach; ++i) {
            if (!calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Family", "p" + std::to_string(i), "p")) ++parentFailures;
            if (i != kEach / 2) continue;
            while (!forked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::string machine = std::getenv("QDK_REGISTRY_MACHINE_DIR");
            for (int store = 0; store < 5; ++store) {
                setenv("QDK_REGISTRY_MACHINE_DIR", (others / std::to_string(store)).c_str(), 1);
                if (!calls.write(REG_SZ, HKEY_LOCAL_MACHINE, "Other", "v", "x")) ++parentFailures;
            }
            setenv("QDK_REGISTRY_MACHINE_DIR", machine.c_str(), 1);
        }
    });
    const int child = inForkedChild([&] {
        if (calls.read(HKEY_CURRENT_USER, "Software\\Family", "first") != "1") return 2;
        for (int i = 0; i < kEach; ++i)
            if (!calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Family", "c" + std::to_string(i), "c")) return 3;
        for (const int descriptor : storeDescriptors())
            if (lseek(descriptor, 0, SEEK_CUR) == kMark) return 4;
        return 0;
    }, [&] { forked = true; });
    parent.join();
    EXPECT_EQ(child, 0) << "2: not read, 3: not written, 4: the parent's connection kept open";
    EXPECT_EQ(parentFailures, 0);
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Family"), 1 + 2 * kEach);
    EXPECT_EQ(calls.read(HKEY_CURRENT_USER, "Software\\Family", "c" + std::to_string(kEach - 1)), "c");
}

TEST_F(RegistryConnectionTest, ThreadsWriteAndReadAtOnce)
{
    constexpr int kThreads = 4, kEach = 100;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Half the threads share the test's Registry object, half have their own.
            const RegistryCalls own;
            const RegistryCalls& registry = t % 2 ? own : calls;
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "t" + std::to_string(t) + "." + std::to_string(i);
                if (!registry.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Threads", name, name)) ++failures;
                if (registry.read(HKEY_CURRENT_USER, "Software\\Threads", name) != name) ++failures;
                if (i % 10 == 0 && !registry.write(REG_DWORD, HKEY_LOCAL_MACHINE, "Threads", name, "1")) ++failures;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Threads"), kThreads * kEach);
    EXPECT_EQ(calls.items(HKEY_LOCAL_MACHINE, "Threads"), kThreads * kEach / 10);
}

TEST_F(RegistryConnectionTest, TheLogIsCheckpointedAndStaysSmall)
{
    // Without checkpoints these writes would make a log of well over 20 MiB.
    constexpr int kValues = 3000;
    for (int i = 0; i < kValues; ++i)
        ASSERT_TRUE(calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Many", "v" + std::to_string(i), std::string(200, 'x')));
    EXPECT_LE(fs::file_size(userStore().string() + "-wal"), std::uintmax_t{5} << 20);
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Many"), kValues);
}

TEST_F(RegistryConnectionTest, AProcessThatEndsLeavesEverythingInTheDatabaseFile)
{
    ASSERT_TRUE(clientWrites(scratch / "data", "Software\\Ended", "e", 20));
    // Its connection was closed at its end: the log checkpointed into the database and emptied.
    EXPECT_EQ(fs::file_size(userStore().string() + "-wal"), 0u);
    EXPECT_EQ(calls.items(HKEY_CURRENT_USER, "Software\\Ended"), 20);
}

TEST_F(RegistryConnectionTest, AUserWhoMayOnlyReadTheStoreReadsIt)
{
    if (geteuid() != 0) GTEST_SKIP() << "reading as another user needs root";
    // A store that another process wrote and closed, in a folder the reader may read but not
    // write, as /var/lib/qdk/registry is for a user: no process has it open.
    std::string folder = (fs::temp_directory_path() / "orv-registry-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path dataHome = folder;
    ASSERT_TRUE(clientWrites(dataHome, "Software\\Shared", "s", 3));
    for (const fs::path& path : {dataHome, dataHome / "qdk", dataHome / "qdk" / "registry"}) chmod(path.c_str(), 0755);
    for (const std::string suffix : {"", "-wal", "-shm"}) chmod((userStore(dataHome).string() + suffix).c_str(), 0644);

    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const int reader = inForkedChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 4;
        if (calls.read(HKEY_CURRENT_USER, "Software\\Shared", "s2", "no key") != "2") return 2;
        if (calls.write(REG_SZ, HKEY_CURRENT_USER, "Software\\Shared", "x", "y")) return 3;
        return 0;
    });
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    fs::remove_all(dataHome);
    EXPECT_EQ(reader, 0) << "2: not read, 3: written, 4: no other user";
}

}  // namespace

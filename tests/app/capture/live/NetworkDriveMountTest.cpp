// A real network location: an FTP server on loopback, mounted and unmounted through GVfs in the
// test's own session bus, gives a drive added and a drive removed.
#include "GioNetworkMountMonitor.h"
#include "MountedLocations.h"
#include "NetworkMountSource.h"
#include "NetworkMounter.h"
#include "ScratchDir.h"
#include "ShellEventTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn passes this environment to the server, so the child inherits the test's settings,
// such as its session bus.
extern char** environ;

namespace orv::capture::live {
namespace {

using namespace std::chrono_literals;

// Posts come from the monitor's thread.
class WaitingPoster final : public NotificationPoster {
public:
    // The lock guards seen_ against waitFor on the test thread, and every post wakes any waiter.
    void postNotification(std::uint32_t code, std::unique_ptr<ShellItem> first, std::unique_ptr<ShellItem>) override
    {
        const std::lock_guard hold(lock_);
        seen_.push_back(std::to_string(code) + " " + first->fileSystemPath() + "|" + first->displayName());
        changed_.notify_all();
    }
    void postProblem(std::string text) override { postNotification(0, nullptr, nullptr), (void)text; }

    // Waits up to 30 seconds for at least count posts and returns a copy of all posts so far.
    // After a timeout that copy can be shorter, which is why callers check its size.
    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock hold(lock_);
        changed_.wait_for(hold, 30s, [&] { return seen_.size() >= count; });
        return seen_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> seen_;
};

// An FTP server of anonymous access over a folder, on a free port of 127.0.0.1.
class FtpServer {
public:
    // ORV_PYTHON is used as a path, because posix_spawn does not search PATH. The server serves
    // folder on the chosen port. Polling every 10 ms for up to 300 tries gives it about three
    // seconds to accept connections.
    explicit FtpServer(const std::string& folder) : port_(freePort())
    {
        const std::string port = std::to_string(port_);
        const char* argv[] = {ORV_PYTHON, "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", port.c_str(), "-d", folder.c_str(), nullptr};
        EXPECT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        for (int i = 0; i < 300 && !accepts(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~FtpServer()
    {
        // Only a spawned server has a positive pid to stop. waitpid reaps it after SIGTERM.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // The trailing slash matters: the test compares this string with the addresses of mounted
    // locations.
    std::string address() const { return "ftp://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    // Binding to port 0 and reading the address back gives a port the kernel considered free. The
    // socket closes so the server can bind that port.
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
        ::close(fd);
        return ntohs(address.sin_port);
    }
    // True once a TCP connect to the port succeeds, that is, once the server is listening.
    bool accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(port_);
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    int port_;
    pid_t pid_ = 0;
};

struct AnonymousQuestions final : qdk::netmounts::MountQuestions {
    // An answer is given only when the server allows anonymous access, and it is always anonymous.
    qdk::netmounts::PasswordAnswer askPassword(const qdk::netmounts::PasswordRequest& request) override
    {
        qdk::netmounts::PasswordAnswer answer;
        answer.given = request.anonymousAllowed;
        answer.anonymous = true;
        return answer;
    }
    // Every question is answered with its first choice.
    int askQuestion(const std::string&, const std::vector<std::string>&) override { return 0; }
};

// Turns a mount or unmount that reports through a callback into a blocking call that returns
// whether it succeeded and any failure text. The callback must fire exactly once, because a second
// set_value on the promise throws.
std::pair<bool, std::string> waitFor(const std::function<void(qdk::netmounts::NetworkMounter::Done)>& start)
{
    std::promise<std::pair<bool, std::string>> ended;
    start([&](bool done, const std::string& failure) { ended.set_value({done, failure}); });
    return ended.get_future().get();
}

TEST(NetworkDrives, ALocationMountedThroughGvfsIsADriveAddedAndRemoved)
{
    orv::test::ScratchDir folder;
    FtpServer server(folder.path().string());
    WaitingPoster poster;
    NetworkMountSource source(poster, std::make_unique<qdk::netmounts::GioNetworkMountMonitor>());
    source.start();

    AnonymousQuestions questions;
    qdk::netmounts::NetworkMounter mounter;
    // The mount goes through GVfs, and its drive-added post arrives on the monitor's thread, so
    // the test waits for it.
    const auto mounted = waitFor([&](auto done) { mounter.mount(server.address(), questions, std::move(done)); });
    ASSERT_TRUE(mounted.first) << mounted.second;
    const auto added = poster.waitFor(1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].rfind(std::to_string(kDriveAddedEvent) + " ", 0), 0u) << added[0];

    qdk::netmounts::NetworkMount listed;
    // The unmount needs the location as GVfs lists it, found by matching the server's address.
    for (const auto& location : qdk::netmounts::mountedNetworkLocations())
        if (location.address == server.address()) listed = location;
    ASSERT_EQ(listed.address, server.address());
    const auto unmounted = waitFor([&](auto done) { mounter.unmount(listed, questions, std::move(done)); });
    ASSERT_TRUE(unmounted.first) << unmounted.second;
    const auto both = poster.waitFor(2);
    ASSERT_EQ(both.size(), 2u);
    // The removal names the drive as its arrival did.
    EXPECT_EQ(both[1], std::to_string(kDriveRemovedEvent) + added[0].substr(added[0].find(' ')));
    // Stopping before the server and folder go out of scope ends the monitor first.
    source.stop();
}

}  // namespace
}  // namespace orv::capture::live

#pragma once

#include "NetworkMount.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qdk::netmounts {

// What a server asks before it mounts: a user name, a domain, a password, or any of them.
struct PasswordRequest {
    std::string message;  // the server's own words, as "Enter password for me@host"
    std::string user;     // proposed
    std::string domain;   // proposed
    bool needsUser = false;
    bool needsDomain = false;
    bool needsPassword = false;
    bool anonymousAllowed = false;
};

// The answer: nothing given cancels the mount.
struct PasswordAnswer {
    bool given = false;
    bool anonymous = false;
    std::string user;
    std::string domain;
    std::string password;
};

// What the user is asked while a location is mounted or unmounted. Called on the mounter's thread;
// an answer may take as long as the user needs.
class MountQuestions {
public:
    virtual ~MountQuestions() = default;
    virtual PasswordAnswer askPassword(const PasswordRequest& request) = 0;
    // A question with its choices (a server's unknown identity, files still open): the index of
    // the choice taken, or -1 to give up.
    virtual int askQuestion(const std::string& message, const std::vector<std::string>& choices) = 0;
};

// Mounts and unmounts network locations through GIO (GVfs), as the file manager does, on a
// thread of its own so that a slow server never holds up the caller. One operation at a time.
class NetworkMounter {
public:
    // Called on the mounter's thread when the operation ends: done, or not with the reason (empty
    // when the user gave up).
    using Done = std::function<void(bool done, const std::string& failure)>;

    NetworkMounter() = default;
    // Cancels what is under way and waits for it.
    ~NetworkMounter();
    NetworkMounter(const NetworkMounter&) = delete;
    NetworkMounter& operator=(const NetworkMounter&) = delete;

    // Whether GIO can mount addresses of this scheme here: it needs GVfs and its backends.
    static bool canMount(const std::string& scheme);

    // Mounts the location at address (a location mounted already counts as done). questions
    // must live until done is called.
    void mount(const std::string& address, MountQuestions& questions, Done done);
    // Unmounts a location that mountedNetworkLocations() gave.
    void unmount(const NetworkMount& mount, MountQuestions& questions, Done done);
    // Ends the operation under way as soon as GIO allows; its done is still called.
    void cancel();

    // One mount or unmount with what it needs, owned by the thread that runs it.
    struct Operation;

private:
    void run(std::unique_ptr<Operation> operation, void (*begin)(Operation&));
    void join();

    std::thread thread_;
    void* cancellable_ = nullptr;  // the operation's GCancellable, held until it is joined
};

}  // namespace qdk::netmounts

#pragma once

#include "LinuxInotify.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace orv::capture::live::test {

// The kernel's inotify with controls for tests: a watch limit of its own, far below the kernel's;
// a pause that holds the reader back so that the kernel's queue fills up; folders it refuses to
// watch; and an action run once right after a folder's watch exists, before the folder is listed.
class ControlledInotify final : public InotifyInstance {
public:
    // watchLimit: 0 for the kernel's limit alone.
    explicit ControlledInotify(std::uint64_t watchLimit = 0) : limit_(watchLimit) {}

    // Returns once the reader waits outside read(2); events stay in the kernel's queue meanwhile.
    void pause();
    void resume();
    // Watches of folders whose path contains `part` fail with `error`.
    void refuse(std::string part, int error);
    void afterWatching(std::string folder, std::function<void()> action);
    std::size_t eventsRead() const { return eventsRead_; }

    AddedWatch addWatch(const std::string& folder, std::uint32_t mask) override;
    void removeWatch(int watch) override;
    void waitForEvents(std::vector<InotifyEvent>& events) override;
    void wake() override { kernel_.wake(); }
    std::uint64_t watchLimit() const override { return limit_ ? limit_ : kernel_.watchLimit(); }

private:
    LinuxInotify kernel_;
    const std::uint64_t limit_;

    std::mutex mutex_;
    std::unordered_set<int> watches_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool parked_ = false;
    std::string refused_;
    int refusal_ = 0;
    std::map<std::string, std::function<void()>> afterWatching_;
    std::atomic<std::size_t> eventsRead_{0};
};

}  // namespace orv::capture::live::test

/*
 * Implements the test inotify wrapper over LinuxInotify. One mutex and condition variable let
 * pause and resume hold the reader thread before it reads. addWatch applies the test's limit and
 * refusals before asking the kernel, then runs a folder's one-shot action once its watch exists.
 * watches_ holds the live watches that count toward the limit.
 */
#include "ControlledInotify.h"

#include <cerrno>

#include <sys/inotify.h>

namespace orv::capture::live::test {

void ControlledInotify::pause()
{
    std::unique_lock lock(mutex_);
    paused_ = true;
    // Wakes a reader blocked in the kernel read, so it comes back to waitForEvents and can park
    // there.
    kernel_.wake();
    // Returns only once the reader is parked, so events queued from now on stay in the kernel.
    changed_.wait(lock, [&] { return parked_; });
}

void ControlledInotify::resume()
{
    const std::lock_guard lock(mutex_);
    paused_ = false;
    changed_.notify_all();
}

void ControlledInotify::refuse(std::string part, int error)
{
    const std::lock_guard lock(mutex_);
    refused_ = std::move(part);
    refusal_ = error;
}

void ControlledInotify::afterWatching(std::string folder, std::function<void()> action)
{
    const std::lock_guard lock(mutex_);
    afterWatching_[std::move(folder)] = std::move(action);
}

InotifyInstance::AddedWatch ControlledInotify::addWatch(const std::string& folder, std::uint32_t mask)
{
    std::function<void()> action;
    AddedWatch added;
    {
        const std::lock_guard lock(mutex_);
        // Counts this wrapper's live watches and fails with ENOSPC, as the kernel does at its own
        // limit.
        if (limit_ && watches_.size() >= limit_) return {-1, ENOSPC};
        if (!refused_.empty() && folder.find(refused_) != std::string::npos) return {-1, refusal_};
        added = kernel_.addWatch(folder, mask);
        if (added.error != 0) return added;
        watches_.insert(added.watch);
        // The action is moved out and erased, so it runs only for the first watch of that folder.
        if (const auto found = afterWatching_.find(folder); found != afterWatching_.end()) {
            action = std::move(found->second);
            afterWatching_.erase(found);
        }
    }
    // Runs outside the lock, so the action may touch files or call back into this object.
    if (action) action();
    return added;
}

void ControlledInotify::removeWatch(int watch)
{
    const std::lock_guard lock(mutex_);
    watches_.erase(watch);
    kernel_.removeWatch(watch);
}

void ControlledInotify::waitForEvents(std::vector<InotifyEvent>& events)
{
    {
        std::unique_lock lock(mutex_);
        // Parks before reading, telling pause through changed_ and waiting for resume.
        if (paused_) {
            parked_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !paused_; });
            parked_ = false;
        }
    }
    const auto first = events.size();
    kernel_.waitForEvents(events);
    // Counts only the events this call appended; earlier entries in events are not counted again.
    eventsRead_ += events.size() - first;
    const std::lock_guard lock(mutex_);
    for (auto i = first; i < events.size(); ++i)
        if (events[i].mask & IN_IGNORED) watches_.erase(events[i].watch);
}

}  // namespace orv::capture::live::test

#include "InotifySource.h"

#include "LinuxInotify.h"
#include "PosixFolderLister.h"
#include "RecursiveWatcher.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <system_error>
#include <utility>

#include <sys/inotify.h>

namespace orv::capture::live {

namespace {

// How long a move-from waits for its move-to once no more events come. The kernel queues both
// halves of a rename at once, so this is only ever waited for a move out of the tree.
constexpr auto kPartnerWait = std::chrono::milliseconds(10);
constexpr std::size_t kManyEvents = 1000;
constexpr auto kGathering = std::chrono::microseconds(250);
// Reads of the kernel's queue at the stop, at most; each takes some ten thousand events.
constexpr int kLastReads = 4;

bool bringsFolders(const std::vector<InotifyEvent>& events)
{
    return std::any_of(events.begin(), events.end(), [](const InotifyEvent& event) {
        return (event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO));
    });
}

}  // namespace

InotifySource::InotifySource(std::vector<std::string> roots, WatchRules rules, NotificationPoster& poster,
                             InstanceFactory makeInstance, std::size_t queuedEventsLimit)
    : roots_(std::move(roots)),
      rules_(std::move(rules)),
      poster_(poster),
      makeInstance_(std::move(makeInstance)),
      queuedEventsLimit_(queuedEventsLimit)
{
    if (!makeInstance_) makeInstance_ = [] { return std::make_unique<LinuxInotify>(); };
}

InotifySource::~InotifySource() { stop(); }

void InotifySource::start()
{
    if (instance_) return;
    instance_ = makeInstance_();
    stopping_ = false;
    readerDone_ = false;
    try {
        reader_ = std::thread([this] { read(); });
        processor_ = std::thread([this] { process(); });
    } catch (const std::system_error&) {
        stop();
        throw;
    }
}

void InotifySource::stop()
{
    if (!instance_) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    instance_->wake();
    if (reader_.joinable()) reader_.join();
    {
        const std::lock_guard lock(mutex_);
        readerDone_ = true;
    }
    work_.notify_all();
    if (processor_.joinable()) processor_.join();
    instance_.reset();
    events_.clear();
    rootChanges_.clear();
    watching_ = false;
    watches_ = 0;
}

void InotifySource::addRoot(const std::string& folder) { changeRoots({true, folder}); }

void InotifySource::removeRoot(const std::string& folder) { changeRoots({false, folder}); }

void InotifySource::changeRoots(RootChange change)
{
    if (!instance_) return;
    {
        const std::lock_guard lock(mutex_);
        rootChanges_.push_back(std::move(change));
    }
    work_.notify_one();
}

void InotifySource::read()
{
    std::vector<InotifyEvent> events;
    const auto handOver = [&] {
        events_.insert(events_.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
        work_.notify_one();
    };
    while (!stopping_) {
        events.clear();
        try {
            instance_->waitForEvents(events);
        } catch (const std::system_error& error) {
            poster_.postProblem(std::string("Orvane has stopped recording what happens in folders: ") + error.what());
            return;
        }
        if (events.empty()) continue;
        {
            std::unique_lock lock(mutex_);
            handOver();
            // A read that found few events is followed by a pause, so that the next one finds many:
            // under a burst both threads wake some hundred times a second instead of once or twice
            // per event, and the kernel's queue holds what comes meanwhile many times over. Not
            // after a new folder, whose watch is wanted at once: what is made and undone in it before
            // that watch exists goes unseen.
            if (events.size() < kManyEvents && !bringsFolders(events))
                room_.wait_for(lock, kGathering, [&] { return stopping_.load(); });
            // Full: the kernel's queue takes the load meanwhile.
            room_.wait(lock, [&] { return stopping_ || events_.size() < queuedEventsLimit_; });
        }
    }
    // The stop may have found the reader pausing or waiting for room rather than in the kernel's
    // wait: what the kernel queued up to the stop is read now. A wake-up of its own makes each
    // wait return at once with what is there; a few reads take what a busy moment queued.
    try {
        for (int read = 0; read < kLastReads; ++read) {
            events.clear();
            instance_->wake();
            instance_->waitForEvents(events);
            if (events.empty()) break;
            const std::lock_guard lock(mutex_);
            handOver();
        }
    } catch (const std::system_error&) {
        // The end goes on with what was read.
    }
}

void InotifySource::process()
{
    PosixFolderLister lister;
    RecursiveWatcher watcher(*instance_, lister, rules_, poster_);
    const auto report = [&] {
        if (watcher.problems().any())
            for (const auto& message : watcher.problems().takeMessages(instance_->watchLimit()))
                poster_.postProblem(message);
        watches_ = watcher.watchCount();
        overflows_ = watcher.overflows();
    };
    // One failing step is told and passed over; the next may well succeed.
    const auto guarded = [&](auto&& step) {
        try {
            step();
        } catch (const std::system_error& error) {
            poster_.postProblem(error.what());
        }
    };

    for (const auto& root : roots_) guarded([&] { watcher.addRoot(root); });
    report();
    watching_ = true;

    std::vector<InotifyEvent> events;
    std::deque<RootChange> changes;
    for (bool last = false; !last;) {
        bool quiet = false;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [&] { return readerDone_ || !events_.empty() || !rootChanges_.empty(); };
            if (watcher.holdsMoves()) quiet = !work_.wait_for(lock, kPartnerWait, ready);
            else work_.wait(lock, ready);
            last = readerDone_;
            events.swap(events_);
            changes.swap(rootChanges_);
        }
        room_.notify_one();
        for (const auto& change : changes)
            guarded([&] { change.add ? watcher.addRoot(change.folder) : watcher.removeRoot(change.folder); });
        guarded([&] { watcher.handle(events); });
        if (quiet || last) guarded([&] { watcher.releaseHeldMoves(); });
        report();
        events.clear();
        changes.clear();
    }
}

}  // namespace orv::capture::live

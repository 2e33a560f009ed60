#include "Connections.h"

#include "SqliteDatabase.h"
#include "StoreLocation.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::registry {

struct Connections::Entry {
    explicit Entry(std::string path) : file(std::move(path)) {}

    const std::string file;
    std::mutex use;  // held by the call that uses the connection
    std::unique_ptr<SqliteDatabase> database;
    dev_t device = 0;  // of the file the connection has open
    ino_t inode = 0;
    bool dropped = false;  // no longer in the list: a call that waited for it looks again
};

namespace {

std::atomic<Connections*> made{nullptr};

// The library's connections are closed when it is unloaded, or when the process exits.
struct CloseAtUnload {
    ~CloseAtUnload()
    {
        if (Connections* connections = made.load()) connections->closeAll();
    }
} closeAtUnload;

bool sameFile(const struct stat& status, dev_t device, ino_t inode) { return status.st_dev == device && status.st_ino == inode; }

std::unique_ptr<SqliteDatabase> openStore(const StoreLocation& location, bool write)
{
    return write ? SqliteDatabase::openForWriting(location.folder, location.file, location.machine ? 0755 : 0700)
                 : SqliteDatabase::openExisting(location.file);
}

}  // namespace

Connections::Lease::Lease(std::shared_ptr<Entry> entry, std::unique_lock<std::mutex> lock)
    : entry_(std::move(entry)), lock_(std::move(lock)), database_(entry_->database.get())
{
}

Connections::Lease::Lease(std::unique_ptr<SqliteDatabase> own) : own_(std::move(own)), database_(own_.get()) {}

Connections::Lease::Lease(Lease&& other) noexcept
    : entry_(std::move(other.entry_)), lock_(std::move(other.lock_)), own_(std::move(other.own_)),
      database_(std::exchange(other.database_, nullptr))
{
}

Connections::Lease::~Lease()
{
    if (!database_ || database_->endCall()) return;
    // Still inside a transaction it cannot end: no later call may find it so.
    if (entry_) entry_->database.reset();
    own_.reset();
}

Connections::Connections() : process_(getpid())
{
    pthread_atfork(&Connections::beforeFork, &Connections::afterFork, &Connections::afterFork);
}

Connections& Connections::instance()
{
    // Never destroyed: a call made while static objects are destroyed still finds it.
    static Connections* const connections = [] {
        auto* first = new Connections;
        made.store(first);
        return first;
    }();
    return *connections;
}

std::optional<Connections::Lease> Connections::forReading(const StoreLocation& location) { return lease(location, false); }

Connections::Lease Connections::forWriting(const StoreLocation& location) { return *lease(location, true); }

std::optional<Connections::Lease> Connections::lease(const StoreLocation& location, bool write)
{
    while (true) {
        std::shared_ptr<Entry> entry;
        {
            const std::lock_guard guard(mutex_);
            if (closed_) break;
            entry = entryFor(location.file);
        }
        std::unique_lock use(entry->use);
        if (entry->dropped) continue;
        if (!ready(*entry, location, write)) return std::nullopt;
        return Lease(std::move(entry), std::move(use));
    }
    // After the library's connections were closed: one for this call alone.
    if (!write && access(location.file.c_str(), F_OK) != 0) return std::nullopt;
    return Lease(openStore(location, write));
}

std::shared_ptr<Connections::Entry> Connections::entryFor(const std::string& file)
{
    // In a child after fork(): the parent's connections are closed, never used (see the class comment).
    if (const pid_t process = getpid(); process != process_) {
        for (const auto& entry : entries_) {
            entry->database.reset();
            entry->dropped = true;
        }
        entries_.clear();
        process_ = process;
    }
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry->file == file; });
    if (found != entries_.end()) {
        std::rotate(found, found + 1, entries_.end());
        return entries_.back();
    }
    // Room for another file: the least recently used that no call holds is closed.
    for (auto oldest = entries_.begin(); entries_.size() >= kMaxFiles && oldest != entries_.end();) {
        std::unique_lock use((*oldest)->use, std::try_to_lock);
        if (!use.owns_lock()) {
            ++oldest;
            continue;
        }
        (*oldest)->database.reset();
        (*oldest)->dropped = true;
        use.unlock();
        oldest = entries_.erase(oldest);
    }
    return entries_.emplace_back(std::make_shared<Entry>(file));
}

bool Connections::ready(Entry& entry, const StoreLocation& location, bool write)
{
    struct stat status {};
    const bool exists = ::stat(location.file.c_str(), &status) == 0;
    // Deleted or replaced by another process since the last call.
    if (entry.database && !(exists && sameFile(status, entry.device, entry.inode))) entry.database.reset();
    // A read-only connection is opened again for a write, which fails where the user may not write.
    if (entry.database && write && !entry.database->prepareForWriting()) entry.database.reset();
    if (entry.database) return true;
    if (!write && !exists) return false;
    // The file can be replaced between the opening and the look at its path: then again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto database = openStore(location, write);
        if (::stat(location.file.c_str(), &status) != 0 || database->hasMoved()) continue;
        entry.device = status.st_dev;
        entry.inode = status.st_ino;
        entry.database = std::move(database);
        return true;
    }
    throw std::runtime_error("the store keeps being replaced: " + location.file);
}

void Connections::closeAll()
{
    const std::lock_guard guard(mutex_);
    closed_ = true;
    for (const auto& entry : entries_) {
        const std::lock_guard use(entry->use);
        entry->database.reset();
        entry->dropped = true;
    }
    entries_.clear();
}

void Connections::beforeFork()
{
    // No call is inside SQLite while the process is copied.
    Connections& connections = instance();
    connections.mutex_.lock();
    connections.heldForFork_ = connections.entries_;
    for (const auto& entry : connections.heldForFork_) entry->use.lock();
}

void Connections::afterFork()
{
    Connections& connections = instance();
    for (const auto& entry : connections.heldForFork_) entry->use.unlock();
    connections.heldForFork_.clear();
    connections.mutex_.unlock();
}

}  // namespace qdk::registry

#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qdk::registry {

class SqliteDatabase;
struct StoreLocation;

// The process's open connections, one per database file, so that a call of the stateless
// Registry does not pay for opening the file, reading its schema and preparing its statements.
//
// Each call checks its connection before it uses it:
// - the path is looked at (stat): when it no longer names the same file (same device and inode),
//   the file was deleted or replaced by another process and the connection is closed; a read
//   then finds no store, a write makes a new one;
// - after fork() the child closes the connections it inherited (it compares getpid() with the
//   process that opened them) and opens its own: a connection is never used by two processes,
//   and SQLite's locks, which belong to a process, stay right for the parent.
// A call holds its connection alone (a mutex per file); calls on other files go on meanwhile. A
// fork waits until no call is inside SQLite. The connections are closed when the library is
// unloaded (or the process exits); calls made after that open a connection for themselves.
// At most kMaxFiles files are kept open; the one used longest ago is closed for another.
//
// A store's database file must be deleted or replaced together with its -wal and -shm files
// (the whole folder, or all three): a database file replaced alone while a process has it open
// would meet the other file's log.
class Connections {
public:
    static constexpr std::size_t kMaxFiles = 4;

    struct Entry;

    // A connection held for one call. At its end the statements are reset and a transaction
    // still open is rolled back (a connection that cannot end it is closed).
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        SqliteDatabase& database() const { return *database_; }

    private:
        friend class Connections;
        Lease(std::shared_ptr<Entry> entry, std::unique_lock<std::mutex> lock);
        explicit Lease(std::unique_ptr<SqliteDatabase> own);

        std::shared_ptr<Entry> entry_;  // null for a connection of the call's own
        std::unique_lock<std::mutex> lock_;
        std::unique_ptr<SqliteDatabase> own_;
        SqliteDatabase* database_ = nullptr;
    };

    static Connections& instance();

    // Nothing when the store's file does not exist: a read never creates a store. Throws when
    // it exists and cannot be opened.
    std::optional<Lease> forReading(const StoreLocation& location);
    // Makes the folder and the file when missing; throws when it cannot.
    Lease forWriting(const StoreLocation& location);

    // Closes every connection; later calls open their own. Run when the library is unloaded.
    void closeAll();

private:
    Connections();
    std::optional<Lease> lease(const StoreLocation& location, bool write);
    std::shared_ptr<Entry> entryFor(const std::string& file);
    // Opens or checks the entry's connection for the call; false for a read of a missing file.
    static bool ready(Entry& entry, const StoreLocation& location, bool write);

    static void beforeFork();
    static void afterFork();

    std::mutex mutex_;  // guards the fields below; taken before an entry's mutex, never after
    std::vector<std::shared_ptr<Entry>> entries_;  // the most recently used last
    std::vector<std::shared_ptr<Entry>> heldForFork_;
    pid_t process_ = 0;  // whose connections the entries hold
    bool closed_ = false;
};

}  // namespace qdk::registry

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace qdk::registry {

class SqliteStatement;

// A connection to a registry database file, kept open from call to call (Connections.h) with its
// statements prepared once. Failures throw std::runtime_error (or std::system_error for the
// folders) naming the call.
//
// The file is in write-ahead-log mode with synchronous=NORMAL: every write is one transaction,
// atomic across a crash of the process; a power loss may lose the last commits but never leaves a
// key half written. The log is checkpointed into the file every 1,000 pages
// (wal_autocheckpoint) and at the close of the last connection, and cut back to 4 MiB
// (journal_size_limit) once it starts over. The -wal and -shm files stay beside the database
// after the last close (emptied), so that a user who may read the machine's store but not write
// its folder can still read it.
class SqliteDatabase {
public:
    // An existing file, read-write where the user may write it, else read-only.
    static std::unique_ptr<SqliteDatabase> openExisting(const std::string& file);
    // Creates the folder (with `folderMode`) and the database with its tables when missing.
    static std::unique_ptr<SqliteDatabase> openForWriting(const std::string& folder, const std::string& file, unsigned folderMode);

    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    sqlite3* handle() const { return database_; }
    void execute(const char* sql);

    // Makes a read-write connection ready for writing (write-ahead log, tables); false for a
    // read-only one.
    bool prepareForWriting();

    // True when the path no longer names the file this connection has open (deleted, renamed, replaced).
    bool hasMoved() const;

    // The statement for `sql`, prepared at its first use on this connection, reset and unbound.
    SqliteStatement& statement(std::string_view sql);

    // A transaction for the call: a read sees one snapshot; a write waits for other writers
    // (busy time-out) and holds the write lock until commit().
    enum class Transaction { read, write };
    void begin(Transaction kind);
    // Ends the call's transaction, keeping what it wrote (its statements reset first).
    void commit();

    // Ends what a call left behind: statements reset, a transaction still open rolled back.
    // False when the connection is still inside a transaction and must not be used again.
    bool endCall() noexcept;

private:
    SqliteDatabase(const std::string& file, int flags);
    void resetRunning() noexcept;
    int schemaVersion() const;
    void createTables();

    sqlite3* database_ = nullptr;
    bool readyForWriting_ = false;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, TextHash, std::equal_to<>> statements_;
};

}  // namespace qdk::registry

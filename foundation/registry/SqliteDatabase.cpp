#include "SqliteDatabase.h"

#include "FolderCreation.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

#include <unistd.h>

namespace qdk::registry {

namespace {

constexpr int kSchemaVersion = 1;
// How long a call waits for another process's write before it gives up.
constexpr int kBusyTimeoutMs = 10000;

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& file, int flags)
{
    // One thread at a time uses a connection (Connections.h holds it for the call).
    const int code = sqlite3_open_v2(file.c_str(), &database_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = database_ ? sqlite3_errmsg(database_) : sqlite3_errstr(code);
        sqlite3_close(database_);
        database_ = nullptr;
        throw std::runtime_error("sqlite3_open_v2 " + file + ": " + message);
    }
    sqlite3_busy_timeout(database_, kBusyTimeoutMs);
    // The -wal and -shm files outlive the last connection (see the class comment).
    int persist = 1;
    sqlite3_file_control(database_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    try {
        execute("PRAGMA journal_size_limit=4194304");
        execute("PRAGMA synchronous=NORMAL");
    } catch (...) {
        sqlite3_close(database_);
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    statements_.clear();  // finalised before the connection closes
    sqlite3_close(database_);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openExisting(const std::string& file)
{
    // A reader needs to write the log's index; one who may not still reads.
    const int flags = access(file.c_str(), W_OK) == 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(file, flags));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openForWriting(const std::string& folder, const std::string& file, unsigned folderMode)
{
    apifuns::makeFolders(folder, folderMode);
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    if (!database->prepareForWriting()) throw std::runtime_error("read-only database: " + file);
    return database;
}

bool SqliteDatabase::prepareForWriting()
{
    if (readyForWriting_) return true;
    if (sqlite3_db_readonly(database_, "main") != 0) return false;
    bool logged = false;
    {
        SqliteStatement mode(database_, "PRAGMA journal_mode=WAL");
        logged = mode.step() && mode.bytes(0) == "wal";
    }
    // Another process that holds the file in its old rollback mode keeps it there for now: the
    // writes stay atomic and durable, only slower, and need every commit synced.
    if (!logged) execute("PRAGMA synchronous=FULL");
    createTables();
    readyForWriting_ = true;
    return true;
}

bool SqliteDatabase::hasMoved() const
{
    int moved = 0;
    return sqlite3_file_control(database_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0;
}

SqliteStatement& SqliteDatabase::statement(std::string_view sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(std::string(sql), std::make_unique<SqliteStatement>(database_, sql)).first;
    found->second->reset();
    return *found->second;
}

void SqliteDatabase::begin(Transaction kind)
{
    statement(kind == Transaction::write ? "BEGIN IMMEDIATE" : "BEGIN").run();
}

void SqliteDatabase::commit()
{
    resetRunning();
    statement("COMMIT").run();
}

void SqliteDatabase::resetRunning() noexcept
{
    for (auto& entry : statements_) entry.second->resetIfRunning();
}

bool SqliteDatabase::endCall() noexcept
{
    resetRunning();
    if (sqlite3_get_autocommit(database_) == 0) sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    return sqlite3_get_autocommit(database_) != 0;
}

void SqliteDatabase::execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(database_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(database_);
        sqlite3_free(message);
        throw std::runtime_error(std::string("sqlite3_exec ") + sql + ": " + text);
    }
}

int SqliteDatabase::schemaVersion() const
{
    SqliteStatement version(database_, "PRAGMA user_version");
    version.step();
    return static_cast<int>(version.integer(0));
}

void SqliteDatabase::createTables()
{
    if (schemaVersion() == kSchemaVersion) return;
    execute("BEGIN IMMEDIATE");
    try {
        // Root keys have parent 0. Names are UTF-8 bytes; `folded` is the name in lower case.
        execute("CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
                " name BLOB NOT NULL, folded BLOB NOT NULL, UNIQUE(parent, folded));"
                "CREATE TABLE IF NOT EXISTS vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
                " name BLOB NOT NULL, folded BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
                " UNIQUE(key, folded));");
        execute(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace qdk::registry

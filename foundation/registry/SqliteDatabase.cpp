#include "SqliteDatabase.h"

#include "SqliteStatement.h"
#include "SystemCallError.h"

#include <sqlite3.h>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace qdk::registry {

namespace {

constexpr int kSchemaVersion = 1;
// How long a call waits for another process's write before it gives up.
constexpr int kBusyTimeoutMs = 10000;

void makeFolders(const std::string& folder, mode_t mode)
{
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) apifuns::throwSystemCallError("mkdir", part);
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) apifuns::throwSystemCallError("stat", folder);
    if (!S_ISDIR(status.st_mode)) throw std::runtime_error("not a folder: " + folder);
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& file, int flags)
{
    const int code = sqlite3_open_v2(file.c_str(), &database_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = database_ ? sqlite3_errmsg(database_) : sqlite3_errstr(code);
        sqlite3_close(database_);
        database_ = nullptr;
        throw std::runtime_error("sqlite3_open_v2 " + file + ": " + message);
    }
    sqlite3_busy_timeout(database_, kBusyTimeoutMs);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : database_(other.database_) { other.database_ = nullptr; }

SqliteDatabase::~SqliteDatabase() { sqlite3_close(database_); }

std::optional<SqliteDatabase> SqliteDatabase::openForReading(const std::string& file)
{
    if (access(file.c_str(), F_OK) != 0) return std::nullopt;
    // A reader of the log needs to write its index file; one who may not still reads.
    const int flags = access(file.c_str(), W_OK) == 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    return SqliteDatabase(file, flags);
}

SqliteDatabase SqliteDatabase::openForWriting(const std::string& folder, const std::string& file, unsigned folderMode)
{
    makeFolders(folder, folderMode);
    SqliteDatabase database(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The journal file stays between calls (its header cleared at each commit), so that a write
    // need not make it, delete it and sync the folder each time.
    database.execute("PRAGMA journal_mode=PERSIST");
    database.createTables();
    return database;
}

void SqliteDatabase::execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(database_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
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

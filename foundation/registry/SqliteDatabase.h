#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace qdk::registry {

// A connection to the registry's database file for the length of one call. Failures throw
// std::runtime_error (or std::system_error for the folders) naming the call.
class SqliteDatabase {
public:
    // Nothing when the file does not exist: a read never creates a store.
    static std::optional<SqliteDatabase> openForReading(const std::string& file);
    // Creates the folder (with `folderMode`) and the database with its tables when missing.
    static SqliteDatabase openForWriting(const std::string& folder, const std::string& file, unsigned folderMode);

    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&&) = delete;
    SqliteDatabase(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    sqlite3* handle() const { return database_; }
    void execute(const char* sql);

private:
    SqliteDatabase(const std::string& file, int flags);
    int schemaVersion() const;
    void createTables();

    sqlite3* database_ = nullptr;
};

}  // namespace qdk::registry

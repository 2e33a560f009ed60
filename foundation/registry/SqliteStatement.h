#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qdk::registry {

// One prepared statement of an open database, finalised with its owner. A failing step throws
// std::runtime_error with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1. Bind after a reset() to run the statement again.
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, std::string_view bytes);  // as a BLOB
    // True while there is a row to read; false once the statement is done.
    bool step();
    void run() { step(); }
    void reset();
    // Resets a statement that has started and not finished, so that it holds no lock.
    void resetIfRunning() noexcept;

    std::int64_t integer(int column) const;
    std::string bytes(int column) const;

private:
    sqlite3* database_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace qdk::registry

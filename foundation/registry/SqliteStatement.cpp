/*
 * Wraps one prepared SQLite statement together with the connection it belongs to. Binding,
 * stepping and resetting go through that statement, and column reads copy the current row's data
 * out. SQLite errors become std::runtime_error carrying the connection's message.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace qdk::registry {

namespace {

void check(sqlite3* database, int code, const char* call)
{
    // Takes the text from the connection's most recent error.
    if (code != SQLITE_OK) throw std::runtime_error(std::string(call) + ": " + sqlite3_errmsg(database));
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) : database_(database)
{
    // The explicit length means `sql` need not end in a NUL.
    check(database_, sqlite3_prepare_v2(database_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr),
          "sqlite3_prepare_v2");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    check(database_, sqlite3_bind_int64(statement_, index, value), "sqlite3_bind_int64");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view bytes)
{
    // A zero-length BLOB must not be bound as NULL, which a null pointer would give.
    static const char kNothing = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as `bytesOf`'s result may
    // die right after the bind.
    check(database_,
          sqlite3_bind_blob(statement_, index, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT),
          "sqlite3_bind_blob");
    return *this;
}

bool SqliteStatement::step()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite3_step: ") + sqlite3_errmsg(database_));
}

void SqliteStatement::reset()
{
    sqlite3_reset(statement_);
    // Unbound parameters fall back to NULL instead of keeping the previous run's values.
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::resetIfRunning() noexcept
{
    if (sqlite3_stmt_busy(statement_) != 0) sqlite3_reset(statement_);
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::bytes(int column) const
{
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // A NULL column and a zero-length BLOB both read as "".
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

}  // namespace qdk::registry

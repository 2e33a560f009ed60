// WriteRegKey and ReadRegKey of REG_SZ values in one key, each a separate call as a client makes
// it (a connection opened and closed per call), next to one SQLite connection that keeps its
// prepared statements and runs each write and each read as a transaction of its own, with the
// store's journal and sync settings (every write synced to disk before it counts as done).
//
// Usage: bench_registry [FOLDER [CALLS]]   (CALLS default 100000)
// The stores are made in a fresh folder below FOLDER (default $TMPDIR, else /tmp), removed at the end.

#include "Registry.h"
#include "Utf8Codec.h"

#include <qdk_orv/com_ptr.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

int calls = 100'000;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_registry: %s\n", what.c_str());
    std::exit(1);
}

double seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

qdk::Bstr text(const std::string& ascii) { return qdk::Bstr(orv::text::decodeBytes(ascii)); }

struct Figures {
    double write = 0, read = 0;
};

Figures throughRegistry()
{
    const auto registry = qdk::ComPtr<_Registry>::adopt(new qdk::registry::Registry());
    KeyRoot root = HKEY_CURRENT_USER;
    KeyType type = REG_SZ;
    qdk::Bstr path = text("Software\\Orvane\\Bench");
    Figures figures;
    figures.write = seconds([&] {
        for (int i = 0; i < calls; ++i) {
            qdk::Bstr name = text("v" + std::to_string(i)), value = text("value " + std::to_string(i));
            VARIANT_BOOL written = VARIANT_FALSE;
            registry->WriteRegKey(&type, &root, path.slot(), name.slot(), value.slot(), &written);
            if (written != VARIANT_TRUE) fail("WriteRegKey failed at " + std::to_string(i));
        }
    });
    figures.read = seconds([&] {
        for (int i = 0; i < calls; ++i) {
            qdk::Bstr name = text("v" + std::to_string(i)), value;
            registry->ReadRegKey(&root, path.slot(), name.slot(), nullptr, value.put());
            if (value.view().size() < 7) fail("ReadRegKey read nothing at " + std::to_string(i));
        }
    });
    return figures;
}

class Connection {
public:
    explicit Connection(const std::string& file)
    {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail("sqlite3_open");
        run("PRAGMA journal_mode=PERSIST; PRAGMA synchronous=FULL;"
            "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name BLOB, folded BLOB, UNIQUE(parent, folded));"
            "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB, folded BLOB, type INTEGER, data BLOB,"
            " UNIQUE(key, folded));"
            "INSERT INTO keys VALUES(1, 0, CAST('HKEY_CURRENT_USER' AS BLOB), CAST('hkey_current_user' AS BLOB)),"
            " (2, 1, CAST('Software' AS BLOB), CAST('software' AS BLOB)), (3, 2, CAST('Orvane' AS BLOB), CAST('orvane' AS BLOB)),"
            " (4, 3, CAST('Bench' AS BLOB), CAST('bench' AS BLOB));");
    }
    ~Connection() { sqlite3_close(db_); }

    void run(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(std::string("sqlite3_exec: ") + sqlite3_errmsg(db_));
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail("sqlite3_prepare_v2");
        return statement;
    }

private:
    sqlite3* db_ = nullptr;
};

// The statements of one call: the walk from the root to the key, then the value.
Figures throughOneConnection(const std::string& file)
{
    Connection db(file);
    sqlite3_stmt* find = db.prepare("SELECT id FROM keys WHERE parent=?1 AND folded=?2");
    sqlite3_stmt* write = db.prepare("INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?2, 1, ?3)"
                                     " ON CONFLICT(key, folded) DO UPDATE SET type=excluded.type, data=excluded.data");
    sqlite3_stmt* read = db.prepare("SELECT type, data FROM vals WHERE key=?1 AND folded=?2");
    const auto walk = [&] {
        sqlite3_int64 id = 0;
        for (const char* name : {"hkey_current_user", "software", "orvane", "bench"}) {
            sqlite3_bind_int64(find, 1, id);
            sqlite3_bind_blob(find, 2, name, static_cast<int>(std::char_traits<char>::length(name)), SQLITE_STATIC);
            if (sqlite3_step(find) != SQLITE_ROW) fail("no key");
            id = sqlite3_column_int64(find, 0);
            sqlite3_reset(find);
        }
        return id;
    };
    Figures figures;
    figures.write = seconds([&] {
        for (int i = 0; i < calls; ++i) {
            const std::string name = "v" + std::to_string(i), value = "value " + std::to_string(i) + '\0';
            db.run("BEGIN IMMEDIATE");
            sqlite3_bind_int64(write, 1, walk());
            sqlite3_bind_blob(write, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(write, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            if (sqlite3_step(write) != SQLITE_DONE) fail("insert");
            sqlite3_reset(write);
            db.run("COMMIT");
        }
    });
    figures.read = seconds([&] {
        for (int i = 0; i < calls; ++i) {
            const std::string name = "v" + std::to_string(i);
            db.run("BEGIN");
            sqlite3_bind_int64(read, 1, walk());
            sqlite3_bind_blob(read, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            if (sqlite3_step(read) != SQLITE_ROW) fail("select");
            sqlite3_reset(read);
            db.run("COMMIT");
        }
    });
    for (sqlite3_stmt* statement : {find, write, read}) sqlite3_finalize(statement);
    return figures;
}

void print(const char* what, double ours, double peer)
{
    std::printf("%-10s  registry %9.0f calls/s (%6.1f us/call)   one connection %9.0f calls/s (%6.1f us/call)   ratio %.2f\n",
                what, calls / ours, ours * 1e6 / calls, calls / peer, peer * 1e6 / calls, ours / peer);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
    if (argc > 2) calls = std::atoi(argv[2]);
    if (calls <= 0) fail("CALLS must be a positive number");
    std::string pattern = (base / "bench-registry-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
    const std::filesystem::path folder = pattern;
    // The registry's user store goes to the fresh folder, never to the real home.
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("QDK_REGISTRY_MACHINE_DIR", (folder / "machine").c_str(), 1);

    std::printf("%d REG_SZ values in one key, %s\n", calls, folder.c_str());
    const Figures ours = throughRegistry();
    const Figures peer = throughOneConnection((folder / "peer.sqlite").string());
    print("WriteRegKey", ours.write, peer.write);
    print("ReadRegKey", ours.read, peer.read);
    std::filesystem::remove_all(folder);
    return 0;
}

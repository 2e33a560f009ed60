// WriteRegKey and ReadRegKey of REG_SZ values in one key, each a separate call as a client makes
// it (through the library's open connection to the store, checked at every call), next to the
// sqlite3 library doing the same statements in one process: one connection that keeps its
// prepared statements and runs each write and each read as a transaction of its own, with the
// store's journal and sync settings (write-ahead log, synchronous=NORMAL).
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

#include <sys/resource.h>

namespace {

int calls = 100'000;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_registry: %s\n", what.c_str());
    std::exit(1);
}

// Wall-clock time, and the processor time of the process (user and system), which other work
// on the machine does not lengthen.
struct Timing {
    double wall = 0, cpu = 0;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Timing seconds(const std::function<void()>& run)
{
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuSeconds() - cpuStart};
}

// PREFIX followed by the number (built so that GCC 12 sees no overlapping copy, bug 105329).
std::string numbered(const char* prefix, int number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

qdk::Bstr text(const std::string& ascii) { return qdk::Bstr(orv::text::decodeBytes(ascii)); }

struct Figures {
    Timing write, read;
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
            qdk::Bstr name = text(numbered("v", i)), value = text(numbered("value ", i));
            VARIANT_BOOL written = VARIANT_FALSE;
            registry->WriteRegKey(&type, &root, path.slot(), name.slot(), value.slot(), &written);
            if (written != VARIANT_TRUE) fail(numbered("WriteRegKey failed at ", i));
        }
    });
    figures.read = seconds([&] {
        for (int i = 0; i < calls; ++i) {
            qdk::Bstr name = text(numbered("v", i)), value;
            registry->ReadRegKey(&root, path.slot(), name.slot(), nullptr, value.put());
            if (value.view().size() < 7) fail(numbered("ReadRegKey read nothing at ", i));
        }
    });
    return figures;
}

class Connection {
public:
    explicit Connection(const std::string& file)
    {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail("sqlite3_open");
        run("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=4194304;"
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
            const std::string name = numbered("v", i), value = numbered("value ", i) + '\0';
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
            const std::string name = numbered("v", i);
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

void print(const char* what, const Timing& ours, const Timing& peer)
{
    const auto perCall = [](double seconds) { return seconds * 1e6 / calls; };
    std::printf("%-11s  registry %8.0f calls/s (%6.1f us/call, cpu %5.1f)   sqlite3 %8.0f calls/s (%6.1f us/call, cpu %5.1f)"
                "   ratio %.2f (cpu %.2f)   under 100 us/call: %s\n",
                what, calls / ours.wall, perCall(ours.wall), perCall(ours.cpu), calls / peer.wall, perCall(peer.wall),
                perCall(peer.cpu), ours.wall / peer.wall, ours.cpu / peer.cpu, perCall(ours.wall) < 100 ? "yes" : "NO");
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

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("%d REG_SZ values in one key, %s (load average %.2f)\n", calls, folder.c_str(), load[0]);
    const Figures ours = throughRegistry();
    const Figures peer = throughOneConnection((folder / "peer.sqlite").string());
    print("WriteRegKey", ours.write, peer.write);
    print("ReadRegKey", ours.read, peer.read);
    std::filesystem::remove_all(folder);
    return 0;
}

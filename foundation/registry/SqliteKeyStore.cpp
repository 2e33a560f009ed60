/*
 * Implements KeyStore over two tables, `keys` and `vals`. Each key row points at its parent, root
 * keys sit under parent 0, and names are matched by their folded bytes. Every public method runs
 * its work inside `read` or `write`. These find the root's file through StoreLocation, take a
 * connection from Connections, run the work in one transaction and commit it. A read that throws
 * or finds no file returns an empty result, and such a write returns false, leaving its
 * transaction for the lease's end to roll back. Statements come from the connection's cache, so
 * the same object is reused across helpers and recursion, and each use resets it first.
 */
#include "SqliteKeyStore.h"

#include "Connections.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "StoreLocation.h"
#include "Utf8Codec.h"

#include <sqlite3.h>

#include <stdexcept>

namespace qdk::registry {

namespace {

std::string bytesOf(std::u16string_view name) { return orv::text::encodeText(name); }
// Lookups and both UNIQUE constraints compare this form, so two names that fold alike reach the
// same key or value.
std::string foldedBytesOf(std::u16string_view name) { return bytesOf(foldedName(name)); }

// Walks from the root to the key; with `create`, makes the keys that are missing.
std::optional<std::int64_t> walkTo(SqliteDatabase& database, const KeyPath& key, bool create)
{
    // The root is itself a row under parent 0, found or created by the same step as any other
    // name.
    const std::u16string_view root = rootName(key.root);
    if (root.empty()) throw std::invalid_argument("no such root");
    SqliteStatement& find = database.statement("SELECT id FROM keys WHERE parent=?1 AND folded=?2");
    // Prepared only with `create`; otherwise `stepTo` returns false before `insert` would be used.
    SqliteStatement* insert = create ? &database.statement("INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)") : nullptr;
    std::int64_t id = 0;
    const auto stepTo = [&](std::u16string_view name) {
        const std::string folded = foldedBytesOf(name);
        // The one cached statement serves every step of the path, so the previous step's row and
        // bindings are cleared first.
        find.reset();
        if (find.bind(1, id).bind(2, folded).step()) {
            id = find.integer(0);
            return true;
        }
        if (!create) return false;
        insert->reset();
        insert->bind(1, id).bind(2, bytesOf(name)).bind(3, folded).run();
        // The new row's id becomes the parent of the next name. For root\A\B with only the root
        // stored as 5, A is inserted as, say, 9, and B is inserted under 9.
        id = sqlite3_last_insert_rowid(database.handle());
        return true;
    };
    if (!stepTo(root)) return std::nullopt;
    for (const std::u16string& name : key.names)
        if (!stepTo(name)) return std::nullopt;
    // For a path with no names this is the root's own id.
    return id;
}

// The value of a row of "SELECT name, type, data FROM vals".
StoredValue storedValueOf(const SqliteStatement& row)
{
    return {orv::text::decodeBytes(row.bytes(0)), static_cast<std::uint32_t>(row.integer(1)), row.bytes(2)};
}

std::vector<StoredValue> valuesOf(SqliteDatabase& database, std::int64_t key)
{
    // Ordering by id gives the values in the order they were first inserted.
    SqliteStatement& select = database.statement("SELECT name, type, data FROM vals WHERE key=?1 ORDER BY id");
    select.bind(1, key);
    std::vector<StoredValue> values;
    while (select.step()) values.push_back(storedValueOf(select));
    return values;
}

std::vector<std::pair<std::int64_t, std::u16string>> subkeysOf(SqliteDatabase& database, std::int64_t key)
{
    // Subkeys come sorted by their folded bytes, so the order ignores case.
    SqliteStatement& select = database.statement("SELECT id, name FROM keys WHERE parent=?1 ORDER BY folded");
    select.bind(1, key);
    std::vector<std::pair<std::int64_t, std::u16string>> subkeys;
    while (select.step()) subkeys.emplace_back(select.integer(0), orv::text::decodeBytes(select.bytes(1)));
    return subkeys;
}

// `valuesOf` and `subkeysOf` collect all their rows before the recursion starts, because the
// deeper calls reset the same cached statements.
KeyTree treeOf(SqliteDatabase& database, std::int64_t key, std::u16string name)
{
    KeyTree tree{std::move(name), valuesOf(database, key), {}};
    for (auto& [id, subkeyName] : subkeysOf(database, key)) tree.subkeys.push_back(treeOf(database, id, std::move(subkeyName)));
    return tree;
}

void insertContent(SqliteDatabase& database, std::int64_t key, const KeyTree& content)
{
    // An existing value with the same folded name keeps its stored name and row, and takes the new
    // type and data.
    SqliteStatement& insertValue = database.statement(
        "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT(key, folded) DO UPDATE SET type=excluded.type, data=excluded.data");
    for (const StoredValue& value : content.values) {
        insertValue.reset();
        insertValue.bind(1, key).bind(2, bytesOf(value.name)).bind(3, foldedBytesOf(value.name))
            .bind(4, std::int64_t{value.type}).bind(5, value.data).run();
    }
    // A plain insert: a subkey whose folded name already exists under `key` breaks UNIQUE(parent,
    // folded), and `step` throws.
    SqliteStatement& insertKey = database.statement("INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
    for (const KeyTree& subkey : content.subkeys) {
        insertKey.reset();
        insertKey.bind(1, key).bind(2, bytesOf(subkey.name)).bind(3, foldedBytesOf(subkey.name)).run();
        // The recursive call resets and rebinds `insertKey`, which is why the loop resets it
        // before each use.
        insertContent(database, sqlite3_last_insert_rowid(database.handle()), subkey);
    }
}

// Removes the values of the key and every key below it.
void clearBelow(SqliteDatabase& database, std::int64_t key)
{
    // Collects every key below ?1, but not ?1 itself, whose row stays so that `replaceTree` can
    // refill it.
    constexpr const char* kBelow =
        "WITH RECURSIVE below(id) AS (SELECT id FROM keys WHERE parent=?1"
        " UNION ALL SELECT keys.id FROM keys JOIN below ON keys.parent=below.id) ";
    // Values go first, because the second statement deletes the very key rows this CTE walks.
    SqliteStatement& values = database.statement(std::string(kBelow) + "DELETE FROM vals WHERE key=?1 OR key IN below");
    values.bind(1, key).run();
    SqliteStatement& keys = database.statement(std::string(kBelow) + "DELETE FROM keys WHERE id IN below");
    keys.bind(1, key).run();
}

}  // namespace

template <class Work>
bool SqliteKeyStore::write(KeyRoot root, Work&& work)
{
    try {
        const StoreLocation location = StoreLocation::of(root);
        // An empty file means the user's data folder is unknown.
        if (location.file.empty()) return false;
        const Connections::Lease lease = Connections::instance().forWriting(location);
        SqliteDatabase& database = lease.database();
        database.begin(SqliteDatabase::Transaction::write);
        if (!work(database)) return false;  // the lease's end rolls the transaction back
        database.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns whatever `work` returns; `{}` gives an empty optional or a ValueLookup with nothing
// found.
template <class Work>
auto SqliteKeyStore::read(KeyRoot root, Work&& work) -> decltype(work(std::declval<SqliteDatabase&>()))
{
    try {
        const StoreLocation location = StoreLocation::of(root);
        if (location.file.empty()) return {};
        const auto lease = Connections::instance().forReading(location);
        // With no connection for reading, the call reports nothing found rather than failing.
        if (!lease) return {};
        SqliteDatabase& database = lease->database();
        // One snapshot for all statements of the call.
        database.begin(SqliteDatabase::Transaction::read);
        auto result = work(database);
        // Ends the read snapshot, so the connection holds no lock between calls.
        database.commit();
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::vector<std::u16string>> SqliteKeyStore::subkeyNames(const KeyPath& key)
{
    return read(key.root, [&](SqliteDatabase& database) -> std::optional<std::vector<std::u16string>> {
        const auto id = walkTo(database, key, false);
        if (!id) return std::nullopt;
        std::vector<std::u16string> names;
        for (auto& subkey : subkeysOf(database, *id)) names.push_back(std::move(subkey.second));
        return names;
    });
}

std::optional<std::vector<StoredValue>> SqliteKeyStore::values(const KeyPath& key)
{
    return read(key.root, [&](SqliteDatabase& database) -> std::optional<std::vector<StoredValue>> {
        const auto id = walkTo(database, key, false);
        if (!id) return std::nullopt;
        return valuesOf(database, *id);
    });
}

// `keyFound` tells a missing key apart from a present key that lacks the value.
KeyStore::ValueLookup SqliteKeyStore::value(const KeyPath& key, std::u16string_view name)
{
    return read(key.root, [&](SqliteDatabase& database) {
        ValueLookup lookup;
        const auto id = walkTo(database, key, false);
        if (!id) return lookup;
        lookup.keyFound = true;
        SqliteStatement& select = database.statement("SELECT name, type, data FROM vals WHERE key=?1 AND folded=?2");
        if (select.bind(1, *id).bind(2, foldedBytesOf(name)).step())
            lookup.value = storedValueOf(select);
        return lookup;
    });
}

std::optional<KeyTree> SqliteKeyStore::tree(const KeyPath& key)
{
    return read(key.root, [&](SqliteDatabase& database) -> std::optional<KeyTree> {
        const auto id = walkTo(database, key, false);
        if (!id) return std::nullopt;
        // The tree is named after the last path element, or after the root itself for a bare root.
        return treeOf(database, *id, key.names.empty() ? std::u16string(rootName(key.root)) : key.names.back());
    });
}

bool SqliteKeyStore::createKey(const KeyPath& key)
{
    return write(key.root, [&](SqliteDatabase& database) { return walkTo(database, key, true).has_value(); });
}

bool SqliteKeyStore::setValue(const KeyPath& key, const StoredValue& value)
{
    return write(key.root, [&](SqliteDatabase& database) {
        // With `create` every step succeeds or throws, so the optional always holds an id here.
        insertContent(database, *walkTo(database, key, true), KeyTree{{}, {value}, {}});
        return true;
    });
}

bool SqliteKeyStore::deleteValue(const KeyPath& key, std::u16string_view name)
{
    return write(key.root, [&](SqliteDatabase& database) {
        const auto id = walkTo(database, key, false);
        if (!id) return false;
        SqliteStatement& remove = database.statement("DELETE FROM vals WHERE key=?1 AND folded=?2");
        remove.bind(1, *id).bind(2, foldedBytesOf(name)).run();
        // False when no row matched. The transaction is then rolled back, though it wrote nothing.
        return sqlite3_changes(database.handle()) > 0;
    });
}

bool SqliteKeyStore::deleteTree(const KeyPath& key)
{
    // A root cannot be deleted.
    if (key.names.empty()) return false;
    return write(key.root, [&](SqliteDatabase& database) {
        const auto id = walkTo(database, key, false);
        if (!id) return false;
        clearBelow(database, *id);
        // The key's own row goes last, after its values and descendants are gone.
        SqliteStatement& remove = database.statement("DELETE FROM keys WHERE id=?1");
        remove.bind(1, *id).run();
        return true;
    });
}

// Keeps the key's row and id and swaps everything under it for `content`. The top-level
// `content.name` is not used.
bool SqliteKeyStore::replaceTree(const KeyPath& key, const KeyTree& content)
{
    return write(key.root, [&](SqliteDatabase& database) {
        const auto id = walkTo(database, key, false);
        if (!id) return false;
        clearBelow(database, *id);
        insertContent(database, *id, content);
        return true;
    });
}

}  // namespace qdk::registry

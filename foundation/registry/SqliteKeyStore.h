#pragma once

#include "KeyStore.h"
#include "StoreLocation.h"

namespace qdk::registry {

class SqliteDatabase;
class SqliteStatement;

// The roots in SQLite database files (StoreLocation.h), one connection per call. The files use a
// write-ahead log and wait for one another's writes, so that several processes can use them at
// once. The user's folder is made 0700, the machine's 0755; a user who may not write the
// machine's folder can read it and cannot create keys there.
class SqliteKeyStore final : public KeyStore {
public:
    SqliteKeyStore();  // the locations of this process's user
    explicit SqliteKeyStore(StoreLocation (*locate)(KeyRoot));

    std::optional<std::vector<std::u16string>> subkeyNames(const KeyPath& key) override;
    std::optional<std::vector<StoredValue>> values(const KeyPath& key) override;
    ValueLookup value(const KeyPath& key, std::u16string_view name) override;
    std::optional<KeyTree> tree(const KeyPath& key) override;
    bool createKey(const KeyPath& key) override;
    bool setValue(const KeyPath& key, const StoredValue& value) override;
    bool deleteValue(const KeyPath& key, std::u16string_view name) override;
    bool deleteTree(const KeyPath& key) override;
    bool replaceTree(const KeyPath& key, const KeyTree& content) override;

private:
    // Runs `work` in one transaction of the root's database; false when it threw or could not start.
    template <class Work>
    bool write(KeyRoot root, Work&& work);
    template <class Work>
    auto read(KeyRoot root, Work&& work) -> decltype(work(std::declval<SqliteDatabase&>()));

    StoreLocation (*locate_)(KeyRoot);
};

}  // namespace qdk::registry

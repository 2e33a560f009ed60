#pragma once

#include "KeyStore.h"

namespace qdk::registry {

class SqliteDatabase;
class SqliteStatement;

// The roots in SQLite database files (StoreLocation.h), through the process's open connection
// to each file (Connections.h). Each write is one transaction in the file's write-ahead log
// (SqliteDatabase.h), so that a crash of the process leaves the store as it was before the call
// or as after it; calls of several processes and threads wait for one another.
// The user's folder is made 0700, the machine's 0755; a user who may not write the machine's
// folder can read it and cannot create keys there.
class SqliteKeyStore final : public KeyStore {
public:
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
};

}  // namespace qdk::registry

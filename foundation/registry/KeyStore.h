#pragma once

#include "KeyPath.h"
#include "KeyTree.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdk::registry {

// Where the keys and values of the roots are kept. Every call is complete in itself: a write is
// one transaction, so a crash leaves a key as it was before the call or as it is after it. Names
// are compared without letter case (KeyPath.h). Calls do not throw; reads answer nothing and
// writes false when the key is missing or the store cannot be used.
class KeyStore {
public:
    virtual ~KeyStore() = default;

    // Subkey names ordered by name without letter case.
    virtual std::optional<std::vector<std::u16string>> subkeyNames(const KeyPath& key) = 0;
    // Values in the order of their first writing.
    virtual std::optional<std::vector<StoredValue>> values(const KeyPath& key) = 0;

    struct ValueLookup {
        bool keyFound = false;
        std::optional<StoredValue> value;
    };
    virtual ValueLookup value(const KeyPath& key, std::u16string_view name) = 0;

    // The key with everything below it.
    virtual std::optional<KeyTree> tree(const KeyPath& key) = 0;

    // Creates the key and the keys on the way to it that are missing.
    virtual bool createKey(const KeyPath& key) = 0;
    // Creates the key when it is missing and stores the value; a value of the same name keeps its
    // place and its name's letter case.
    virtual bool setValue(const KeyPath& key, const StoredValue& value) = 0;
    // False when the key or the value is missing.
    virtual bool deleteValue(const KeyPath& key, std::u16string_view name) = 0;
    // Removes the key with everything below it; a root itself cannot be removed.
    virtual bool deleteTree(const KeyPath& key) = 0;
    // Replaces the values and subkeys of an existing key by those of `content` (its name is not
    // used); all or nothing.
    virtual bool replaceTree(const KeyPath& key, const KeyTree& content) = 0;
};

}  // namespace qdk::registry

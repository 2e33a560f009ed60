/*
 * Declares the object that serves the _Registry dispatch interface: export, import, read, write,
 * enumerate and delete of registry keys and values. Each override takes its arguments through
 * pointers and reports its answer through `result` where it has one. The object owns one KeyStore
 * that holds the keys and values, which lets a caller pass in its own store.
 */
#pragma once

#include "DispatchObject.h"
#include "KeyStore.h"

#include <qdk_orv/qdk_orv.h>

#include <memory>

namespace qdk::registry {

class Registry final : public frame::DispatchObject<_Registry> {
public:
    Registry();  // over the SQLite store of this process's user
    // Takes ownership of `store`, so any KeyStore implementation can back the object.
    explicit Registry(std::unique_ptr<KeyStore> store);

    HRESULT ExportRegKey(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* FileName, VARIANT_BOOL* result) override;
    HRESULT ImportRegKey(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* FileName, VARIANT_BOOL* result) override;
    HRESULT ReadRegKey(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* SubKey, BSTR* NoKeyFoundValue, BSTR* result) override;
    HRESULT WriteRegKey(KeyType* KeyType, KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* SubKey, BSTR* SubKeyValue, VARIANT_BOOL* result) override;
    HRESULT EnumerateRegKeys(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result) override;
    HRESULT EnumerateRegKeyValues(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result) override;
    HRESULT DeleteRegKey(KeyRoot* KeyRoot, BSTR* KeyPath) override;
    HRESULT DeleteRegKeyValue(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* SubKey, VARIANT_BOOL* result) override;
    HRESULT GetRegKeyItems(KeyRoot* KeyRoot, BSTR* KeyPath, std::int16_t* result) override;
    HRESULT EnumerateRegKeyItemNames(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result) override;

private:
    // The values of the key, each made an entry by `entry`, joined by "*IS*".
    template <class Entry>
    HRESULT valueListing(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result, Entry&& entry) const;

    // The store behind the methods, set by the constructors and owned for the object's life.
    std::unique_ptr<KeyStore> store_;
};

}  // namespace qdk::registry

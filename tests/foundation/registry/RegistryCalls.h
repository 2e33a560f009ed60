/*
 * Calls each _Registry method the way a client would, but takes and returns texts as UTF-8 bytes.
 * Each argument is turned into a Bstr with decodeBytes, and each BSTR result goes back to bytes
 * with encodeText. Out flags of type VARIANT_BOOL become bool, true only for VARIANT_TRUE. A
 * failed HRESULT throws std::runtime_error, so a test sees either an exception or the method's own
 * result. The three listing methods share one helper, and so do export and import, each called
 * through a member-function pointer.
 */
#pragma once

#include "Registry.h"
#include "Utf8Codec.h"

#include <qdk_orv/com_ptr.h>

#include <optional>
#include <string>
#include <string_view>

namespace orv::test {

// The Registry methods with texts given as UTF-8 bytes, each a separate call as a client makes it.
class RegistryCalls {
public:
    // Each RegistryCalls owns its own Registry object, so two instances are two separate clients
    // of the same store.
    RegistryCalls() : registry_(qdk::ComPtr<_Registry>::adopt(new qdk::registry::Registry())) {}

    static qdk::Bstr text(std::string_view bytes) { return qdk::Bstr(orv::text::decodeBytes(bytes)); }
    static std::string bytes(const qdk::Bstr& text) { return orv::text::encodeText(text.view()); }

    bool write(KeyType type, KeyRoot root, std::string_view path, std::string_view name, std::string_view value) const
    {
        qdk::Bstr p = text(path), n = text(name), v = text(value);
        // Starts false, so a method that returns without setting the flag reads as not written.
        VARIANT_BOOL written = 0;
        check(registry_->WriteRegKey(&type, &root, p.slot(), n.slot(), v.slot(), &written));
        // Only VARIANT_TRUE counts; any other value, including 0, is reported as false.
        return written == VARIANT_TRUE;
    }

    std::string read(KeyRoot root, std::string_view path, std::string_view name,
                     std::optional<std::string_view> noKeyFound = std::nullopt) const
    {
        // The fallback Bstr is always built, but it is passed only when the caller supplied one.
        qdk::Bstr p = text(path), n = text(name), fallback = text(noKeyFound.value_or(""));
        qdk::Bstr value;
        // A null pointer stands for an omitted argument, which the tests use to check the
        // behaviour without a fallback.
        check(registry_->ReadRegKey(&root, p.slot(), n.slot(), noKeyFound ? fallback.slot() : nullptr, value.put()));
        return bytes(value);
    }

    std::string keys(KeyRoot root, std::string_view path) const { return listing(&_Registry::EnumerateRegKeys, root, path); }
    std::string values(KeyRoot root, std::string_view path) const { return listing(&_Registry::EnumerateRegKeyValues, root, path); }
    std::string names(KeyRoot root, std::string_view path) const { return listing(&_Registry::EnumerateRegKeyItemNames, root, path); }

    int items(KeyRoot root, std::string_view path) const
    {
        qdk::Bstr p = text(path);
        // Starts at -1, so a call that leaves the count unset shows up as -1 rather than 0.
        std::int16_t count = -1;
        check(registry_->GetRegKeyItems(&root, p.slot(), &count));
        return count;
    }

    void deleteKey(KeyRoot root, std::string_view path) const
    {
        qdk::Bstr p = text(path);
        check(registry_->DeleteRegKey(&root, p.slot()));
    }

    // Without a name the argument is omitted.
    bool deleteValue(KeyRoot root, std::string_view path, std::optional<std::string_view> name = std::nullopt) const
    {
        qdk::Bstr p = text(path), n = text(name.value_or(""));
        VARIANT_BOOL deleted = 0;
        check(registry_->DeleteRegKeyValue(&root, p.slot(), name ? n.slot() : nullptr, &deleted));
        return deleted == VARIANT_TRUE;
    }

    bool exportKey(KeyRoot root, std::string_view path, const std::string& file) const
    {
        return transfer(&_Registry::ExportRegKey, root, path, file);
    }
    bool importKey(KeyRoot root, std::string_view path, const std::string& file) const
    {
        return transfer(&_Registry::ImportRegKey, root, path, file);
    }

private:
    // Every method succeeds whatever happens; only its result tells.
    static void check(HRESULT hr)
    {
        if (FAILED(hr)) throw std::runtime_error("a Registry method failed");
    }

    // Shared by EnumerateRegKeys, EnumerateRegKeyValues and EnumerateRegKeyItemNames, which have
    // the same signature: a root, a path and an out BSTR.
    std::string listing(HRESULT (_Registry::*method)(KeyRoot*, BSTR*, BSTR*), KeyRoot root, std::string_view path) const
    {
        qdk::Bstr p = text(path);
        qdk::Bstr result;
        // Calls through the raw interface pointer, since the method is a pointer to a member of
        // _Registry.
        check((registry_.get()->*method)(&root, p.slot(), result.put()));
        return bytes(result);
    }

    // Shared by ExportRegKey and ImportRegKey, which both take a root, a key path, a file path and
    // an out flag.
    bool transfer(HRESULT (_Registry::*method)(KeyRoot*, BSTR*, BSTR*, VARIANT_BOOL*), KeyRoot root,
                  std::string_view path, const std::string& file) const
    {
        qdk::Bstr p = text(path), f = text(file);
        VARIANT_BOOL done = 0;
        check((registry_.get()->*method)(&root, p.slot(), f.slot(), &done));
        return done == VARIANT_TRUE;
    }

    qdk::ComPtr<_Registry> registry_;
};

}  // namespace orv::test

/*
 * Implements the script-facing _Registry methods over a KeyStore, which is the SQLite one by
 * default. Each method returns E_POINTER when a required pointer is null, sets a failure result
 * first and then runs its body inside frame::guarded. keyPathOf turns the root and path into a
 * KeyPath, and an invalid one gets the same false or empty answer as a missing key. Value texts go
 * out through valueText with the process environment, and export and import pass through
 * ExportFile.
 */
#include "Registry.h"

#include "BstrText.h"
#include "ExportFile.h"
#include "FileReplacement.h"
#include "Guarded.h"
#include "Listing.h"
#include "PosixFile.h"
#include "ProcessEnvironment.h"
#include "SqliteKeyStore.h"
#include "ValueText.h"

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>

namespace qdk::registry {

namespace {

// Export files are text made by people or by ExportRegKey; anything larger is not read.
constexpr std::size_t kImportSizeLimit = std::size_t{256} << 20;

const frame::DispatchTable& dispatchTable()
{
    using namespace frame;
    // Built once, on first use; it maps each script name to its member, its by-reference
    // parameters and its result type, and a missing NoKeyFoundValue or SubKey defaults to an empty
    // string.
    static const DispatchTable table({
        method<&_Registry::ExportRegKey>(u"ExportRegKey", {i4Ref(u"KeyRoot"), textRef(u"KeyPath"), textRef(u"FileName")}, VT_BOOL),
        method<&_Registry::ImportRegKey>(u"ImportRegKey", {i4Ref(u"KeyRoot"), textRef(u"KeyPath"), textRef(u"FileName")}, VT_BOOL),
        method<&_Registry::ReadRegKey>(u"ReadRegKey", {i4Ref(u"KeyRoot"), textRef(u"KeyPath"), textRef(u"SubKey"), optional(textRef(u"NoKeyFoundValue"), DefaultValue::string(u""))}, VT_BSTR),
        method<&_Registry::WriteRegKey>(u"WriteRegKey", {i4Ref(u"KeyType"), i4Ref(u"KeyRoot"), textRef(u"KeyPath"), textRef(u"SubKey"), textRef(u"SubKeyValue")}, VT_BOOL),
        method<&_Registry::EnumerateRegKeys>(u"EnumerateRegKeys", {i4Ref(u"KeyRoot"), textRef(u"KeyPath")}, VT_BSTR),
        method<&_Registry::EnumerateRegKeyValues>(u"EnumerateRegKeyValues", {i4Ref(u"KeyRoot"), textRef(u"KeyPath")}, VT_BSTR),
        method<&_Registry::DeleteRegKey>(u"DeleteRegKey", {i4Ref(u"KeyRoot"), textRef(u"KeyPath")}),
        method<&_Registry::DeleteRegKeyValue>(u"DeleteRegKeyValue", {i4Ref(u"KeyRoot"), textRef(u"KeyPath"), optional(textRef(u"SubKey"), DefaultValue::string(u""))}, VT_BOOL),
        method<&_Registry::GetRegKeyItems>(u"GetRegKeyItems", {i4Ref(u"KeyRoot"), textRef(u"KeyPath")}, VT_I2),
        method<&_Registry::EnumerateRegKeyItemNames>(u"EnumerateRegKeyItemNames", {i4Ref(u"KeyRoot"), textRef(u"KeyPath")}, VT_BSTR),
    });
    return table;
}

std::optional<KeyPath> keyPathOf(KeyRoot root, BSTR path)
{
    // A root number outside the five known roots has no name and is refused before the path is
    // split.
    if (rootName(root).empty()) return std::nullopt;
    auto names = splitKeyPath(frame::viewOf(path));
    if (!names) return std::nullopt;
    return KeyPath{root, std::move(*names)};
}

// Rebuilds the header text: HKEY_CURRENT_USER with names Software and Example gives
// "HKEY_CURRENT_USER\Software\Example", and the root alone gives just its name.
std::u16string headerOf(const KeyPath& key)
{
    std::u16string header(rootName(key.root));
    for (const std::u16string& name : key.names) header += u'\\' + name;
    return header;
}

// Environment variables are read from the process environment whenever valueText asks for one by
// name.
std::u16string textOf(const StoredValue& value)
{
    const apifuns::ProcessEnvironment environment;
    return valueText(value.type, value.data, [&](const std::string& name) { return environment.variable(name.c_str()); });
}

VARIANT_BOOL variantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

Registry::Registry() : Registry(std::make_unique<SqliteKeyStore>()) {}

Registry::Registry(std::unique_ptr<KeyStore> store) : DispatchObject(IID__Registry, dispatchTable()), store_(std::move(store)) {}

HRESULT Registry::ExportRegKey(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* FileName, VARIANT_BOOL* result)
{
    if (!KeyRoot || !KeyPath || !FileName || !result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        // An invalid path or a missing key leaves the result false and writes no file.
        if (!key) return S_OK;
        const auto tree = store_->tree(*key);
        if (!tree) return S_OK;
        const std::string path = frame::bytesOf(*FileName);
        // A file replaced keeps its permissions; a new one is the user's alone, like the store.
        struct stat existing {};
        // A path that stat cannot reach, or that is not a regular file, such as a directory, gets
        // 0600.
        const mode_t mode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode : 0600;
        apifuns::replaceFile(path, ExportFile::format(headerOf(*key), *tree), mode);
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT Registry::ImportRegKey(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* FileName, VARIANT_BOOL* result)
{
    if (!KeyRoot || !KeyPath || !FileName || !result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        if (!key) return S_OK;
        // O_NONBLOCK keeps open from waiting when the name is a FIFO with no writer; the read is
        // given kImportSizeLimit as its limit.
        const std::string text = apifuns::PosixFile(frame::bytesOf(*FileName), O_RDONLY | O_NONBLOCK).readAll(kImportSizeLimit);
        const auto content = ExportFile::parse(text);
        // A malformed file changes nothing and answers false; otherwise replaceTree swaps the
        // key's whole content, and it fails when the key does not exist.
        if (!content) return S_OK;
        *result = variantBool(store_->replaceTree(*key, *content));
        return S_OK;
    });
}

HRESULT Registry::ReadRegKey(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* SubKey, BSTR* NoKeyFoundValue, BSTR* result)
{
    if (!KeyRoot || !KeyPath || !SubKey || !result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        // An invalid path counts as a missing key, so it too answers NoKeyFoundValue.
        const auto lookup = key ? store_->value(*key, frame::viewOf(*SubKey)) : KeyStore::ValueLookup{};
        // A key that is found but lacks the value answers "", not NoKeyFoundValue; a null
        // NoKeyFoundValue pointer also answers "".
        if (!lookup.keyFound)
            *result = frame::makeBstr(NoKeyFoundValue ? frame::viewOf(*NoKeyFoundValue) : u"");
        else
            *result = frame::makeBstr(lookup.value ? textOf(*lookup.value) : u"");
        return S_OK;
    });
}

HRESULT Registry::WriteRegKey(KeyType* KeyType, KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* SubKey, BSTR* SubKeyValue, VARIANT_BOOL* result)
{
    if (!KeyType || !KeyRoot || !KeyPath || !SubKey || !SubKeyValue || !result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        const std::u16string_view name = frame::viewOf(*SubKey);
        // An invalid value name is refused before the store is touched, so no key is created
        // either.
        if (!key || !isValidValueName(name)) return S_OK;
        // A value that does not convert leaves the key created and the call answering that.
        const auto data = valueData(*KeyType, frame::viewOf(*SubKeyValue));
        // The KeyType number becomes the stored type unchanged.
        const bool written = data ? store_->setValue(*key, {std::u16string(name), static_cast<std::uint32_t>(*KeyType), *data})
                                  : store_->createKey(*key);
        *result = variantBool(written);
        return S_OK;
    });
}

HRESULT Registry::EnumerateRegKeys(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result)
{
    if (!KeyRoot || !KeyPath || !result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        // An invalid path or a missing key lists as an empty string, just like a key with no
        // subkeys.
        auto names = key ? store_->subkeyNames(*key) : std::nullopt;
        if (!names) names.emplace();
        // Names come back ordered without letter case; each is trimmed by listedName before the
        // names are joined with *SK*.
        for (std::u16string& name : *names) name = listedName(name);
        *result = frame::makeBstr(joined(*names, kSubkeySeparator));
        return S_OK;
    });
}

HRESULT Registry::EnumerateRegKeyValues(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result)
{
    return valueListing(KeyRoot, KeyPath, result, [](const StoredValue& value) {
        // Each entry is the trimmed name, then *NDS*, then the value's text; valueListing joins
        // the entries with *IS*.
        return listedName(value.name) + std::u16string(kNameTextSeparator) + textOf(value);
    });
}

HRESULT Registry::DeleteRegKey(KeyRoot* KeyRoot, BSTR* KeyPath)
{
    if (!KeyRoot || !KeyPath) return E_POINTER;
    return frame::guarded([&] {
        // An empty path names the root, which is never deleted, nor is everything below it.
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        // Whether deleteTree succeeded is not reported, since the method has no result.
        if (key && !key->names.empty()) store_->deleteTree(*key);
        return S_OK;
    });
}

HRESULT Registry::DeleteRegKeyValue(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* SubKey, VARIANT_BOOL* result)
{
    if (!KeyRoot || !KeyPath || !result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        // An omitted or empty name is the key's default value, as everywhere else.
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        // A null SubKey pointer counts as empty, meaning the default value; a missing key or value
        // answers false.
        if (key) *result = variantBool(store_->deleteValue(*key, SubKey ? frame::viewOf(*SubKey) : u""));
        return S_OK;
    });
}

HRESULT Registry::GetRegKeyItems(KeyRoot* KeyRoot, BSTR* KeyPath, std::int16_t* result)
{
    if (!KeyRoot || !KeyPath || !result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        // Only values are counted, not subkeys.
        const auto values = key ? store_->values(*key) : std::nullopt;
        // A count past the 16-bit result says "at least this many" rather than wrapping round.
        if (values) *result = static_cast<std::int16_t>(std::min<std::size_t>(values->size(), std::numeric_limits<std::int16_t>::max()));
        return S_OK;
    });
}

HRESULT Registry::EnumerateRegKeyItemNames(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result)
{
    // The same listing as EnumerateRegKeyValues with names only, in the order the values were
    // first written.
    return valueListing(KeyRoot, KeyPath, result, [](const StoredValue& value) { return listedName(value.name); });
}

// The shared body of the two value listings: entry turns each value into one item and the items
// are joined with *IS*; an invalid path or a missing key gives "".
template <class Entry>
HRESULT Registry::valueListing(KeyRoot* KeyRoot, BSTR* KeyPath, BSTR* result, Entry&& entry) const
{
    if (!KeyRoot || !KeyPath || !result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        const auto key = keyPathOf(*KeyRoot, *KeyPath);
        const auto values = key ? store_->values(*key) : std::nullopt;
        std::vector<std::u16string> entries;
        if (values)
            for (const StoredValue& value : *values) entries.push_back(entry(value));
        *result = frame::makeBstr(joined(entries, kItemSeparator));
        return S_OK;
    });
}

}  // namespace qdk::registry

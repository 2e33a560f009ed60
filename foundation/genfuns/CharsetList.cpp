#include "CharsetList.h"

#include "BstrText.h"
#include "CodePageCatalogue.h"

#include <qdk_orv/com_ptr.h>

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

namespace qdk::genfuns {

namespace {

constexpr std::u16string_view kCodePagesKey = u"MIME\\Database\\Codepage";
constexpr std::u16string_view kSubkeySeparator = u"*SK*";

struct CodePageRecord {
    std::u16string bodyCharset;
    std::u16string description;
};

std::u16string widened(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The description as the registry keeps it: a reference to the library's string resource.
std::u16string resourceReference(std::int32_t id) { return u"@%libqdk_orv.so,-" + widened(std::to_string(id)); }

// The key of one code page below the code pages' key.
Bstr codePageKey(std::u16string_view codePage) { return Bstr(std::u16string(kCodePagesKey) + u'\\' + std::u16string(codePage)); }

// The registry through its class's own methods, as any client calls them.
class CodePageKeys {
public:
    explicit CodePageKeys(_Registry& registry) : registry_(registry) {}

    // The code page names in the registry's order.
    std::vector<std::u16string> names()
    {
        KeyRoot root = HKEY_CLASSES_ROOT;
        Bstr path(kCodePagesKey);
        Bstr listing;
        if (FAILED(registry_.EnumerateRegKeys(&root, path.slot(), listing.put()))) return {};
        std::vector<std::u16string> names;
        for (std::u16string_view rest = listing.view(); !rest.empty();) {
            const auto end = rest.find(kSubkeySeparator);
            const std::u16string_view name = rest.substr(0, end);
            if (!name.empty()) names.emplace_back(name);
            rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + kSubkeySeparator.size());
        }
        return names;
    }

    std::u16string value(std::u16string_view codePage, std::u16string_view name)
    {
        KeyRoot root = HKEY_CLASSES_ROOT;
        Bstr path = codePageKey(codePage);
        Bstr valueName(name);
        Bstr read;
        if (FAILED(registry_.ReadRegKey(&root, path.slot(), valueName.slot(), nullptr, read.put()))) return {};
        return std::u16string(read.view());
    }

    // Writes every record, or none: what was written is taken away again when a write fails.
    bool write(const std::vector<std::pair<std::u16string, CodePageRecord>>& records)
    {
        for (const auto& [codePage, record] : records)
            if (!writeValue(codePage, u"BodyCharset", record.bodyCharset) || !writeValue(codePage, u"Description", record.description)) {
                KeyRoot root = HKEY_CLASSES_ROOT;
                Bstr path(kCodePagesKey);
                registry_.DeleteRegKey(&root, path.slot());
                return false;
            }
        return true;
    }

private:
    bool writeValue(std::u16string_view codePage, std::u16string_view name, std::u16string_view text)
    {
        KeyType type = REG_SZ;
        KeyRoot root = HKEY_CLASSES_ROOT;
        Bstr path = codePageKey(codePage);
        Bstr valueName(name);
        Bstr value(text);
        VARIANT_BOOL written = VARIANT_FALSE;
        return SUCCEEDED(registry_.WriteRegKey(&type, &root, path.slot(), valueName.slot(), value.slot(), &written)) &&
               written == VARIANT_TRUE;
    }

    _Registry& registry_;
};

std::vector<std::pair<std::u16string, CodePageRecord>> catalogueRecords()
{
    std::vector<std::pair<std::u16string, CodePageRecord>> records;
    for (const CodePage& page : codePageCatalogue())
        if (iconvKnows(page.bodyCharset))
            records.push_back({widened(std::to_string(page.number)), {widened(page.bodyCharset), resourceReference(page.number)}});
    return records;
}

std::vector<std::pair<std::u16string, CodePageRecord>> registryRecords(CodePageKeys& keys)
{
    std::vector<std::pair<std::u16string, CodePageRecord>> records;
    for (std::u16string& name : keys.names()) {
        CodePageRecord record{keys.value(name, u"BodyCharset"), keys.value(name, u"Description")};
        records.emplace_back(std::move(name), std::move(record));
    }
    return records;
}

// The resource number of a description "@%<module>.so,-N" (letter case ignored), taken as
// positive; nothing when the description refers to no resource or its number cannot be read.
std::optional<std::int32_t> resourceNumber(std::u16string_view description)
{
    if (!description.starts_with(u"@%")) return std::nullopt;
    std::string folded;
    for (const char16_t c : description) folded += (c >= u'A' && c <= u'Z') ? static_cast<char>(c + 32) : c < 0x80 ? static_cast<char>(c) : '?';
    const auto at = folded.find(".so,");
    if (at == std::string::npos) return std::nullopt;
    const std::string_view number = std::string_view(folded).substr(at + 4);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    if (error != std::errc() || end != number.data() + number.size() || value < -largest || value > largest) return std::nullopt;
    return static_cast<std::int32_t>(value < 0 ? -value : value);
}

// The module of the descriptions, loaded for one listing.
class ResourceModule {
public:
    ResourceModule(_APIFuns& apiFuns, const std::string& file) : apiFuns_(apiFuns)
    {
        Bstr path;
        *path.put() = frame::bstrOfBytes(file);
        if (FAILED(apiFuns_.LoadDLL(path.get(), &handle_))) handle_ = 0;
    }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    ~ResourceModule()
    {
        if (handle_) apiFuns_.UnloadDLL(handle_);
    }

    // "" when the module is not loaded or has no such string.
    std::u16string string(std::int32_t id)
    {
        Bstr text;
        if (!handle_ || FAILED(apiFuns_.GetDLLString(handle_, id, text.put()))) return {};
        return std::u16string(text.view());
    }

private:
    _APIFuns& apiFuns_;
    std::int32_t handle_ = 0;
};

}  // namespace

std::u16string charsetList(_Registry& registry, _APIFuns& apiFuns, const std::string& resourceModule)
{
    CodePageKeys keys(registry);
    auto records = registryRecords(keys);
    if (records.empty()) {
        auto catalogue = catalogueRecords();
        if (keys.write(catalogue))
            records = registryRecords(keys);
        else
            records = std::move(catalogue);  // a registry that cannot hold them, read-only for this user
    }

    ResourceModule module(apiFuns, resourceModule);
    std::u16string list;
    for (auto& [codePage, record] : records) {
        if (const auto id = resourceNumber(record.description)) record.description = module.string(*id);
        if (!list.empty()) list += u" || ";
        list += record.bodyCharset + u" | " + record.description;
    }
    return list;
}

}  // namespace qdk::genfuns

/*
 * Checks key and value names, splits paths into names, compares names without letter case, and
 * maps the five roots to their names and back through the one kRoots table.
 */
#include "KeyPath.h"

#include "UnicodeCase.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qdk::registry {

namespace {

constexpr std::array<std::pair<KeyRoot, std::u16string_view>, 5> kRoots{{
    {HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, u"HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, u"HKEY_CURRENT_CONFIG"},
}};

bool isControl(char16_t c) { return c < 0x20 || c == 0x7f; }

}  // namespace

// An empty name passes, since it is the name of a key's default value; the length counts UTF-16
// units.
bool isValidValueName(std::u16string_view name)
{
    return name.size() <= kNameLimit && std::none_of(name.begin(), name.end(), isControl);
}

bool isValidKeyName(std::u16string_view name)
{
    return !name.empty() && isValidValueName(name) && name.find(u'\\') == std::u16string_view::npos;
}

std::optional<std::vector<std::u16string>> splitKeyPath(std::u16string_view path)
{
    std::vector<std::u16string> names;
    // Only one trailing backslash is dropped: "A\B\" gives A and B, while "A\B\\" leaves an empty
    // last name and fails.
    if (path.ends_with(u'\\')) path.remove_suffix(1);
    if (path.empty()) return names;
    std::size_t start = 0;
    while (true) {
        // find returns npos after the last name, and min turns that into the path's end.
        const std::size_t end = std::min(path.find(u'\\', start), path.size());
        const std::u16string_view name = path.substr(start, end - start);
        if (!isValidKeyName(name)) return std::nullopt;
        names.emplace_back(name);
        if (end == path.size()) return names;
        start = end + 1;
    }
}

std::u16string foldedName(std::u16string_view name) { return orv::text::toLower(name); }

// Both names are folded fully before they are compared, so "Software" and "SOFTWARE" match.
bool sameName(std::u16string_view a, std::u16string_view b) { return foldedName(a) == foldedName(b); }

std::u16string_view rootName(KeyRoot root)
{
    for (const auto& [value, name] : kRoots)
        if (value == root) return name;
    return {};
}

std::optional<KeyRoot> rootOfName(std::u16string_view name)
{
    for (const auto& [value, rootText] : kRoots)
        if (sameName(rootText, name)) return value;
    return std::nullopt;
}

bool isMachineRoot(KeyRoot root) { return root != HKEY_CURRENT_USER; }

}  // namespace qdk::registry

#pragma once

#include <qdk_orv/qdk_orv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdk::registry {

// The longest key or value name, in UTF-16 characters. Longer names are refused when written, so
// that a listing, which reads names into buffers of this size, never stops early.
constexpr std::size_t kNameLimit = 255;

// A key: its root and the names on the way to it below the root (none for the root itself).
struct KeyPath {
    KeyRoot root;
    std::vector<std::u16string> names;
};

// A key or value name that can be stored: at most kNameLimit characters, no control characters
// (a name is one line of an export file); a key name is not empty and holds no backslash.
bool isValidValueName(std::u16string_view name);
bool isValidKeyName(std::u16string_view name);

// The names of a path below a root, split at backslashes; one trailing backslash is allowed.
// "" is the root itself. Nothing when a name is not valid (a leading or doubled backslash too).
std::optional<std::vector<std::u16string>> splitKeyPath(std::u16string_view path);

// Names are compared without letter case and kept with theirs.
std::u16string foldedName(std::u16string_view name);
bool sameName(std::u16string_view a, std::u16string_view b);

// "HKEY_CURRENT_USER" and the like; "" for a value that is no root.
std::u16string_view rootName(KeyRoot root);
// The root of a name, letter case ignored.
std::optional<KeyRoot> rootOfName(std::u16string_view name);
// Every root but HKEY_CURRENT_USER belongs to the machine, not to the user.
bool isMachineRoot(KeyRoot root);

}  // namespace qdk::registry

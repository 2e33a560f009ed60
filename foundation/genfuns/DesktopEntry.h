#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qdk::genfuns {

// What a desktop entry (a .desktop file, the Linux desktops' shortcut) points at.
struct DesktopEntryTarget {
    enum Kind {
        File,     // a file or folder by its absolute path
        Program,  // a program as the entry names it: a path, or a name looked up in PATH
    };
    Kind kind;
    std::string value;
    bool operator==(const DesktopEntryTarget&) const = default;
};

// The target of the entry's [Desktop Entry] group: for Type=Link the local path of its URL
// (a file: URL, percent-decoded, or an absolute path); for Type=Application its TryExec program,
// else the program of its Exec command line (the first argument, quoted or not). Nothing for any
// other type, for a URL of another scheme or host, or when the key is missing or empty. Values are
// read with the escapes (\s, \n, \t, \r, \\) and the quoting rules of desktop entries.
std::optional<DesktopEntryTarget> desktopEntryTarget(std::string_view contents);

}  // namespace qdk::genfuns

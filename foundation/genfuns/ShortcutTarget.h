#pragma once

#include <string>

namespace qdk::apifuns {
class UserEnvironment;
}

namespace qdk::genfuns {

// Whether the shortcut at `shortcut` leads somewhere that exists. A Linux shortcut is a symbolic
// link, whose target must exist (a dangling link is broken), or a desktop entry (a regular file
// named *.desktop, see DesktopEntry.h): a link's file or folder must exist, an application's
// program must be an executable file, at its path or, for a bare name, in a folder of the
// environment's PATH. Anything else, a missing file included, is no working shortcut.
bool shortcutTargetExists(const std::string& shortcut, const apifuns::UserEnvironment& environment);

}  // namespace qdk::genfuns

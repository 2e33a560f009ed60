#pragma once

#include <string>

namespace qdk::apifuns {

// Opens one item (a web address, a document, a folder) with the desktop's default handler,
// xdg-open, and returns at once. The item goes to it as one argument, exactly as given, never
// through a shell, so that blanks, quotes and ';' in a name open exactly that item.
class DesktopOpener {
public:
    // False when the handler could not be started; what it does then is not waited for.
    static bool open(const std::string& item);
};

}  // namespace qdk::apifuns

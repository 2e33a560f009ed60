#pragma once

#include "KeyTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace qdk::registry {

// The text file that ExportRegKey writes and ImportRegKey reads: a key with everything below it.
//
//   QDK registry export 1
//
//   [HKEY_CURRENT_USER\Software\Example]
//   @="the default value"
//   "Name"="x"
//   "Path"=expand:"%HOME%/bin"
//   "Count"=dword:00000005
//   "Flag"=hex:01,00,00,00
//   "Other"=hex(7):41,00,00
//
//   [HKEY_CURRENT_USER\Software\Example\Sub]
//
// The first header names the exported key; every other header is below it and is placed below the
// key imported into. Lines end in LF (a CR before it is ignored). In a quoted text a backslash,
// a quote and the bytes below 0x20 and 0x7F are written \\, \" and \xHH; other bytes stand as
// they are. A text value is written quoted only when its bytes are one text and one NUL, a
// REG_DWORD as dword only when it has 4 bytes; any other value as hex of its type.
class ExportFile {
public:
    static constexpr std::string_view kVersionLine = "QDK registry export 1";

    // `keyName` is the header of the exported key, its root name and path ("HKEY_...\A\B").
    static std::string format(std::u16string_view keyName, const KeyTree& tree);

    // The tree below the first header (its name is left empty); nothing when anything in the text
    // is not of the form above, or a name is not one that can be stored.
    static std::optional<KeyTree> parse(std::string_view text);
};

}  // namespace qdk::registry

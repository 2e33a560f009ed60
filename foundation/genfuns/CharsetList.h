#pragma once

#include <qdk_orv/qdk_orv.h>

#include <string>

namespace qdk::genfuns {

// The character sets the system knows, each as "body charset | description", joined by " || ";
// "" when there are none.
//
// They are the code pages below HKEY_CLASSES_ROOT\MIME\Database\Codepage, each key named by its
// number and holding the values BodyCharset and Description, read in the registry's order. When
// that key has no code pages, the library's catalogue of those that iconv knows is written there
// first (all of it or, when a write fails, nothing), and when the registry cannot hold them the
// catalogue's records are used as the registry would give them. A description "@%<module>.so,-N"
// stands for string resource N of `resourceModule` (string_resources.h), which is loaded for the
// call; when it cannot be loaded, such descriptions are "".
std::u16string charsetList(_Registry& registry, _APIFuns& apiFuns, const std::string& resourceModule);

}  // namespace qdk::genfuns

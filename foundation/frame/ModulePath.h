#pragma once

#include <string>

namespace qdk::frame {

// The absolute path of the module this code is linked into (libqdk_orv.so in the library), as the
// loader found it with links resolved; "" when it cannot be known.
std::string ownModulePath();

}  // namespace qdk::frame

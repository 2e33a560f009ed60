#pragma once

#include <string>

namespace qdk::genfuns {

// The temporary folder of the whole system, /tmp (the folder of every user, whatever TMPDIR says
// for one of them), without a trailing "/"; "" when it is not a folder.
std::string systemTempFolder();

}  // namespace qdk::genfuns

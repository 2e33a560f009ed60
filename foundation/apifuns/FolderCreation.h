#pragma once

#include <string>

#include <sys/types.h>

namespace qdk::apifuns {

// Makes `folder` and the folders on the way to it that are missing, each new one with `mode`
// (less the umask); folders that exist are left as they are. Throws std::system_error naming the
// call, also when the path names something that is no folder.
void makeFolders(const std::string& folder, mode_t mode);

}  // namespace qdk::apifuns

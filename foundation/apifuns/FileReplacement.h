#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace qdk::apifuns {

// Writes `bytes` into a new file in the folder of `path` with permissions `mode`, syncs it, renames
// it over `path` and syncs the folder: readers see the old file or the new one, never a part of
// either, and if anything fails `path` stays as it was. Throws std::system_error naming the call.
void replaceFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace qdk::apifuns

#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qdk::genfuns {

// The number of files in `folder` and in every folder below it: every entry that is not a folder
// counts, symbolic links included, which are never followed. -1 when `folder` is not a folder
// that can be listed. A folder below it that cannot be listed adds nothing, and the rest is still
// counted. The walk holds one folder open at a time and climbs back through "..", so neither the
// depth nor the length of the paths below `folder` is limited; a folder met again below itself (a
// bind mount) is not entered twice. If a folder on the way is moved away during the count, the
// count stops there with what it has. Saturates at INT32_MAX.
//
// `afterEachFolder` runs once each time a folder's count is complete, the last time for `folder`.
std::int32_t countFiles(const std::string& folder, const std::function<void()>& afterEachFolder);

}  // namespace qdk::genfuns

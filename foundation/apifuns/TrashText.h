#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdk::apifuns {

// The texts of a freedesktop.org trash folder, without any file access.
namespace trash_text {

// The content of a .trashinfo file, its path percent-encoded; `deleted` is shown in local time.
std::string trashInfo(std::string_view path, std::time_t deleted);

// One line of directorysizes: the size in bytes of a trashed folder, the modification time of its
// .trashinfo file (seconds) and its name in the trash, percent-encoded (PercentEncoding.h).
struct DirectorySize {
    std::uint64_t bytes = 0;
    std::int64_t infoTime = 0;
    std::string name;  // decoded
};

// The lines that can be read; others are left out (a cache is only a cache).
std::vector<DirectorySize> parseDirectorySizes(std::string_view text);
std::string formatDirectorySizes(const std::vector<DirectorySize>& entries);

// The mount points of a /proc/self/mountinfo text (its fifth field, with \ooo escapes decoded).
std::vector<std::string> mountPoints(std::string_view mountinfo);

// QueryRecycleBin's figures: "items|bytes", each past 2147483647 as "Over 2147483647".
std::string binFigures(std::uint64_t items, std::uint64_t bytes);

}  // namespace trash_text

}  // namespace qdk::apifuns

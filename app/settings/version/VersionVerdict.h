#pragma once

#include <string_view>

namespace orv::settings {

enum class VersionVerdict {
    Failed,  // no usable answer: the check could not be made
    Same,    // ours is the latest, or newer than what is published
    Newer,   // a higher version is published
};

// Judges the body of the version file against our version. The body counts with the white space
// around it trimmed; it must then be 3 to 9 characters of digits and dots ("2.1", "2.0.1", "10.0"),
// else the check failed (an error page, an empty reply). Versions compare number by number, a
// missing number counting as 0, so that "2.0" and "2.0.0" are the same.
VersionVerdict judgeVersion(std::string_view body, std::string_view ours);

}  // namespace orv::settings

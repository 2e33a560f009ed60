#pragma once

#include "LocalDateTime.h"

#include <optional>
#include <string_view>

namespace orv::journal {

// Calendar days as the command line names them and as ranges step through them.
class DayRange {
public:
    // "YYYY-MM-DD" (a real date), "today" or "yesterday".
    static std::optional<capture::LocalDate> parse(std::string_view text, const capture::LocalDate& today);
    static capture::LocalDate next(const capture::LocalDate& day);
    static bool before(const capture::LocalDate& a, const capture::LocalDate& b);
};

}  // namespace orv::journal

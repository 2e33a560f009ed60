#pragma once

#include "LocalDateTime.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orv::journal {

// A stored line cut into its time and its five fields as they stand in the file, still escaped:
// nothing is copied, so that a million lines cost no allocation. The same reading as
// LogLine::parse: nothing when the first field is no stored time, missing fields empty, the last
// field everything after the fifth TAB.
struct LogLineFields {
    static constexpr std::size_t kFieldCount = 5;
    enum Field { Object, Action, Path, OriginalName, NewName };

    std::string_view stored;  // the whole line without its end
    capture::LocalDateTime time;
    std::array<std::string_view, kFieldCount> escaped;
    bool complete = false;  // all five fields were there

    static std::optional<LogLineFields> split(std::string_view line);

    // The field unescaped: the bytes in the file when they hold no escape, else `scratch` filled.
    std::string_view unescaped(Field field, std::string& scratch) const;
};

}  // namespace orv::journal

#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace orv::text {

// A text that is a decimal number and nothing else, as system files write them; nothing for
// anything more or less (blanks, a sign where the type has none, a number too large).
template <class Number>
std::optional<Number> wholeNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace orv::text

/*
 * Splits both versions into runs of digits and compares them run by run, as numbers of any length.
 * Before that, the published text is trimmed and must be 3 to 9 characters long.
 */
#include "VersionVerdict.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace orv::settings {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    // An all-blank body trims to empty and then fails the length test.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The numbers of a version of digits and dots; nothing for anything else ("2.", ".1", "2..0", "v2").
std::optional<std::vector<std::string_view>> numbersOf(std::string_view version)
{
    std::vector<std::string_view> numbers;
    for (;;) {
        const auto dot = version.find('.');
        const std::string_view number = version.substr(0, dot);
        // e.g. "2." leaves an empty run after the dot, so it fails.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        numbers.push_back(number);
        if (dot == std::string_view::npos) return numbers;
        version.remove_prefix(dot + 1);
    }
}

// Compares two runs of digits as numbers, however long.
int compareNumbers(std::string_view a, std::string_view b)
{
    const auto significant = [](std::string_view n) {
        const auto first = n.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : n.substr(first);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Leading zeros are dropped first, so "010" against "9" compares "10" with "9": the longer run
    // wins, giving 1. Runs of equal length compare digit by digit.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

VersionVerdict judgeVersion(std::string_view body, std::string_view ours)
{
    const std::string_view published = trimmed(body);
    if (published.size() < 3 || published.size() > 9) return VersionVerdict::Failed;
    const auto theirs = numbersOf(published);
    const auto mine = numbersOf(ours);
    if (!theirs || !mine) return VersionVerdict::Failed;
    // A missing run counts as "0": "2.1" against our "2.0.5" is equal at the first run and higher
    // at the second, giving Newer.
    for (std::size_t i = 0; i < std::max(theirs->size(), mine->size()); ++i) {
        const std::string_view a = i < theirs->size() ? (*theirs)[i] : "0";
        const std::string_view b = i < mine->size() ? (*mine)[i] : "0";
        if (const int order = compareNumbers(a, b); order != 0)
            return order > 0 ? VersionVerdict::Newer : VersionVerdict::Same;
    }
    return VersionVerdict::Same;
}

}  // namespace orv::settings

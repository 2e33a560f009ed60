/*
 * Names calendar days from the command line and steps through them, working in std::chrono days so
 * that month and year ends come out right.
 */
#include "DayRange.h"

#include "LogLine.h"

#include <chrono>
#include <string>
#include <tuple>

namespace orv::journal {

namespace {

std::chrono::sys_days daysOf(const capture::LocalDate& day)
{
    return std::chrono::year_month_day(std::chrono::year(day.year), std::chrono::month(static_cast<unsigned>(day.month)),
                                       std::chrono::day(static_cast<unsigned>(day.day)));
}

capture::LocalDate dateOf(std::chrono::sys_days days)
{
    const std::chrono::year_month_day ymd(days);
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace

std::optional<capture::LocalDate> DayRange::parse(std::string_view text, const capture::LocalDate& today)
{
    if (text == "today") return today;
    // Going through days handles month ends: 2024-03-01 gives 2024-02-29.
    if (text == "yesterday") return dateOf(daysOf(today) - std::chrono::days(1));
    // The stored time's own reading checks the date.
    const auto time = capture::LogLine::parseTime(std::string(text) + " 00:00:00");
    // Text that parseTime rejects, once a midnight time is added, yields no date.
    if (!time) return std::nullopt;
    return time->date;
}

// Adding one day rolls over: 2024-12-31 gives 2025-01-01.
capture::LocalDate DayRange::next(const capture::LocalDate& day) { return dateOf(daysOf(day) + std::chrono::days(1)); }

bool DayRange::before(const capture::LocalDate& a, const capture::LocalDate& b)
{
    // Compares year first, then month, then day.
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace orv::journal

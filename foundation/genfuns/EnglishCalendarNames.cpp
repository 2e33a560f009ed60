/*
 * Maps a 1-based weekday or month number to a three-letter English name from a static table; any
 * other number gives an empty view.
 */
#include "EnglishCalendarNames.h"

#include <array>

namespace qdk::genfuns {

namespace {

template <std::size_t N>
std::u16string_view nameAt(const std::array<std::u16string_view, N>& names, int number)
{
    // Example: englishShortMonth(12) reads names[11], "Dec"; 0 and 13 fail the range test and give
    // an empty view.
    return number >= 1 && number <= static_cast<int>(N) ? names[static_cast<std::size_t>(number - 1)] : std::u16string_view();
}

}  // namespace

std::u16string_view englishWeekday(int number)
{
    static constexpr std::array<std::u16string_view, 7> names{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    return nameAt(names, number);
}

std::u16string_view englishShortMonth(int number)
{
    static constexpr std::array<std::u16string_view, 12> names{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                               u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    return nameAt(names, number);
}

}  // namespace qdk::genfuns

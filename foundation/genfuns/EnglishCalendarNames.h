#pragma once

#include <string_view>

namespace qdk::genfuns {

// English names whatever the user's language: weekday 1 is "Sun" ... 7 "Sat", month 1 "Jan" ...
// 12 "Dec"; any other number gives "".
std::u16string_view englishWeekday(int number);
std::u16string_view englishShortMonth(int number);

}  // namespace qdk::genfuns

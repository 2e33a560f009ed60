#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qdk::registry {

// The separators of the three listings; names and texts are not escaped.
inline constexpr std::u16string_view kSubkeySeparator = u"*SK*";
inline constexpr std::u16string_view kItemSeparator = u"*IS*";
inline constexpr std::u16string_view kNameTextSeparator = u"*NDS*";

// A name as listings show it: blanks removed at both ends, then one NUL at its end.
std::u16string listedName(std::u16string_view name);

// The items with the separator between them; "" for none.
std::u16string joined(const std::vector<std::u16string>& items, std::u16string_view separator);

}  // namespace qdk::registry

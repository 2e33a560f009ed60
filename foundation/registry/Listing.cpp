/*
 * Shapes names for the listings and joins listing items into one string.
 */
#include "Listing.h"

namespace qdk::registry {

// Trims blanks, then drops one NUL at the end if there is one: u" a\0 " gives "a", and an
// all-blank name gives "".
std::u16string listedName(std::u16string_view name)
{
    const std::size_t first = name.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return u"";
    name = name.substr(first, name.find_last_not_of(u' ') - first + 1);
    if (name.ends_with(u'\0')) name.remove_suffix(1);
    return std::u16string(name);
}

std::u16string joined(const std::vector<std::u16string>& items, std::u16string_view separator)
{
    std::u16string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

}  // namespace qdk::registry

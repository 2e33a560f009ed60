#pragma once

#include <cstdint>
#include <string>

namespace qdk::genfuns {

// "#RRGGBB" in capital hexadecimal digits for a colour kept as 0x00BBGGRR. A negative value (a
// system colour code) is split the same way, by division truncated toward zero.
std::u16string htmlColor(std::int32_t color);

}  // namespace qdk::genfuns

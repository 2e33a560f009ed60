#pragma once

#include <string>
#include <string_view>

namespace orv::journal {

// Appends `text` lowered with simple Unicode lower-casing (bytes that are no valid UTF-8 stay as
// they are), the one folding of letter case that sorting and filtering records share.
void appendLowered(std::string_view text, std::string& out);

}  // namespace orv::journal

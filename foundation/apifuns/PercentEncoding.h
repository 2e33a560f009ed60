#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qdk::apifuns {

// Paths written as the trash folders' files and the pending-deletes list hold them: every byte but
// the unreserved ones of a URL and "/" as %XX, so that any Linux file name fits one line.
std::string percentEncoded(std::string_view bytes);
// Nothing when a % is not followed by two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace qdk::apifuns

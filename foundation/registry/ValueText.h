#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qdk::registry {

// An environment variable's value (raw bytes); nothing when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// How a stored value reads as text: a text type up to its first NUL (an expandable one with its
// %NAME% references replaced, unknown ones left as written); any other type as the signed 32-bit
// little-endian number its at most 4 bytes form, "" when it has more.
std::u16string valueText(std::uint32_t type, std::string_view data, const VariableLookup& variable);

// The bytes that WriteRegKey stores for `text` as `type`: a text with its terminating NUL, a
// REG_DWORD as 4 bytes of a signed 32-bit number, a REG_BINARY as one byte 0..255 followed by
// three zero bytes. Nothing when the text does not convert or the type is none of the four.
std::optional<std::string> valueData(std::int32_t type, std::u16string_view text);

}  // namespace qdk::registry

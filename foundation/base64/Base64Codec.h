#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Base64 alphabet of RFC 4648 with "=" padding, in lines of 76 characters.
//
// Encoding writes lines of 76 characters joined by CR LF, with no break after the last line; a
// text of at most 76 characters has none. Decoding is lenient, as Base64 from other encoders
// arrives in every layout: every CR LF pair and every "=" is left out wherever it stands, every
// other character counts by the low 8 bits of its code (one outside the alphabet, a lone CR or LF
// included, has the value of "A", 0). Four values give three bytes; a last group of three gives
// two, of two one, and a single value left over gives one byte 0.
namespace orv::base64 {

inline constexpr std::size_t kLineLength = 76;
// The bytes that one whole line encodes.
inline constexpr std::size_t kLineBytes = kLineLength / 4 * 3;

// The number of characters that encode() writes for `byteCount` bytes.
std::size_t encodedLength(std::size_t byteCount);

// Writes the encodedLength(bytes.size()) characters of the Base64 form of `bytes` at `out`.
void encode(std::string_view bytes, char16_t* out);

std::string decode(std::u16string_view text);

}  // namespace orv::base64

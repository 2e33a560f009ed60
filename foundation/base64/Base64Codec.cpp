/*
 * Encodes bytes as Base64 in 16-bit characters and decodes such text back to bytes. Encoding takes
 * three bytes at a time through a table of character pairs and breaks the line after every
 * kLineBytes bytes, and the caller sizes the output with encodedLength, which counts the same
 * breaks. Decoding takes four plain characters at a time on a fast path and falls back to one
 * character at a time around padding and line breaks, carrying a partial group across them.
 */
#include "Base64Codec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace orv::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters for every 12-bit value: a group of three bytes is two lookups and two stores.
constexpr std::array<std::uint32_t, 4096> kPairs = [] {
    std::array<std::uint32_t, 4096> pairs{};
    for (std::uint32_t v = 0; v < 4096; ++v) {
        const char16_t first = static_cast<unsigned char>(kAlphabet[v >> 6]);
        const char16_t second = static_cast<unsigned char>(kAlphabet[v & 63]);
        char16_t both[2] = {first, second};
        // The two characters are stored in the order they lie in memory, so one 4-byte copy writes
        // both in the right order on either byte order.
        pairs[v] = std::bit_cast<std::uint32_t>(both);
    }
    return pairs;
}();

constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};  // 0 for every character outside the alphabet
    for (std::uint8_t v = 0; v < 64; ++v) values[static_cast<unsigned char>(kAlphabet[v])] = v;
    return values;
}();

std::uint32_t valueOf(char16_t c) { return kValues[c & 0xFF]; }

// Example: "Man" is 0x4D616E; 0x4D6 gives "TW" and 0x16E gives "Fu", so the group is "TWFu".
char16_t* encodeGroup(const unsigned char* p, char16_t* out)
{
    const std::uint32_t bits = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    std::memcpy(out, &kPairs[bits >> 12], 4);
    std::memcpy(out + 2, &kPairs[bits & 0xFFF], 4);
    return out + 4;
}

// The last one or two bytes, with their padding.
void encodeTail(const unsigned char* p, std::size_t count, char16_t* out)
{
    // Example: the single byte "M" (0x4D) gives "TQ==".
    const std::uint32_t bits = (std::uint32_t{p[0]} << 16) | (count == 2 ? std::uint32_t{p[1]} << 8 : 0);
    out[0] = static_cast<unsigned char>(kAlphabet[bits >> 18]);
    out[1] = static_cast<unsigned char>(kAlphabet[(bits >> 12) & 63]);
    out[2] = count == 2 ? static_cast<unsigned char>(kAlphabet[(bits >> 6) & 63]) : u'=';
    out[3] = u'=';
}

char* putGroup(std::uint32_t bits, char* out)
{
    out[0] = static_cast<char>(bits >> 16);
    out[1] = static_cast<char>(bits >> 8);
    out[2] = static_cast<char>(bits);
    return out + 3;
}

bool isLineBreakAt(const char16_t* p, const char16_t* end) { return p[0] == u'\r' && p + 1 < end && p[1] == u'\n'; }

}  // namespace

std::size_t encodedLength(std::size_t byteCount)
{
    const std::size_t characters = (byteCount + 2) / 3 * 4;
    // Example: 57 bytes give 76 characters and no break; 58 bytes give 80 characters plus one CR
    // LF, 82 in all.
    const std::size_t breaks = characters > kLineLength ? (characters - 1) / kLineLength : 0;
    return characters + 2 * breaks;
}

void encode(std::string_view bytes, char16_t* out)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left >= 3) {
        // A last, short line takes whole groups only, leaving 1 or 2 bytes for encodeTail.
        const std::size_t lineBytes = left < kLineBytes ? left - left % 3 : kLineBytes;
        for (const unsigned char* lineEnd = p + lineBytes; p < lineEnd; p += 3) out = encodeGroup(p, out);
        left -= lineBytes;
        // No break follows the final line, even when that line is full.
        if (lineBytes == kLineBytes && left > 0) {
            *out++ = u'\r';
            *out++ = u'\n';
        }
    }
    if (left > 0) encodeTail(p, left, out);
}

std::string decode(std::u16string_view text)
{
    // Four characters give at most three bytes and a leftover group at most two more, so the
    // buffer never grows; it is cut to size at the end.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    char* out = bytes.data();
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    std::uint32_t bits = 0;
    int values = 0;
    while (p < end) {
        // Whole groups of four plain characters, the bulk of every line.
        if (values == 0 && end - p >= 4) {
            const char16_t a = p[0], b = p[1], c = p[2], d = p[3];
            const bool plain = a != u'=' && b != u'=' && c != u'=' && d != u'=' && a != u'\r' && b != u'\r' &&
                               c != u'\r' && d != u'\r';
            // A group that holds padding or a CR takes the one-character path below, which skips
            // those characters.
            if (plain) {
                out = putGroup((valueOf(a) << 18) | (valueOf(b) << 12) | (valueOf(c) << 6) | valueOf(d), out);
                p += 4;
                continue;
            }
        }
        if (*p == u'=') {
            ++p;
            continue;
        }
        if (isLineBreakAt(p, end)) {
            p += 2;
            continue;
        }
        bits = (bits << 6) | valueOf(*p++);
        if (++values == 4) {
            out = putGroup(bits, out);
            bits = 0;
            values = 0;
        }
    }
    switch (values) {
    case 1: *out++ = 0; break;
    // Two values hold 12 bits, and the byte is the top 8 of them: "TQ" is 19<<6|16 = 1232, and
    // 1232>>4 = 77, "M".
    case 2: *out++ = static_cast<char>(bits >> 4); break;
    case 3:
        *out++ = static_cast<char>(bits >> 10);
        *out++ = static_cast<char>(bits >> 2);
        break;
    default: break;
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

}  // namespace orv::base64

/*
 * Writes a colour's bytes lowest first, red, green, blue, as pairs of capital hexadecimal digits
 * after "#".
 */
#include "HtmlColor.h"

namespace qdk::genfuns {

namespace {

void appendByte(std::u16string& text, std::int32_t value)
{
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);  // the lowest eight bits, two's complement
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
}

}  // namespace

std::u16string htmlColor(std::int32_t color)
{
    std::u16string text = u"#";
    appendByte(text, color);
    // Example: 0x00112233 gives 33, then 0x1122 & 0xFF = 22, then 11: "#332211".
    appendByte(text, color / 256);
    appendByte(text, color / 65536);
    return text;
}

}  // namespace qdk::genfuns

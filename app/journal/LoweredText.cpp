/*
 * Lowers text for comparisons: ASCII-only text has its letters shifted directly, and anything else
 * goes to text::lowerUtf8 in steps.
 */
#include "LoweredText.h"

#include "UnicodeCase.h"

#include <algorithm>
#include <vector>

namespace orv::journal {

void appendLowered(std::string_view text, std::string& out)
{
    // Appends after whatever out already holds.
    const std::size_t offset = out.size();
    // Names are mostly ASCII: those need no table.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.resize(offset + text.size());
        std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(offset),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; });
        return;
    }
    // Simple lower-casing makes a character at most half as long again.
    out.resize(offset + text.size() * 3 / 2 + 4);
    std::vector<text::Utf8LengthChange> ignored;
    std::size_t produced = 0;
    for (std::size_t consumed = 0; consumed < text.size();) {
        const auto step = text::lowerUtf8(text.substr(consumed), out.data() + offset + produced,
                                          out.size() - offset - produced, true, ignored);
        consumed += step.consumed;
        produced += step.produced;
        ignored.clear();
        // A step that consumed nothing gets 8 more bytes of room and is tried again.
        if (step.consumed == 0) out.resize(out.size() + 8);
    }
    out.resize(offset + produced);
}

}  // namespace orv::journal

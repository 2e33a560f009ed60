/*
 * Finds the lines of a stream, fed in pieces, that might contain the lowered search text, so that
 * only those get read field by field. feed keeps each piece's unfinished tail in carried_ and
 * passes whole lines to skim, and finish closes that tail. skim reports lines with a match in the
 * ASCII-lowered copy, and lines with a byte beyond ASCII or a '\'.
 */
#include "CandidateLines.h"

#include <algorithm>

namespace orv::journal {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

bool CandidateLines::canSkimFor(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '\\';
    });
}

void CandidateLines::feed(std::string_view piece, const OnLine& onLine)
{
    const auto lastEnd = std::find_if(piece.rbegin(), piece.rend(), isLineEnd);
    if (lastEnd == piece.rend()) {
        carried_ += piece;
        return;
    }
    // One past the last line end: for "ab\ncd" this is 3, so "ab\n" is skimmed and "cd" is
    // carried.
    const std::size_t complete = static_cast<std::size_t>(piece.rend() - lastEnd);
    if (carried_.empty()) {
        skim(piece.substr(0, complete), onLine);
    } else {
        carried_ += piece.substr(0, complete);
        skim(carried_, onLine);
    }
    // Assigned only after skimming, since skim may still be reading carried_.
    carried_.assign(piece.substr(complete));
}

void CandidateLines::finish(const OnLine& onLine)
{
    // The added '\n' gives the last line an end, because skim needs a line end after every hit to
    // find where that line stops.
    if (!carried_.empty()) skim(carried_ + '\n', onLine);
    carried_.clear();
}

std::size_t CandidateLines::find(std::string_view lowered, std::size_t from) const
{
    const auto at = std::search(lowered.begin() + static_cast<std::ptrdiff_t>(from), lowered.end(), searcher_);
    return at == lowered.end() ? std::string_view::npos : static_cast<std::size_t>(at - lowered.begin());
}

void CandidateLines::skim(std::string_view lines, const OnLine& onLine)
{
    // Plain loops over bytes, which the compiler turns into vector instructions.
    lowered_.resize(lines.size());
    const auto* in = reinterpret_cast<const unsigned char*>(lines.data());
    auto* out = reinterpret_cast<unsigned char*>(lowered_.data());
    unsigned char marked = 0;
    // Bit 0x80 ends up set when any byte is beyond ASCII or is a '\', the cases nextMarked looks
    // for.
    for (std::size_t i = 0; i < lines.size(); ++i) marked |= static_cast<unsigned char>(in[i] | (in[i] == '\\' ? 0x80 : 0));
    for (std::size_t i = 0; i < lines.size(); ++i)
        out[i] = static_cast<unsigned char>(in[i] + (static_cast<unsigned char>(in[i] - 'A') < 26 ? 'a' - 'A' : 0));
    const std::string_view lowered = lowered_;
    const auto nextMarked = [&](std::size_t from) {
        if (!(marked & 0x80)) return lines.size();
        const auto at = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\\'; });
        return static_cast<std::size_t>(at - lines.begin());
    };
    std::size_t found = find(lowered, 0);
    std::size_t other = nextMarked(0);
    for (std::size_t from = 0; from < lines.size();) {
        // Positions are refreshed only once the scan has passed them, so a line with several hits
        // is reported once.
        if (found < from) found = find(lowered, from);
        if (other < from) other = nextMarked(from);
        const std::size_t hit = std::min(found, other);
        if (hit >= lines.size()) return;
        const std::size_t before = lowered.find_last_of("\r\n", hit);
        // A line end before the hit, at or after from, marks where the line starts; otherwise the
        // line starts at from.
        const std::size_t start = before == std::string_view::npos || before < from ? from : before + 1;
        const std::size_t end = lowered.find_first_of("\r\n", hit);
        onLine(lines.substr(start, end - start));
        from = end + 1;
    }
}

}  // namespace orv::journal

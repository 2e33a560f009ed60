/*
 * Builds and reads the text formats of a trash folder, all on strings in memory: .trashinfo
 * content, the directorysizes cache, mount points from mountinfo, and the item and byte figures.
 * forEachLine cuts text at line feeds, fields splits each line at blanks, and paths pass through
 * percent encoding.
 */
#include "TrashText.h"

#include "PercentEncoding.h"
#include "WholeNumber.h"

#include <charconv>
#include <limits>

namespace qdk::apifuns::trash_text {

namespace {

// Splits at single blanks and drops the empty pieces that runs of blanks leave, so "a  b " gives a
// and b.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        if (space != 0) out.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

// A final line feed ends the walk without visiting an empty last line, but an empty line between
// two others is visited.
template <class Visit>
void forEachLine(std::string_view text, Visit&& visit)
{
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        visit(text.substr(0, newline));
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
}

std::string figure(std::uint64_t count)
{
    // Counts past the largest 32-bit signed value become text, so 5000000000 gives Over
    // 2147483647.
    return count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? "Over 2147483647" : std::to_string(count);
}

}  // namespace

std::string trashInfo(std::string_view path, std::time_t deleted)
{
    std::tm local{};
    localtime_r(&deleted, &local);
    char date[64];
    // strftime gives 0 only when the text does not fit; the date then stays empty rather than
    // holding leftover bytes.
    if (std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local) == 0) date[0] = '\0';
    return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + date + "\n";
}

std::vector<DirectorySize> parseDirectorySizes(std::string_view text)
{
    std::vector<DirectorySize> entries;
    forEachLine(text, [&](std::string_view line) {
        const auto parts = fields(line);
        // For example, 4096 1700 a%20b gives 4096 bytes, time 1700 and the name a b.
        if (parts.size() != 3) return;
        const auto bytes = orv::text::wholeNumber<std::uint64_t>(parts[0]);
        const auto infoTime = orv::text::wholeNumber<std::int64_t>(parts[1]);
        auto name = percentDecoded(parts[2]);
        if (bytes && infoTime && name) entries.push_back({*bytes, *infoTime, std::move(*name)});
    });
    return entries;
}

std::string formatDirectorySizes(const std::vector<DirectorySize>& entries)
{
    std::string out;
    for (const DirectorySize& entry : entries)
        out += std::to_string(entry.bytes) + ' ' + std::to_string(entry.infoTime) + ' ' + percentEncoded(entry.name) + '\n';
    return out;
}

std::vector<std::string> mountPoints(std::string_view mountinfo)
{
    std::vector<std::string> points;
    forEachLine(mountinfo, [&](std::string_view line) {
        const auto parts = fields(line);
        if (parts.size() < 5) return;
        std::string point;
        const std::string_view raw = parts[4];
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // The kernel writes a blank, a tab, a line feed and a backslash as \ooo.
            unsigned value = 0;
            if (raw[i] == '\\' && i + 3 < raw.size()) {
                // \040 gives 32, a blank; a backslash not followed by three octal digits is copied
                // as it stands.
                const auto [end, error] = std::from_chars(raw.data() + i + 1, raw.data() + i + 4, value, 8);
                if (error == std::errc() && end == raw.data() + i + 4) {
                    point += static_cast<char>(value);
                    i += 3;
                    continue;
                }
            }
            point += raw[i];
        }
        points.push_back(std::move(point));
    });
    return points;
}

std::string binFigures(std::uint64_t items, std::uint64_t bytes) { return figure(items) + "|" + figure(bytes); }

}  // namespace qdk::apifuns::trash_text

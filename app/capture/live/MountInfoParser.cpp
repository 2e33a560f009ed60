/*
 * Parses the kernel's mountinfo table line by line into mount entries, skipping any line whose
 * numbers, device field or required fields do not parse. Fields are split on spaces, the optional
 * fields up to '-' are passed over, and the paths and names get their three-digit octal escapes
 * undone.
 */
#include "MountInfoParser.h"

#include "WholeNumber.h"

#include <optional>

namespace orv::capture::live {

namespace {

// Splits off the next field separated by spaces; empty at the end of the line.
std::string_view nextField(std::string_view& line)
{
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = line.find(' ');
    const auto field = line.substr(0, end);
    // When no further space follows, the field runs to the end and the line is left empty.
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}


bool isOctal(char c) { return c >= '0' && c <= '7'; }

std::string unescape(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded; a lone or short escape is
        // copied as it stands. For example, \040 gives 0*64 + 4*8 + 0 = 32, a space.
        if (text[i] == '\\' && i + 3 < text.size() && isOctal(text[i + 1]) && isOctal(text[i + 2]) &&
            isOctal(text[i + 3])) {
            plain += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::optional<MountEntry> parseLine(std::string_view line)
{
    MountEntry entry;
    const auto id = text::wholeNumber<int>(nextField(line));
    const auto parent = text::wholeNumber<int>(nextField(line));
    const auto device = nextField(line);
    const auto colon = device.find(':');
    // The device field must have the form major:minor; without a colon the line is dropped.
    if (!id || !parent || colon == std::string_view::npos) return std::nullopt;
    const auto major = text::wholeNumber<unsigned>(device.substr(0, colon));
    const auto minor = text::wholeNumber<unsigned>(device.substr(colon + 1));
    if (!major || !minor) return std::nullopt;
    const auto root = nextField(line);
    const auto mountPoint = nextField(line);
    nextField(line);  // mount options
    // Optional fields up to the separator.
    for (auto field = nextField(line); field != "-"; field = nextField(line))
        if (field.empty()) return std::nullopt;
    const auto type = nextField(line);
    const auto source = nextField(line);
    // An empty source passes as an empty string. The root is checked here but not stored.
    if (root.empty() || mountPoint.empty() || type.empty()) return std::nullopt;
    entry.mountId = *id;
    entry.major = *major;
    entry.minor = *minor;
    entry.mountPoint = unescape(mountPoint);
    entry.fileSystemType = unescape(type);
    entry.source = unescape(source);
    return entry;
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view table)
{
    std::vector<MountEntry> entries;
    while (!table.empty()) {
        const auto end = table.find('\n');
        if (auto entry = parseLine(table.substr(0, end))) entries.push_back(std::move(*entry));
        // A final line without '\n' is parsed too, and the loop ends once the view is empty.
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
    }
    return entries;
}

}  // namespace orv::capture::live

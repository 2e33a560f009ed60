/*
 * Cuts a stored line into views on its time and its five escaped fields, and unescapes one field
 * when asked.
 */
#include "LogLineFields.h"

#include "LogLine.h"

namespace orv::journal {

std::optional<LogLineFields> LogLineFields::split(std::string_view line)
{
    if (line.ends_with('\n')) line.remove_suffix(1);
    // Strips "\n" and then "\r", so a line from a CRLF file loses both.
    if (line.ends_with('\r')) line.remove_suffix(1);
    auto tab = line.find('\t');
    const auto time = capture::LogLine::parseTime(line.substr(0, tab));
    if (!time) return std::nullopt;
    LogLineFields fields;
    fields.stored = line;
    fields.time = *time;
    for (std::size_t i = 0; i < kFieldCount && tab != std::string_view::npos; ++i) {
        const auto begin = tab + 1;
        // The fifth field gets no TAB search and runs to the line end, TABs included.
        tab = i + 1 == kFieldCount ? std::string_view::npos : line.find('\t', begin);
        fields.escaped[i] = line.substr(begin, tab == std::string_view::npos ? tab : tab - begin);
        fields.complete = i + 1 == kFieldCount;
    }
    return fields;
}

std::string_view LogLineFields::unescaped(Field field, std::string& scratch) const
{
    const std::string_view text = escaped[field];
    // Without a '\' the field holds no escape, so the view into the line is returned and scratch
    // is left alone.
    if (text.find('\\') == std::string_view::npos) return text;
    scratch = capture::LogLine::unescape(text);
    return scratch;
}

}  // namespace orv::journal

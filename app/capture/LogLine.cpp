/*
 * Converts a log entry to its stored line and back: appendLine writes the 19-character time, then
 * each record field after a TAB, escaped so that it holds no TAB or line break, and ends with CR
 * LF. parse strips the line end, reads the time from the text before the first TAB and unescapes
 * up to five fields. format and formatTime return as strings what appendLine and appendTime
 * append, and unescape turns back every escape that appendEscaped writes.
 */
#include "LogLine.h"

#include <algorithm>

namespace orv::capture {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Fills exactly `width` characters from the right with the lowest decimal digits, padding with
// zeros: month 7 at width 2 gives "07".
void writeDigits(char* digits, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

bool needsEscape(char c)
{
    // Taken unsigned so that bytes from 0x80 up, UTF-8 among them, pass unescaped, while bytes
    // below 0x20 and 0x7F are caught.
    const auto byte = static_cast<unsigned char>(c);
    return c == '\\' || byte < 0x20 || byte == 0x7F;
}

// The number written with `width` decimal digits at `text`, or -1.
int readDigits(std::string_view text, std::size_t at, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        // A -1 fails every range check in parseTime, because each lower bound there is 0 or more.
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not. month must be 1 to 12 to index
    // the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string_view withoutLineEnd(std::string_view line)
{
    // Removes "\r\n", a lone "\n" or a lone "\r".
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::string LogLine::format(const LogEntry& entry)
{
    std::string line;
    appendLine(line, entry);
    return line;
}

void LogLine::appendLine(std::string& out, const LogEntry& entry)
{
    appendTime(out, entry.time);
    for (const auto field : entry.record.fields()) {
        out += '\t';
        appendEscaped(out, field);
    }
    out += "\r\n";
}

std::optional<LogEntry> LogLine::parse(std::string_view line)
{
    line = withoutLineEnd(line);
    auto tab = line.find('\t');
    LogEntry entry;
    const auto time = parseTime(line.substr(0, tab));
    if (!time) return std::nullopt;
    entry.time = *time;

    std::string* fields[] = {&entry.record.object, &entry.record.action, &entry.record.path,
                             &entry.record.originalName, &entry.record.newName};
    // The fifth field (i == 4) takes the rest of the line, TABs included. A line with fewer TABs
    // stops the loop and leaves the remaining fields empty.
    for (std::size_t i = 0; i < 5 && tab != std::string_view::npos; ++i) {
        const auto begin = tab + 1;
        tab = i == 4 ? std::string_view::npos : line.find('\t', begin);
        *fields[i] = unescape(line.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
    }
    return entry;
}

std::string LogLine::formatTime(const LocalDateTime& time)
{
    std::string text;
    appendTime(text, time);
    return text;
}

void LogLine::appendTime(std::string& out, const LocalDateTime& time)
{
    char text[19];
    writeDigits(text, time.date.year, 4);
    text[4] = '-';
    writeDigits(text + 5, time.date.month, 2);
    text[7] = '-';
    writeDigits(text + 8, time.date.day, 2);
    text[10] = ' ';
    writeDigits(text + 11, time.hour, 2);
    text[13] = ':';
    writeDigits(text + 14, time.minute, 2);
    text[16] = ':';
    writeDigits(text + 17, time.second, 2);
    // Exactly 19 characters with no terminator, the width that parseTime requires.
    out.append(text, sizeof text);
}

std::optional<LocalDateTime> LogLine::parseTime(std::string_view text)
{
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    LocalDateTime time;
    time.date.year = readDigits(text, 0, 4);
    time.date.month = readDigits(text, 5, 2);
    time.date.day = readDigits(text, 8, 2);
    time.hour = readDigits(text, 11, 2);
    time.minute = readDigits(text, 14, 2);
    time.second = readDigits(text, 17, 2);
    // The month is range-checked before daysInMonth indexes its table, through left-to-right
    // short-circuiting. A second of 60 is allowed. "2023-02-29 10:00:00" fails because February
    // 2023 has 28 days.
    if (time.date.year < 0 || time.date.month < 1 || time.date.month > 12 || time.date.day < 1 ||
        time.date.day > daysInMonth(time.date.year, time.date.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 60)
        return std::nullopt;
    return time;
}

void LogLine::appendEscaped(std::string& out, std::string_view field)
{
    // Most names need no escape: copy the runs between escapes whole.
    for (;;) {
        const auto special = std::find_if(field.begin(), field.end(), needsEscape);
        out.append(field.begin(), special);
        if (special == field.end()) return;
        const char c = *special;
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            // Other control bytes become "\x" and two uppercase hex digits: the byte 0x1B is
            // written as "\x1B".
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
        field.remove_prefix(static_cast<std::size_t>(special - field.begin()) + 1);
    }
}

std::string LogLine::unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A backslash as the last byte of the field is kept as it is.
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        switch (field[i + 1]) {
        case '\\': out += '\\'; ++i; continue;
        case 't': out += '\t'; ++i; continue;
        case 'r': out += '\r'; ++i; continue;
        case 'n': out += '\n'; ++i; continue;
        case 'x':
            // Both hex digits must be there and valid, in either case. "\x4" at the end, or
            // "\xZZ", falls through.
            if (i + 3 < field.size() && hexValue(field[i + 2]) >= 0 && hexValue(field[i + 3]) >= 0) {
                out += static_cast<char>(hexValue(field[i + 2]) * 16 + hexValue(field[i + 3]));
                i += 3;
                continue;
            }
            break;
        default: break;
        }
        // An unknown escape keeps its backslash, and the next character is copied on the following
        // pass, so "\q" comes back as "\q".
        out += c;
    }
    return out;
}

}  // namespace orv::capture

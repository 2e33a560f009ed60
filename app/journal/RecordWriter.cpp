#include "RecordWriter.h"

#include "LogLine.h"
#include "Utf8Char.h"

#include <algorithm>

namespace orv::journal {

namespace {

constexpr std::array<std::string_view, 6> kHeaders{"Time", "Object", "Action", "Path", "Original Name", "New Name"};
constexpr std::array<std::string_view, 6> kJsonKeys{"time", "object", "action", "path", "originalName", "newName"};
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void appendIsoTime(std::string& out, const capture::LocalDateTime& time)
{
    const std::size_t at = out.size();
    capture::LogLine::appendTime(out, time);
    out[at + 10] = 'T';
}

// Copies `text` with every byte that is no valid UTF-8 replaced, handing each character to
// `special` first: it appends its own form and says so, or leaves it to be copied.
template <typename Special>
void appendUtf8(std::string& out, std::string_view text, Special special)
{
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p != end) {
        if (*p >= 0x80) {
            const text::Utf8Char c = text::readUtf8Char(p, end);
            if (c.length == 0) {
                out += kReplacement;
                ++p;
            } else {
                out.append(reinterpret_cast<const char*>(p), c.length);
                p += c.length;
            }
            continue;
        }
        if (!special(static_cast<char>(*p))) out += static_cast<char>(*p);
        ++p;
    }
}

void appendCsvField(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        appendUtf8(out, text, [](char) { return false; });
        return;
    }
    out += '"';
    appendUtf8(out, text, [&out](char c) {
        if (c != '"') return false;
        out += "\"\"";
        return true;
    });
    out += '"';
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    appendUtf8(out, text, [&out](char c) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; return true;
        case '\\': out += "\\\\"; return true;
        case '\t': out += "\\t"; return true;
        case '\r': out += "\\r"; return true;
        case '\n': out += "\\n"; return true;
        default: break;
        }
        if (byte >= 0x20 && byte != 0x7F) return false;
        out += "\\u00";
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xF];
        return true;
    });
    out += '"';
}

// The log's escapes for control bytes only: a '\' stays itself.
void appendShown(std::string& out, std::string_view text)
{
    for (;;) {
        const auto control = std::find_if(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        });
        out.append(text.begin(), control);
        if (control == text.end()) return;
        capture::LogLine::appendEscaped(out, std::string_view(control, 1));
        text.remove_prefix(static_cast<std::size_t>(control - text.begin()) + 1);
    }
}


// Whether the text form of a stored field is the field itself. One pass without branches, which
// the compiler turns into vector instructions: fields are long and almost all plain.
bool showsAsStored(std::string_view field)
{
    unsigned char rewritten = 0;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        rewritten |= (byte < 0x20) | (byte == 0x7F) | (byte == '\\');
    }
    return rewritten == 0;
}

}  // namespace

std::optional<RecordWriter::Format> RecordWriter::formatNamed(std::string_view name)
{
    if (name == "text") return Format::Text;
    if (name == "tsv") return Format::Tsv;
    if (name == "csv") return Format::Csv;
    if (name == "json") return Format::Json;
    return std::nullopt;
}

void RecordWriter::appendHeader(std::string& out) const
{
    if (format_ != Format::Tsv && format_ != Format::Csv) return;
    const char* const separator = format_ == Format::Tsv ? "\t" : ",";
    for (std::size_t i = 0; i < kHeaders.size(); ++i) {
        if (i > 0) out += separator;
        out += kHeaders[i];
    }
    out += format_ == Format::Csv ? "\r\n" : "\n";
}

bool RecordWriter::appendAsStored(std::string& out, const LogLineFields& line) const
{
    // A valid time reads back as it was written; the five fields must follow it with no escape
    // and no control byte (a TAB in the last one included), which the text form writes otherwise.
    if (format_ != Format::Text || !line.complete) return false;
    for (const std::string_view field : line.escaped)
        if (!showsAsStored(field)) return false;
    out += line.stored;
    out += '\n';
    return true;
}

void RecordWriter::appendRecord(std::string& out, const capture::LocalDateTime& time, const Fields& fields) const
{
    switch (format_) {
    case Format::Text:
    case Format::Tsv:
        capture::LogLine::appendTime(out, time);
        for (const std::string_view field : fields) {
            out += '\t';
            if (format_ == Format::Tsv) capture::LogLine::appendEscaped(out, field);
            else appendShown(out, field);
        }
        out += '\n';
        return;
    case Format::Csv:
        appendIsoTime(out, time);
        for (const std::string_view field : fields) {
            out += ',';
            appendCsvField(out, field);
        }
        out += "\r\n";
        return;
    case Format::Json:
        out += "{\"";
        out += kJsonKeys[0];
        out += "\":\"";
        appendIsoTime(out, time);
        out += '"';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            out += ",\"";
            out += kJsonKeys[i + 1];
            out += "\":";
            appendJsonString(out, fields[i]);
        }
        out += "}\n";
        return;
    }
}

}  // namespace orv::journal

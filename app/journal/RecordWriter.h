#pragma once

#include "LocalDateTime.h"
#include "LogLineFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orv::journal {

// Writes records as text for people, scripts and spreadsheets, one record a line:
//   Text  the log's fields unescaped, TAB between them; TAB, CR, LF and other control bytes are
//         shown as the log escapes them, so that a record stays on its line and a name cannot
//         steer the terminal
//   Tsv   a header line, then the fields escaped exactly as the log stores them
//   Csv   RFC 4180: a header row, CR LF line ends, times in ISO 8601
//   Json  JSON Lines: one object a line, times in ISO 8601
// Csv and Json are UTF-8: a byte that is no valid UTF-8 becomes U+FFFD.
class RecordWriter {
public:
    enum class Format { Text, Tsv, Csv, Json };
    using Fields = std::array<std::string_view, 5>;  // Object, Action, Path, Original Name, New Name

    explicit RecordWriter(Format format) : format_(format) {}

    // "text", "tsv", "csv" or "json".
    static std::optional<Format> formatNamed(std::string_view name);

    // The header line, where the format has one.
    void appendHeader(std::string& out) const;
    // Fields unescaped.
    void appendRecord(std::string& out, const capture::LocalDateTime& time, const Fields& fields) const;
    // A stored line whose form in this format is the line itself goes out as it stands, which
    // saves taking its fields apart; false, with nothing written, otherwise.
    bool appendAsStored(std::string& out, const LogLineFields& line) const;

private:
    Format format_;
};

}  // namespace orv::journal

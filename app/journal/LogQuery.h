#pragma once

#include "CandidateLines.h"
#include "LocalDateTime.h"
#include "RecordFilter.h"
#include "RecordWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::journal {

// Reads the daily logs of a range of days straight from their files, oldest first and each in
// the order of its lines, and hands on the records a filter lets through, written in a format.
// It streams: a piece of a file and a piece of output at a time, whatever the range.
class LogQuery {
public:
    // Takes written text; false when it could not be written, which ends the query.
    using Output = std::function<bool(std::string_view text)>;
    struct Outcome {
        std::uint64_t matched = 0;
        std::vector<std::string> unreadable;  // "file: reason" for each log that could not be read
        bool outputFailed = false;
    };

    LogQuery(std::filesystem::path logsFolder, RecordFilter filter, RecordWriter writer)
        : logsFolder_(std::move(logsFolder)), filter_(std::move(filter)), writer_(writer)
    {
    }

    // Days from `from` to `to`, both included. A missing day is an empty one. The header, where the
    // format has one, is written even when nothing matches.
    Outcome run(const capture::LocalDate& from, const capture::LocalDate& to, const Output& output) const;

private:
    static constexpr std::size_t kReadBytes = std::size_t(1) << 20;
    // What every day's reading uses, made once for a query.
    struct Reading {
        std::unique_ptr<char[]> buffer;
        std::optional<CandidateLines> candidates;
    };

    // False when the output failed.
    bool readDay(const std::filesystem::path& file, Reading& reading, std::string& text, Outcome& outcome,
                 const Output& output) const;

    std::filesystem::path logsFolder_;
    RecordFilter filter_;
    RecordWriter writer_;
};

}  // namespace orv::journal

/*
 * Runs a query day by day. run writes the header and sets up a read buffer and, when the search
 * text allows it, a CandidateLines skimmer shared by all days. It then calls readDay for each date
 * in the range. readDay reads a day's file in pieces and passes them to the skimmer or to a
 * LineSplitter. It filters each line's unescaped fields and appends the matches to text, which
 * goes to output whenever it reaches kOutputBytes.
 */
#include "LogQuery.h"

#include "CandidateLines.h"
#include "DayRange.h"
#include "LineSplitter.h"
#include "LogLineFields.h"
#include "LogPaths.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

namespace orv::journal {

namespace {

// Output goes on in pieces of about this size.
constexpr std::size_t kOutputBytes = std::size_t(1) << 16;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LogQuery::Outcome LogQuery::run(const capture::LocalDate& from, const capture::LocalDate& to, const Output& output) const
{
    Outcome outcome;
    std::string text;
    // Room for twice the flush size, since text is handed on only after reaching kOutputBytes and
    // one record can push it beyond.
    text.reserve(kOutputBytes * 2);
    writer_.appendHeader(text);
    Reading reading{std::make_unique_for_overwrite<char[]>(kReadBytes), std::nullopt};
    // With a text to find, most lines can be passed over without reading their fields.
    const std::string& wanted = filter_.text();
    if (!wanted.empty() && CandidateLines::canSkimFor(wanted)) reading.candidates.emplace(wanted);
    // A failed output ends the range at once; unreadable days are recorded and skipped.
    for (capture::LocalDate day = from; !DayRange::before(to, day); day = DayRange::next(day))
        if (!readDay(capture::LogPaths::dailyFile(logsFolder_, day), reading, text, outcome, output)) return outcome;
    if (!text.empty() && !output(text)) outcome.outputFailed = true;
    return outcome;
}

bool LogQuery::readDay(const std::filesystem::path& file, Reading& reading, std::string& text, Outcome& outcome,
                       const Output& output) const
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // A day with no log counts as empty, not as unreadable.
    if (status.type() == std::filesystem::file_type::not_found) return true;
    // Anything but a regular file (a FIFO in its place) is refused rather than opened to block.
    if (error || status.type() != std::filesystem::file_type::regular) {
        outcome.unreadable.push_back(file.string() + ": " + (error ? error.message() : "not a regular file"));
        return true;
    }
    const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(file.c_str(), "rbe"));
    if (!stream) {
        outcome.unreadable.push_back(file.string() + ": " + std::strerror(errno));
        return true;
    }

    bool written = true;
    // One scratch string per field: all five unescaped views must stay valid together while
    // filtering and writing.
    std::array<std::string, LogLineFields::kFieldCount> unescaping;
    std::string lowering;
    const capture::LineSplitter::OnLine onLine = [&](std::string_view line, std::uint64_t) {
        if (!written) return;
        const auto fields = LogLineFields::split(line);
        if (!fields) return;
        RecordWriter::Fields values;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = fields->unescaped(static_cast<LogLineFields::Field>(i), unescaping[i]);
        if (!filter_.matches(values[0], values[1], values[2], values[3], values[4], lowering)) return;
        ++outcome.matched;
        // Text-format lines with nothing to rewrite are copied as stored; the others are written
        // from the unescaped fields.
        if (!writer_.appendAsStored(text, *fields))
            writer_.appendRecord(text, fields->time, values);
        if (text.size() < kOutputBytes) return;
        written = output(text);
        text.clear();
    };

    std::optional<CandidateLines>& candidates = reading.candidates;
    capture::LineSplitter splitter;
    const CandidateLines::OnLine onCandidate = [&onLine](std::string_view line) { onLine(line, 0); };
    std::optional<int> readError;
    for (;;) {
        const std::size_t got = std::fread(reading.buffer.get(), 1, kReadBytes, stream.get());
        // Taken at once: writing out what was read may change errno.
        if (got < kReadBytes && std::ferror(stream.get())) readError = errno;
        const std::string_view piece(reading.buffer.get(), got);
        if (got > 0) {
            // With candidates, CandidateLines cuts the lines itself and the splitter is not used.
            if (candidates) candidates->feed(piece, onCandidate);
            else splitter.feed(piece, onLine);
        }
        // Once the output has failed, the rest of the file has nowhere to go.
        if (got < kReadBytes || !written) break;
    }
    // After a read error, the unfinished last line is not passed on; otherwise it is, since it may
    // lack a line end.
    if (readError) outcome.unreadable.push_back(file.string() + ": " + std::strerror(*readError));
    else if (candidates) candidates->finish(onCandidate);
    else splitter.finish(onLine);
    if (!written) outcome.outputFailed = true;
    return written;
}

}  // namespace orv::journal

/*
 * Implements orv log. parse turns the arguments into a Query (date range, filter and format), or
 * into an Answer that already holds an exit code and a text. run takes today's date from the clock
 * and calls parse. It then prints that Answer, or streams the query through LogQuery to the output
 * file. Output and read failures outrank whether anything matched when the exit code is chosen.
 */
#include "LogCommand.h"

#include "DayRange.h"
#include "LogQuery.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

namespace orv::journal {

namespace {

// Every argument mistake exits with BadArguments and a message pointing to --help, which run
// writes to standard error.
LogCommand::Answer mistake(const std::string& text)
{
    return {LogCommand::BadArguments, "orv log: " + text + " (try orv log --help)\n"};
}

}  // namespace

std::string LogCommand::helpText()
{
    return "Usage: orv log [OPTION...]\n"
           "Prints the records of Orvane's journal, oldest first, straight from the daily logs; no\n"
           "window and no display are needed.\n"
           "\n"
           "  --from DATE      the first day (default: the --to day, else today)\n"
           "  --to DATE        the last day (default: today)\n"
           "  --grep TEXT      only records whose Path, Original Name or New Name contain TEXT,\n"
           "                   ignoring letter case\n"
           "  --object OBJECT  only records of this Object (File, Folder, Storage Media, Driver)\n"
           "  --action ACTION  only records of this Action (Created, Deleted, Renamed, ...)\n"
           "  --format FORMAT  text: the log's fields unescaped, TAB between them (default)\n"
           "                   tsv: a header line, then the fields escaped as the log stores them\n"
           "                   csv: RFC 4180 with a header row; json: JSON Lines\n"
           "  -h, --help       show this help and exit\n"
           "\n"
           "DATE is YYYY-MM-DD, today or yesterday. OBJECT and ACTION ignore letter case.\n"
           "\n"
           "Exit status: 0 records were printed, 1 nothing matched, 2 the arguments are wrong,\n"
           "3 a log could not be read or the output could not be written (what could be read is\n"
           "printed).\n";
}

std::variant<LogCommand::Query, LogCommand::Answer> LogCommand::parse(const std::vector<std::string>& arguments,
                                                                      const capture::LocalDate& today)
{
    // Each option is filled at most once, and the table maps its name to its slot so that one loop
    // handles all six.
    std::optional<std::string> from, to, grep, object, action, format;
    const struct {
        std::string_view name;
        std::optional<std::string>* value;
    } options[] = {{"--from", &from},     {"--to", &to},         {"--grep", &grep},
                   {"--object", &object}, {"--action", &action}, {"--format", &format}};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Help wins only when it is reached before a mistake, since arguments are checked in
        // order: "--bogus -h" reports the unknown option.
        if (argument == "-h" || argument == "--help") return Answer{Printed, helpText()};
        const auto equals = argument.find('=');
        // Without '=', name is the whole argument. "--to=today" gives "--to" with the value
        // "today", while a bare "--to" takes the next argument.
        const std::string_view name = argument.substr(0, equals);
        const auto option = std::find_if(std::begin(options), std::end(options), [&](const auto& o) { return o.name == name; });
        if (option == std::end(options)) {
            if (!argument.starts_with('-')) return mistake("unexpected argument '" + std::string(argument) + "'");
            return mistake("unknown option '" + std::string(name) + "'");
        }
        if (option->value->has_value()) return mistake("option '" + std::string(name) + "' given twice");
        if (equals != std::string_view::npos) {
            *option->value = std::string(argument.substr(equals + 1));
        } else {
            // The next argument is taken as it stands, even when it starts with '-': "--grep -x"
            // looks for "-x".
            if (i + 1 == arguments.size()) return mistake("option '" + std::string(name) + "' needs a value");
            *option->value = arguments[++i];
        }
    }

    Query query;
    const auto day = [&](const std::optional<std::string>& text,
                         const capture::LocalDate& fallback) -> std::optional<capture::LocalDate> {
        if (!text) return fallback;
        return DayRange::parse(*text, today);
    };
    const auto last = day(to, today);
    if (!last) return mistake("--to '" + *to + "' is no date: use YYYY-MM-DD, today or yesterday");
    // The first day defaults to the last, so --to alone asks for that one day; with neither
    // option, the range is today.
    const auto first = day(from, *last);
    if (!first) return mistake("--from '" + *from + "' is no date: use YYYY-MM-DD, today or yesterday");
    // Only reached when --from was given, since a defaulted first day equals the last, so *from is
    // set here.
    if (DayRange::before(*last, *first)) return mistake("--from " + *from + " is after --to " + (to ? *to : "today"));
    query.from = *first;
    query.to = *last;
    if (format) {
        const auto named = RecordWriter::formatNamed(*format);
        if (!named) return mistake("--format '" + *format + "' is none of text, tsv, csv, json");
        query.format = *named;
    }
    // An empty --grep is refused, while empty --object or --action values reach the filter as no
    // choice.
    if (grep && grep->empty()) return mistake("--grep needs a text");
    query.filter = RecordFilter(grep.value_or(""), object.value_or(""), action.value_or(""));
    return query;
}

int LogCommand::run(const std::vector<std::string>& arguments, const capture::Clock& clock,
                    const std::filesystem::path& logsFolder, std::FILE* out, std::FILE* err)
{
    capture::LocalDate today;
    // A clock that fails is reported, and the command ends with Failed before any argument is
    // read.
    try {
        today = clock.now().date;
    } catch (const std::system_error& error) {
        std::fprintf(err, "orv log: %s\n", error.what());
        return Failed;
    }
    const auto parsed = parse(arguments, today);
    if (const auto* answer = std::get_if<Answer>(&parsed)) {
        std::fputs(answer->text.c_str(), answer->code == Printed ? out : err);
        return answer->code;
    }
    const Query& query = std::get<Query>(parsed);
    const LogQuery logQuery(logsFolder, query.filter, RecordWriter(query.format));
    const auto outcome = logQuery.run(query.from, query.to, [out](std::string_view text) {
        // The callback reports failure on a short write, which makes LogQuery stop.
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    });
    // Buffered output may fail only at the flush, so a failed flush counts as a write failure too.
    bool failed = outcome.outputFailed || std::fflush(out) != 0;
    if (failed) std::fputs("orv log: the output could not be written\n", err);
    for (const std::string& unreadable : outcome.unreadable) std::fprintf(err, "orv log: cannot read %s\n", unreadable.c_str());
    // Failures outrank matches: records may already have been printed and the exit code is still
    // Failed.
    if (failed || !outcome.unreadable.empty()) return Failed;
    return outcome.matched > 0 ? Printed : NothingMatched;
}

}  // namespace orv::journal

#pragma once

#include "Clock.h"
#include "LocalDateTime.h"
#include "RecordFilter.h"
#include "RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace orv::journal {

// `orv log`: the journal's records printed for scripts and terminals, straight from the daily
// logs, with no window and no display.
class LogCommand {
public:
    enum ExitCode {
        Printed = 0,       // records matched and were printed
        NothingMatched = 1,
        BadArguments = 2,
        Failed = 3,  // a log could not be read, or the output not written: what could be is printed
    };
    struct Query {
        capture::LocalDate from;
        capture::LocalDate to;
        RecordFilter filter;
        RecordWriter::Format format = RecordWriter::Format::Text;
    };
    // What the arguments ask for: a query, or an exit code with the text to print (the help on
    // standard output, a mistake on standard error).
    struct Answer {
        ExitCode code;
        std::string text;
    };

    static std::string helpText();
    // The arguments after "log".
    static std::variant<Query, Answer> parse(const std::vector<std::string>& arguments, const capture::LocalDate& today);

    // Parses, runs and prints; returns the exit code.
    static int run(const std::vector<std::string>& arguments, const capture::Clock& clock,
                   const std::filesystem::path& logsFolder, std::FILE* out, std::FILE* err);
};

}  // namespace orv::journal

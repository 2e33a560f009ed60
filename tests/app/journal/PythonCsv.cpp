/*
 * readCsvWithPython writes a small Python script beside the CSV file, runs it with python3 through
 * popen and rebuilds the rows from what it prints. The script prints one line per row, with the
 * fields separated by spaces and each field written as 'x' followed by the hex of its UTF-8 bytes.
 * fromHex reverses that encoding. Failures are reported through gtest expectations, and the
 * function then returns no rows.
 */
#include "PythonCsv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace orv::journal::test {

namespace {

// Each field comes back hex-encoded, so that no byte of it can be mistaken for a separator.
constexpr const char* kReader =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    for row in csv.reader(f):\n"
    "        print(' '.join('x' + v.encode().hex() for v in row))\n";

// Starting at 1 skips the 'x' prefix, which also keeps an empty field a non-empty token that >>
// does not skip. For example, "x4142" gives "AB" and "x" gives "".
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 1; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

std::vector<std::vector<std::string>> readCsvWithPython(const std::filesystem::path& file)
{
    // The script is written into the CSV's own folder and replaces any read_csv.py already there.
    const std::filesystem::path script = file.parent_path() / "read_csv.py";
    std::FILE* out = std::fopen(script.c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (!out) return {};
    std::fputs(kReader, out);
    std::fclose(out);
    // The single quotes keep paths that contain spaces as one argument each.
    const std::string command = "python3 '" + script.string() + "' '" + file.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    // pclose returns python3's exit status, which is nonzero when python3 is missing or the file
    // is not valid UTF-8 CSV.
    EXPECT_EQ(pclose(pipe), 0) << "python3 could not read " << file;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::istringstream fields(line);
        for (std::string field; fields >> field;) row.push_back(fromHex(field));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace orv::journal::test

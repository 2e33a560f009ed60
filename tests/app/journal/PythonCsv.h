#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::journal::test {

// The rows of a CSV file as Python's csv module reads them (UTF-8, the file's own line ends).
std::vector<std::vector<std::string>> readCsvWithPython(const std::filesystem::path& file);

}  // namespace orv::journal::test

#pragma once

#include <string>

namespace qdk::apifuns {

// `path` itself when it is absolute, else joined to the current folder; "" stays "" (it names no
// file, not the current folder). Throws std::system_error when the current folder is unknown.
std::string absolutePath(const std::string& path);

}  // namespace qdk::apifuns

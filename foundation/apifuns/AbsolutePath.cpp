/*
 * Makes a relative path absolute by joining it to the process's current working folder.
 */
#include "AbsolutePath.h"

#include <filesystem>
#include <system_error>

namespace qdk::apifuns {

std::string absolutePath(const std::string& path)
{
    if (path.empty() || path.starts_with('/')) return path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) throw std::system_error(error, "getcwd");
    // For example "a/b" with the current folder "/home/u" gives "/home/u/a/b".
    return (current / path).string();
}

}  // namespace qdk::apifuns

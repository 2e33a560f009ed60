/*
 * Creates each slash-separated prefix of a path in turn, tolerating ones that exist, then checks
 * that the full path is a folder.
 */
#include "FolderCreation.h"

#include "SystemCallError.h"

#include <sys/stat.h>

namespace qdk::apifuns {

void makeFolders(const std::string& folder, mode_t mode)
{
    // Searching from index 1 skips the leading slash of an absolute path, so "/a/b" tries "/a" and
    // then "/a/b".
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) throwSystemCallError("mkdir", part);
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) throwSystemCallError("stat", folder);
    if (!S_ISDIR(status.st_mode)) throw std::system_error(ENOTDIR, std::generic_category(), "mkdir " + folder);
}

}  // namespace qdk::apifuns

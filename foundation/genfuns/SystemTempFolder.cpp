/*
 * Returns "/tmp" when stat, following any link, finds a folder there; else an empty string.
 */
#include "SystemTempFolder.h"

#include <sys/stat.h>

namespace qdk::genfuns {

std::string systemTempFolder()
{
    constexpr const char* kFolder = "/tmp";
    struct stat status;
    if (::stat(kFolder, &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    return kFolder;
}

}  // namespace qdk::genfuns

/*
 * Replaces a file atomically. It writes into a hidden temporary sibling in the same folder, syncs
 * it, renames it over the target, then syncs the folder; on any failure the temporary file is
 * unlinked.
 */
#include "FileReplacement.h"

#include "PosixFile.h"
#include "SystemCallError.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdk::apifuns {

void replaceFile(const std::string& path, std::string_view bytes, mode_t mode)
{
    const std::size_t slash = path.rfind('/');
    // "a.txt" gives folder "." and name "a.txt", "/x" gives "/" and "x", and "d/e" gives "d" and
    // "e".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    // mkostemp fills in the six X's with a unique suffix and creates the file exclusively.
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) throwSystemCallError("mkostemp", temporary);
    PosixFile file(descriptor, temporary);
    try {
        if (::fchmod(descriptor, mode & 07777) != 0) throwSystemCallError("fchmod", temporary);
        file.writeAll(bytes);
        file.sync();
        file.close();
        if (::rename(temporary.c_str(), path.c_str()) != 0) throwSystemCallError("rename", temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself lasts only once the folder is on disk.
    PosixFile(folder, O_RDONLY | O_DIRECTORY).sync();
}

}  // namespace qdk::apifuns

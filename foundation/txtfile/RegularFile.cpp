#include "RegularFile.h"

#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace orv::txtfile {

qdk::apifuns::PosixFile openRegularFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it changes nothing for regular files.
    qdk::apifuns::PosixFile file(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (!S_ISREG(file.status().st_mode))
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "open " + path + ": not a regular file");
    return file;
}

}  // namespace orv::txtfile

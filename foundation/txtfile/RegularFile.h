#pragma once

#include "PosixFile.h"

#include <string>

namespace orv::txtfile {

// Opens the regular file at `path` for reading. Throws std::system_error naming the failing call,
// also for anything but a regular file (a FIFO, a device, a folder), since reading one could wait
// or never end.
qdk::apifuns::PosixFile openRegularFile(const std::string& path);

}  // namespace orv::txtfile

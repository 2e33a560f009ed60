#pragma once

#include "PosixFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::txtfile {

// Opens the regular file at `path` for reading. Throws std::system_error naming the failing call,
// also for anything but a regular file (a FIFO, a device, a folder), since reading one could wait
// or never end.
qdk::apifuns::PosixFile openRegularFile(const std::string& path);

// Reads up to `size` bytes at `offset`, fewer only where the file ends; returns their number.
// Throws std::system_error naming read(2).
std::size_t readAt(const qdk::apifuns::PosixFile& file, char* buffer, std::size_t size, std::int64_t offset);

// Waits for an exclusive flock(2) on the file. Throws std::system_error naming flock.
void lockExclusively(const qdk::apifuns::PosixFile& file);

}  // namespace orv::txtfile

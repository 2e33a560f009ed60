/*
 * Wraps the POSIX log file system so that appends and file-state reads fail on demand, and counts
 * every append asked for.
 */
#include "FaultyLogFileSystem.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace orv::capture::test {

void FaultyLogFileSystem::append(const FileDescriptor& file, std::string_view bytes)
{
    ++appends_;
    if (!failure_) return PosixLogFileSystem::append(file, bytes);
    // With a 10-byte landing and a 40-byte line, the first 10 bytes are appended before the throw;
    // with 0, nothing lands.
    const auto landing = std::min(failure_->bytesLandingFirst, bytes.size());
    if (landing > 0) PosixLogFileSystem::append(file, bytes.substr(0, landing));
    throw std::system_error(failure_->error, std::generic_category(), "write " + file.path().string());
}

FileState FaultyLogFileSystem::stateOf(const FileDescriptor& file)
{
    // exchange resets the failure to 0, so only one stateOf call fails.
    if (const int error = std::exchange(stateFailure_, 0))
        throw std::system_error(error, std::generic_category(), "fstat " + file.path().string());
    return PosixLogFileSystem::stateOf(file);
}

}  // namespace orv::capture::test

#pragma once

#include "PosixLogFileSystem.h"

#include <optional>

namespace orv::capture::test {

// The real file system, except that writes can be made to fail the way a full disk fails them:
// part of the bytes land, then the call reports the error.
class FaultyLogFileSystem final : public PosixLogFileSystem {
public:
    void failWrites(int error, std::size_t bytesLandingFirst) { failure_ = Failure{error, bytesLandingFirst}; }
    void heal() { failure_.reset(); }
    // The next look at an open file's state fails with this errno.
    void failNextFileState(int error) { stateFailure_ = error; }
    // The appends asked for so far, failed ones included.
    std::size_t appends() const { return appends_; }

    void append(const FileDescriptor& file, std::string_view bytes) override;
    using PosixLogFileSystem::stateOf;
    FileState stateOf(const FileDescriptor& file) override;

private:
    struct Failure {
        int error;
        std::size_t bytesLandingFirst;
    };
    std::optional<Failure> failure_;
    std::size_t appends_ = 0;
    int stateFailure_ = 0;
};

}  // namespace orv::capture::test

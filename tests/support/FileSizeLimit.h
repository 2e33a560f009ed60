#pragma once

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

namespace orv::test {

// Limits the size of files this process writes, so that a write fails half-way (EFBIG instead of
// the signal SIGXFSZ), until the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit");
        struct rlimit limited = old_;
        limited.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("setrlimit");
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::signal(SIGXFSZ, previous_);
        ::setrlimit(RLIMIT_FSIZE, &old_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*previous_)(int) = SIG_DFL;
};

}  // namespace orv::test

#pragma once

#include <cstdint>
#include <string>

namespace qdk::apifuns {

// Where deleted files wait until the user restores them or empties the trash. A "drive" is any
// path on a file system, "" means all of them. Calls do not throw.
class Trash {
public:
    virtual ~Trash() = default;

    // Moves the file or folder at `path` into the trash of its file system, so that a file
    // manager lists it and can restore it. False, with the file left in place, when it is missing
    // or no trash can take it: the file is never deleted outright instead.
    virtual bool put(const std::string& path) = 0;

    struct Totals {
        std::uint64_t items = 0;
        std::uint64_t bytes = 0;
    };
    virtual Totals totals(const std::string& drive) const = 0;

    // Deletes everything in the trash folders of the drive for good.
    virtual void empty(const std::string& drive) = 0;
};

}  // namespace qdk::apifuns

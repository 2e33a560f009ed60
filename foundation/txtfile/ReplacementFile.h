#pragma once

#include "PosixFile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::txtfile {

// The new content of a file, written beside it and put in its place whole.
//
// The content goes into a temporary file with a unique name in the file's own folder (mode 0600,
// O_EXCL), which commit() syncs, gives the file's permissions (and owner, where the caller may)
// and renames over it: readers and other editors see the old file or the new one, never a part of
// either, and if anything fails the file stays as it was. A symbolic link is followed to the file it names, which is the one
// replaced. Two editors at once each write their own temporary file; the last rename wins.
//
// The temporary file is locked while it is written. A writer that died leaves it behind unlocked,
// and the next replacement of the same file removes it.
class ReplacementFile {
public:
    // Throws std::system_error naming the failing call (the folder cannot be written, ...).
    explicit ReplacementFile(const std::string& path);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(std::string_view bytes);
    // Puts the content in place of the file. Throws std::system_error naming the failing call.
    void commit();

private:
    void flush();

    std::string path_;       // the file replaced, symbolic links resolved
    std::string folder_;
    std::string temporary_;  // the path of the temporary file
    qdk::apifuns::PosixFile file_;
    std::string pending_;
    bool committed_ = false;
};

}  // namespace orv::txtfile

/*
 * Helpers for the live capture tests. They make empty files, build expected activity records whose
 * folder ends in a slash, and read the kernel's inotify queue limit to judge whether a test can
 * overflow it.
 */
#include "LiveTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orv::capture::live::test {

void touch(const std::filesystem::path& file)
{
    std::ofstream out(file);
    ASSERT_TRUE(out) << "cannot make " << file;
}

ActivityRecord recordOf(const std::string& object, const std::string& action, const std::filesystem::path& folder,
                        const std::string& name, const std::string& newName)
{
    // The folder gets a trailing slash, so "/tmp/x" and "a.txt" give the folder "/tmp/x/".
    return {object, action, folder.string() + "/", name, newName};
}

std::size_t fillableKernelQueue()
{
    std::ifstream in("/proc/sys/fs/inotify/max_queued_events");
    std::size_t length = 0;
    in >> length;
    EXPECT_GT(length, 0u) << "cannot read /proc/sys/fs/inotify/max_queued_events";
    // A limit above 200000 gives 0, which tells callers the queue is too long to fill.
    return length > 200000 ? 0 : length;
}

}  // namespace orv::capture::live::test

// GetFilesQty's walk over a tree of 200,000 empty files in 2,000 folders, ten levels deep, warm in
// the page cache, next to `find DIR ! -type d | wc -l` over the same tree. Each is run three times;
// the best run is printed.
//
// Usage: bench_file_count [FOLDER]
// The tree is made in a fresh folder below FOLDER (default $TMPDIR, else /tmp) and removed at the end.

#include "FileCount.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 2'000;
constexpr int kFilesPerFolder = 100;
constexpr int kDepth = 10;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_file_count: %s\n", what.c_str());
    std::exit(1);
}

double bestOfThree(const std::function<void()>& run)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Folders in chains of kDepth, so that the walk climbs up and down as in a real tree.
void makeTree(const fs::path& root)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        fs::path path = root / ("chain-" + std::to_string(folder / kDepth));
        for (int level = 0; level < folder % kDepth; ++level) path /= "level";
        fs::create_directories(path);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            const int fd = ::open((path / ("f" + std::to_string(file))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) fail("cannot create a file below " + path.string());
            ::close(fd);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::path(tmp && *tmp ? tmp : "/tmp");
    std::string pattern = (base / "bench-file-count-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("cannot make a folder below " + base.string());
    const fs::path root = pattern;
    makeTree(root);
    const int expected = kFolders * kFilesPerFolder;

    std::int32_t counted = 0;
    const double ours = bestOfThree([&] { counted = qdk::genfuns::countFiles(root.string(), [] {}); });
    if (counted != expected) fail("GetFilesQty counted " + std::to_string(counted));
    const std::string command = "find '" + root.string() + "' ! -type d | wc -l > /dev/null";
    const double find = bestOfThree([&] {
        if (std::system(command.c_str()) != 0) fail("find failed");
    });

    std::printf("tree: %d files in %d folders, %d levels deep\n", expected, kFolders, kDepth);
    std::printf("GetFilesQty walk:  %.3f s  (%.0f entries/s)\n", ours, expected / ours);
    std::printf("find ! -type d:    %.3f s  (%.0f entries/s)\n", find, expected / find);
    fs::remove_all(root);
    return 0;
}

// 10,000 small files moved to the home trash with DelToRecycled, one call each as a client makes
// them, then counted; next to `gio trash` moving 10,000 other files of the same kind (1,000 per
// command) into a trash of its own.
//
// Usage: bench_trash [FOLDER]
// Everything happens in a fresh folder below FOLDER (default $TMPDIR, else /tmp), removed at the
// end; the home trash of the run is inside it, never the user's own.

#include "APIFuns.h"
#include "FreedesktopTrash.h"
#include "Utf8Codec.h"

#include <qdk_orv/com_ptr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10'000;
constexpr int kFilesPerCommand = 1'000;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_trash: %s\n", what.c_str());
    std::exit(1);
}

double seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> makeFiles(const fs::path& folder)
{
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back((folder / ("file-" + std::to_string(i) + ".txt")).string());
        std::ofstream(files.back()) << std::string(100, 'x');
    }
    sync();
    return files;
}

void runGio(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"gio", "trash"});
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (int e = posix_spawnp(&child, "gio", nullptr, nullptr, argv.data(), environ)) fail(std::string("gio: ") + std::strerror(e));
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("gio trash failed");
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
    std::string pattern = (base / "bench-trash-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
    const fs::path folder = pattern;

    // Ours: each file one DelToRecycled call.
    setenv("XDG_DATA_HOME", (folder / "ours-data").c_str(), 1);
    const std::vector<std::string> ours = makeFiles(folder / "ours");
    const auto api = qdk::ComPtr<_APIFuns>::adopt(new qdk::apifuns::APIFuns());
    const double trashOurs = seconds([&] {
        for (const std::string& file : ours) api->DelToRecycled(qdk::Bstr(orv::text::decodeBytes(file)).get());
    });
    qdk::apifuns::Trash::Totals totals;
    const double count = seconds([&] {
        totals = qdk::apifuns::FreedesktopTrash((folder / "ours-data" / "Trash").string(), [] { return std::vector<std::string>(); }, geteuid()).totals("");
    });
    if (totals.items != kFiles) fail("only " + std::to_string(totals.items) + " files in the trash");

    // gio, into a trash of its own.
    setenv("XDG_DATA_HOME", (folder / "gio-data").c_str(), 1);
    const std::vector<std::string> theirs = makeFiles(folder / "gio");
    const double trashGio = seconds([&] {
        for (int first = 0; first < kFiles; first += kFilesPerCommand)
            runGio({theirs.begin() + first, theirs.begin() + std::min(kFiles, first + kFilesPerCommand)});
    });
    std::error_code error;
    const auto gioTrashed = std::distance(fs::directory_iterator(folder / "gio-data" / "Trash" / "files", error), fs::directory_iterator());
    if (gioTrashed != kFiles) fail("gio trashed " + std::to_string(gioTrashed) + " files");

    std::printf("%d files of 100 bytes in %s\n", kFiles, folder.c_str());
    std::printf("DelToRecycled  %8.0f files/s (%6.1f us/file)\n", kFiles / trashOurs, trashOurs * 1e6 / kFiles);
    std::printf("gio trash      %8.0f files/s (%6.1f us/file, %d per command)\n", kFiles / trashGio, trashGio * 1e6 / kFiles, kFilesPerCommand);
    std::printf("ratio          %.2f (DelToRecycled time / gio trash time)\n", trashOurs / trashGio);
    std::printf("count          %llu items, %llu bytes in %.1f ms\n", static_cast<unsigned long long>(totals.items),
                static_cast<unsigned long long>(totals.bytes), count * 1e3);
    fs::remove_all(folder);
    return 0;
}

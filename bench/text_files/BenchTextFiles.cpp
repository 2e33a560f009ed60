// Throughput of Base64, the encoding scan, charset reading and line deletion on 200 MB files, next
// to the command-line tools that do the same job, run in the same process one after the other.
//
// Usage: bench_text_files [FOLDER]
// The input files are made once in FOLDER (default $TMPDIR, else /tmp) and kept for later runs;
// what the runs write goes there too and is removed. Every figure is the best of several runs with
// the inputs in the page cache, in MB of input per second.

#include "Base64.h"
#include "TxtFile.h"

#include <qdk_orv/com_ptr.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t kFileSize = 200'000'000;
constexpr int kRuns = 3;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_text_files: %s\n", what.c_str());
    std::exit(1);
}

[[noreturn]] void failCall(const char* call, int error) { fail(std::string(call) + ": " + std::strerror(error)); }

// Makes a file of kFileSize bytes from `piece` (called until it is full) under a temporary name
// first, so that an interrupted run leaves no short file.
void makeFile(const std::filesystem::path& file, const std::function<std::string()>& piece)
{
    std::error_code error;
    if (std::filesystem::file_size(file, error) >= kFileSize && !error) return;
    std::printf("making %s ...\n", file.c_str());
    const std::filesystem::path partial = file.string() + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < kFileSize;) {
        const std::string bytes = piece();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        written += bytes.size();
    }
    out.close();
    if (!out) fail("cannot write " + partial.string());
    std::filesystem::rename(partial, file);
}

std::string randomBytes(std::mt19937_64& random)
{
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

// Lines of a daily log with names in several scripts, so that the scan meets every form length.
std::string logLines(std::mt19937& random)
{
    static const char* const names[] = {"report.txt", "Präsentation.odp", "отчёт.pdf", "日本語のメモ.txt",
                                        "IMG_4711.jpg", "Übersicht.ods", "emoji-😀.png"};
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += "2031-03-14 10:" + std::to_string(random() % 60) + ":00\tFile\tCreated\t/home/ana/Documents/\t" +
                 names[random() % std::size(names)] + "\t\r\n";
    return bytes;
}

double bestSeconds(const std::function<void()>& run, const std::function<void()>& cleanUp = [] {})
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cleanUp();
    }
    return best;
}

// Runs a tool with its standard output into `output` and expects it to exit with `expected`.
void runTool(const std::vector<std::string>& arguments, const std::string& output, int expected = 0)
{
    posix_spawn_file_actions_t actions;
    if (int e = posix_spawn_file_actions_init(&actions)) failCall("posix_spawn_file_actions_init", e);
    if (int e = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
        failCall("posix_spawn_file_actions_addopen", e);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) failCall(("posix_spawnp " + arguments[0]).c_str(), spawned);
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) failCall("waitpid", errno);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) fail(arguments[0] + " failed");
}

void printRow(const char* what, double megabytes, double ours, const char* tool, double theirs)
{
    std::printf("%-34s %10.0f %10.0f %8.2f  (%s)\n", what, megabytes / ours, megabytes / theirs, theirs / ours, tool);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = argc > 1 ? argv[1] : tmp && *tmp ? tmp : "/tmp";
    const std::filesystem::path binary = folder / "orv-bench-random.bin";
    const std::filesystem::path log = folder / "orv-bench-utf8.log";
    const std::filesystem::path output = folder / "orv-bench-output";
    std::mt19937_64 random64(64);
    makeFile(binary, [&] { return randomBytes(random64); });
    std::mt19937 random(8);
    makeFile(log, [&] { return logLines(random); });
    if (setenv("LC_ALL", "C.UTF-8", 1) != 0) failCall("setenv", errno);
    const auto removeOutput = [&] { std::filesystem::remove(output); };

    // Brings both inputs into the page cache.
    runTool({"cat", binary.string(), log.string()}, "/dev/null");
    const double binaryMB = static_cast<double>(std::filesystem::file_size(binary)) / 1e6;
    const double logMB = static_cast<double>(std::filesystem::file_size(log)) / 1e6;
    std::printf("best of %d runs, MB of input per second\n", kRuns);
    std::printf("%-34s %10s %10s %8s\n", "", "ours", "tool", "ratio");

    auto* base64 = new qdk::base64::Base64();
    const qdk::Bstr binaryName(binary.u16string());
    qdk::Bstr encoded;
    const double encode = bestSeconds([&] {
        if (base64->EncodeFile(binaryName.get(), encoded.put()) != S_OK || !encoded.get()) fail("EncodeFile failed");
    });
    const double coreutilsEncode = bestSeconds([&] { runTool({"base64", binary.string()}, output.string()); }, removeOutput);
    printRow("Base64 EncodeFile", binaryMB, encode, "base64", coreutilsEncode);

    // The same Base64 text for both decoders: one line, which coreutils reads without -i.
    const std::filesystem::path oneLine = folder / "orv-bench-random.b64";
    runTool({"base64", "-w0", binary.string()}, oneLine.string());
    std::u16string oneLineText;
    {
        std::ifstream in(oneLine, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        oneLineText.assign(bytes.begin(), bytes.end());
    }
    qdk::Bstr input(oneLineText);
    oneLineText = {};
    qdk::Bstr outputName(output.u16string());
    const double decode = bestSeconds([&] {
        if (base64->DecodeToFile(input.slot(), outputName.slot()) != S_OK) fail("DecodeToFile failed");
        if (std::filesystem::file_size(output) != std::filesystem::file_size(binary)) fail("DecodeToFile lost bytes");
    }, removeOutput);
    const double coreutilsDecode = bestSeconds([&] { runTool({"base64", "-d", oneLine.string()}, output.string()); }, removeOutput);
    printRow("Base64 DecodeToFile", binaryMB, decode, "base64 -d", coreutilsDecode);
    std::filesystem::remove(oneLine);
    base64->Release();

    auto* txt = new qdk::txtfile::TxtFile();
    const qdk::Bstr logName(log.u16string());
    const double iconv = bestSeconds([&] { runTool({"iconv", "-f", "utf-8", "-t", "utf-16le", log.string()}, "/dev/null"); });
    const double scan = bestSeconds([&] {
        BSTR name = nullptr;
        if (txt->GetEncoding(logName.get(), &name) != S_OK || std::u16string_view(name) != u"UTF-8") fail("GetEncoding");
        SysFreeString(name);
    });
    printRow("TxtFile GetEncoding", logMB, scan, "iconv -f utf-8 -t utf-16le", iconv);
    const qdk::Bstr utf8(u"utf-8");
    const double read = bestSeconds([&] {
        BSTR text = nullptr;
        if (txt->ReadByCharset(logName.get(), utf8.get(), &text) != S_OK || !text) fail("ReadByCharset");
        SysFreeString(text);
    });
    printRow("TxtFile ReadByCharset(\"utf-8\")", logMB, read, "iconv -f utf-8 -t utf-16le", iconv);

    // DeleteLine rewrites a copy; grep -v -F writes the lines without the text into a new file.
    const std::filesystem::path copy = folder / "orv-bench-delete.log";
    const auto freshCopy = [&] {
        std::filesystem::copy_file(log, copy, std::filesystem::copy_options::overwrite_existing);
    };
    freshCopy();
    const qdk::Bstr copyName(copy.u16string());
    const qdk::Bstr absent(u"2031-03-14 10:61:00\tFile\tCreated\t/home/ana/Documents/\treport.txt\t");
    const double deletion = bestSeconds([&] {
        if (txt->DeleteLine(copyName.get(), absent.get(), nullptr, 0) != S_OK) fail("DeleteLine");
    }, freshCopy);
    const double grep = bestSeconds([&] {
        runTool({"grep", "-v", "-F", "10:61:00", copy.string()}, output.string());
    }, removeOutput);
    printRow("TxtFile DeleteLine (with fsync)", logMB, deletion, "grep -v -F > file", grep);
    std::filesystem::remove(copy);
    txt->Release();
    return 0;
}

#include "ProcessSelection.h"

#include "UnicodeCase.h"
#include "Utf8Codec.h"

namespace qdk::apifuns {

namespace {

constexpr std::size_t kCommandLimit = 15;

std::u16string lowered(std::string_view bytes) { return orv::text::toLower(orv::text::decodeBytes(bytes)); }

// The whole name: the program file's, when the kernel's is that name cut short or stands for it.
std::string_view fullName(const ProcessEntry& process)
{
    if (process.command.size() >= kCommandLimit && process.executable.starts_with(process.command)) return process.executable;
    return process.command;
}

}  // namespace

std::vector<pid_t> processesNamed(const std::vector<ProcessEntry>& processes, std::string_view name, uid_t user, pid_t self)
{
    std::vector<pid_t> selected;
    if (name.empty()) return selected;
    const std::u16string wanted = lowered(name);
    for (const ProcessEntry& process : processes) {
        if (process.pid == 1 || process.pid == self || process.user != user) continue;
        if (lowered(fullName(process)) == wanted) selected.push_back(process.pid);
    }
    return selected;
}

}  // namespace qdk::apifuns

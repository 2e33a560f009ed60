/*
 * Keeps a process-wide, mutex-guarded map from counting integer handles to dlopen'd modules.
 * Strings are looked up by id in a module's resource table, which is found with dlsym. load hands
 * out handles, string reads through them, and unload closes and forgets them.
 */
#include "LoadedModules.h"

#include <qdk_orv/string_resources.h>

#include <map>
#include <mutex>

#include <dlfcn.h>

namespace qdk::apifuns {

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::int32_t, void*> modules;
    std::int32_t lastHandle = 0;
};

Table& table()
{
    static Table instance;
    return instance;
}

}  // namespace

std::int32_t LoadedModules::load(const std::string& file)
{
    // An embedded NUL would make dlopen see a shorter name than the one given.
    if (file.empty() || file.find('\0') != std::string::npos) return 0;
    void* module = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) return 0;
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    // Handles count up and are not given twice, so a stale handle never names another module.
    if (t.lastHandle == INT32_MAX) {
        ::dlclose(module);
        return 0;
    }
    // The first handle is 1, so 0 stays free to mean failure.
    t.modules.emplace(++t.lastHandle, module);
    return t.lastHandle;
}

std::optional<std::string> LoadedModules::string(std::int32_t handle, std::int32_t id)
{
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    const auto found = t.modules.find(handle);
    if (found == t.modules.end()) return std::nullopt;
    const auto* entries = static_cast<const QdkStringResource*>(::dlsym(found->second, QDK_STRING_RESOURCES_SYMBOL));
    if (!entries) return std::nullopt;
    // The table ends at the first entry whose text is null; the first entry with a matching id
    // wins.
    for (; entries->text; ++entries)
        if (entries->id == id) return std::string(entries->text);
    return std::nullopt;
}

bool LoadedModules::unload(std::int32_t handle)
{
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    const auto found = t.modules.find(handle);
    if (found == t.modules.end()) return false;
    ::dlclose(found->second);
    t.modules.erase(found);
    return true;
}

}  // namespace qdk::apifuns

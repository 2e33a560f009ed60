#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qdk::apifuns {

// The modules that LoadDLL has opened in this process, under small handles of their own (never a
// pointer cut to 32 bits). Safe to use from several threads.
class LoadedModules {
public:
    // dlopen(3) of the file; 0 when it cannot be loaded. Each handle stays valid until unload().
    static std::int32_t load(const std::string& file);
    // The module's string resource (string_resources.h); nothing when the handle is not loaded or
    // the module has no such string.
    static std::optional<std::string> string(std::int32_t handle, std::int32_t id);
    // False when the handle is not loaded.
    static bool unload(std::int32_t handle);
};

}  // namespace qdk::apifuns

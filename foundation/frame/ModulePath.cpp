#include "ModulePath.h"

#include <climits>
#include <cstdlib>

#include <dlfcn.h>

namespace qdk::frame {

std::string ownModulePath()
{
    Dl_info info;
    if (!::dladdr(reinterpret_cast<void*>(&ownModulePath), &info) || !info.dli_fname) return {};
    char path[PATH_MAX];
    if (!::realpath(info.dli_fname, path)) return {};
    return path;
}

}  // namespace qdk::frame

#include "Platform/LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstring>
#include <mutex>

namespace NV::Platform
{
namespace
{
struct Walk
{
    std::vector<std::string> paths;
    unsigned long long adds = 0;
};

int Visit(dl_phdr_info* info, std::size_t size, void* data)
{
    Walk& walk = *static_cast<Walk*>(data);
    // The count of loads the process made so far is there since glibc 2.4; the size says so.
    if (size >= offsetof(dl_phdr_info, dlpi_adds) + sizeof info->dlpi_adds)
        walk.adds = info->dlpi_adds;
    if (info->dlpi_name != nullptr && std::strchr(info->dlpi_name, '/') != nullptr)
        walk.paths.emplace_back(info->dlpi_name);
    return 0;
}

Walk WalkLibraries()
{
    Walk walk;
    dl_iterate_phdr(Visit, &walk);
    return walk;
}
} // namespace

std::vector<std::string> LoadedLibraries()
{
    return WalkLibraries().paths;
}

void KeepLoadedLibraries()
{
    static std::mutex guard;
    static unsigned long long keptUpTo = 0;
    const std::lock_guard<std::mutex> lock(guard);
    // Opened again outside the walk, which holds the loader's list while it runs. Opening a
    // loaded library with these flags only marks it to stay; the reference it takes is never
    // given back.
    const Walk walk = WalkLibraries();
    if (walk.adds != 0 && walk.adds == keptUpTo)
        return;
    for (const std::string& path : walk.paths)
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    keptUpTo = walk.adds;
}
} // namespace NV::Platform

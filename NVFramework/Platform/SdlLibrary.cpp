/*
 * Loads the SDL 2 shared library once, on the first call to Sdl(), and fills a table of function
 * pointers from it. A missing library or symbol ends the process.
 */
#include "Platform/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace NV::Platform
{
namespace
{
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

struct Loader
{
    std::once_flag once;
    SdlFunctions functions;
};

Loader& TheLoader()
{
    static Loader loader;
    return loader;
}

[[noreturn]] void EndWithoutLibrary(const char* reason)
{
    std::fprintf(stderr, "%s\n", reason != nullptr ? reason : kLibraryName);
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, so nothing else runs after the message.
    std::_Exit(127);
}

void Load(SdlFunctions& functions)
{
    void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        EndWithoutLibrary(dlerror());
#define NV_SDL_LOOKUP(name)                                                                                  \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name));                      \
    if (functions.name == nullptr)                                                                           \
        EndWithoutLibrary(dlerror());
    // Each name that the list macro passes is looked up in turn.
    NV_SDL_FUNCTIONS(NV_SDL_LOOKUP)
    NV_SDL_LOOKUP(SDL_GetWindowWMInfo)
#undef NV_SDL_LOOKUP
}
} // namespace

const SdlFunctions& Sdl()
{
    Loader& loader = TheLoader();
    // call_once makes concurrent first callers wait for a single load.
    std::call_once(loader.once, [&loader] { Load(loader.functions); });
    return loader.functions;
}
} // namespace NV::Platform

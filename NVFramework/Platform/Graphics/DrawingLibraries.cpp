/*
 * Loads the four drawing libraries on the first call of Load() and fills the one function table
 * that Drawing() hands out. std::call_once lets exactly one thread do the loading, and any other
 * caller waits until it has finished. Each name in the header's lists is looked up with dlsym in
 * that list's own library handle. A library that fails to open, or a name that is not found,
 * prints a message and ends the process with status 127, so a table that has been handed out has
 * every member set.
 */
#include "Platform/Graphics/DrawingLibraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace NV::Platform
{
namespace DrawingLibrariesDetail
{
// Stays false until every member of gFunctions is filled; Drawing() reads it to skip Load().
std::atomic<bool> gLoaded{false};
DrawingFunctions gFunctions;

namespace
{
// dlerror() can return null, and then the library or function name is printed instead; std::_Exit
// ends the process without running static destructors or atexit handlers.
[[noreturn]] void EndWithoutLibrary(const char* reason, const char* library)
{
    std::fprintf(stderr, "%s\n", reason != nullptr ? reason : library);
    std::fflush(stderr);
    std::_Exit(127);
}

void* Open(const char* name)
{
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so each lookup below goes
    // through its own handle.
    void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        EndWithoutLibrary(dlerror(), name);
    return library;
}

void LoadAll(DrawingFunctions& functions)
{
    // Cairo brings the other three along; each is then looked up in its own library.
    void* cairo = Open("libcairo.so.2");
    void* pixman = Open("libpixman-1.so.0");
    void* freetype = Open("libfreetype.so.6");
    void* fontconfig = Open("libfontconfig.so.1");
    void* library = nullptr;
// The list macros call this once per name, with `library` set just before each list to that list's
// handle.
#define NV_DRAWING_LOOKUP(name)                                                                              \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name));                      \
    if (functions.name == nullptr)                                                                           \
        EndWithoutLibrary(dlerror(), #name);
    library = cairo;
    NV_CAIRO_FUNCTIONS(NV_DRAWING_LOOKUP)
    library = pixman;
    NV_PIXMAN_FUNCTIONS(NV_DRAWING_LOOKUP)
    library = freetype;
    NV_FREETYPE_FUNCTIONS(NV_DRAWING_LOOKUP)
    library = fontconfig;
    NV_FONTCONFIG_FUNCTIONS(NV_DRAWING_LOOKUP)
#undef NV_DRAWING_LOOKUP
}
} // namespace

const DrawingFunctions& Load()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       LoadAll(gFunctions);
                       // The release store pairs with the acquire load in Drawing(), so a thread
                       // that sees true also sees every pointer stored by LoadAll.
                       gLoaded.store(true, std::memory_order_release);
                   });
    return gFunctions;
}
} // namespace DrawingLibrariesDetail
} // namespace NV::Platform

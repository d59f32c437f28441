#pragma once
// Include in exactly one source file of each test program that makes GL contexts. Mesa keeps
// allocations of its driver (the loaded llvmpipe, its shader cache and the EGL display, which
// lives for the process) that the leak checker reports at exit; none is ours to free. SDL, which
// hosts some of the contexts, keeps a buffer of libdbus for the process the same way.
#include "tests/support/SanitizerBuild.h"

#if defined(NV_TEST_ADDRESS_SANITIZER)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa.so\nleak:libgallium\nleak:swrast_dri.so\nleak:libLLVM\nleak:libglapi.so\n"
           "leak:libGLX_mesa.so\nleak:libGLdispatch.so\nleak:libdbus-1.so\n";
}

namespace
{
// SDL's offscreen video loads EGL for its first GL window and unloads it with the last one, and
// Mesa's driver goes with it: what the driver kept then lies in an unloaded module, which the
// leak report cannot name and so cannot suppress. Holding EGL for the whole program keeps the
// driver loaded and its name on those allocations.
[[maybe_unused]] void* const gHeldEgl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NODELETE);
} // namespace
#endif

#pragma once
// Include in exactly one source file of each test program that makes GL contexts. Mesa keeps
// allocations of its driver (the loaded llvmpipe, its shader cache and the EGL display, which
// lives for the process) that the leak checker reports at exit; none is ours to free. SDL, which
// hosts some of the contexts, keeps a buffer of libdbus for the process the same way. The
// framework keeps the driver loaded for the run once it made a context (Platform/LoadedLibraries.h),
// so that what the driver kept stays in a module the report can name.
#include "tests/support/SanitizerBuild.h"

#if defined(NV_TEST_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa.so\nleak:libgallium\nleak:_dri.so\nleak:libLLVM\nleak:libglapi.so\n"
           "leak:libGLX_mesa.so\nleak:libGLdispatch.so\nleak:libdbus-1.so\n";
}
#endif

#pragma once
// Include in exactly one source file of each program that opens windows on an X display (the
// editor's demonstration host, and the test programs that show windows). SDL talks to the
// session bus there, and libdbus keeps a buffer for the process that the leak checker reports at
// exit; GTK, started by the file chooser, keeps its type system, settings and fontconfig's
// configuration for the process the same way. None of it is ours to free. Only a build with the
// address sanitizer (g++ says so with __SANITIZE_ADDRESS__, clang only through __has_feature)
// reads the list.
#if defined(__SANITIZE_ADDRESS__)
#define NV_DISPLAY_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NV_DISPLAY_SUPPRESSIONS 1
#endif
#endif

#if defined(NV_DISPLAY_SUPPRESSIONS)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n";
}
#endif

#pragma once
// Include in exactly one source file of each test program that opens windows on an X display.
// SDL talks to the session bus there, and libdbus keeps a buffer for the process that the leak
// checker reports at exit; it is not ours to free.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

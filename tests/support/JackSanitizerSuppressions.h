#pragma once
// Include in exactly one source file of each test program that talks to JACK through RtMidi.
// libjack's lock-free ring buffers look like races to ThreadSanitizer (the library is not
// instrumented), and RtMidi keeps the ring buffers of a JACK output whose server was not
// running; neither is ours to mend.
#include "tests/support/SanitizerBuild.h"

#if defined(NV_TEST_THREAD_SANITIZER)
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libjack.so\nrace:librtmidi.so\n";
}
#endif
#if defined(NV_TEST_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:jack_ringbuffer_create\n";
}
#endif

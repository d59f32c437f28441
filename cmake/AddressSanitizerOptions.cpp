// The options every program of the asan flavour starts its sanitizer runtime with (cmake/NVFlavour.cmake
// links this into each of them); ASAN_OPTIONS still overrides any of them.
//
// intercept_tls_get_addr=0. With it on, the runtime of clang 16 notes where each thread's block of
// a loaded library's thread-local variables lies, for the leak check to scan at exit, and guesses
// the block's extent from the layouts of glibc before 2.25: a block 16 bytes into a page is taken
// for one behind a header of glibc 2.19-2.24, and the two words in front of it are read as its
// start and size. Since 2.25 glibc takes these blocks from malloc, and in front of them lies the
// allocator's own header; one in every 128 or 256 of the smallest blocks starts at that place,
// wherever the heap's history puts it. The check then scans a range that is not mapped and its
// tracer dies ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error") after a
// run that passed. GL's software driver meets it: the first shader it compiles on the drawing
// thread makes that thread's block of its compiler library, and how many rasterizer threads the
// driver started (one a core) decides what was allocated before, and so where the block lands.
// Without the interception the check still counts these blocks and what they point to as live:
// the dynamic linker allocates them, and the check takes the linker's allocations for reachable
// (use_ld_allocations, on by default). The leak-check test DynamicTlsPlacement puts a block there.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

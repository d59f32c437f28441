// Puts the main thread's block of a loaded library's thread-local variable 16 bytes into a page, where
// the sanitizer runtime of clang 16 would take it for a block of an older glibc and read the heap's
// own header in front of it as the block's start and size (cmake/AddressSanitizerOptions.cpp), then
// ends. Its test passes when the leak check at exit finishes and finds nothing. The block is placed
// through the allocator's reuse: with no quarantine, as the test runs it, a freed block is the next
// one of its size handed out, and the dynamic linker takes the thread's block from malloc.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr std::uintptr_t kPageSize = 4096;
constexpr std::uintptr_t kPlaceInPage = 16;
// One block of this size in 128 starts at the place; many more tries than that end the search when
// the allocator lays its blocks out otherwise.
constexpr int kMostTries = 100000;

bool AtThePlace(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) % kPageSize == kPlaceInPage;
}
} // namespace

int main()
{
    void* module = dlopen(DYNAMIC_TLS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf(stderr, "DynamicTlsPlacement: %s\n", dlerror());
        return 2;
    }
    const auto word = reinterpret_cast<std::uint64_t* (*)()>(dlsym(module, "DynamicTlsWord"));
    if (word == nullptr)
    {
        std::fprintf(stderr, "DynamicTlsPlacement: no DynamicTlsWord in the module\n");
        return 2;
    }

    // Blocks of the variable's size until one sits at the place; the others are held meanwhile,
    // so that the one given back is the first free block of its size.
    std::vector<void*> held;
    held.reserve(kMostTries);
    void* placed = nullptr;
    while (placed == nullptr && static_cast<int>(held.size()) < kMostTries)
    {
        void* block = std::malloc(sizeof(std::uint64_t));
        if (AtThePlace(block))
            placed = block;
        else
            held.push_back(block);
    }
    std::free(placed);
    // The thread's first use of the variable: the dynamic linker allocates its block now.
    std::uint64_t* variable = word();
    *variable = 1;
    for (void* block : held)
        std::free(block);
    if (!AtThePlace(variable))
    {
        std::fprintf(stderr, "DynamicTlsPlacement: the block went to %p, not %zu bytes into a page\n",
                     static_cast<void*>(variable), static_cast<std::size_t>(kPlaceInPage));
        return 3;
    }
    std::printf("DynamicTlsPlacement: the thread's block is at %p\n", static_cast<void*>(variable));
    return 0;
}

/*
 * Replaces the global operator new and delete forms of default alignment so that one thread can be
 * made to fail its nth allocation. FailingAllocation's constructor arms the thread-local counter,
 * FailingAllocate counts it down and raises at zero, and the destructor disarms it, while a flag
 * records that the failure was reached. Under ThreadSanitizer the replacement is compiled out and
 * IsAvailable reports false.
 */
#include "tests/Settings/FailingAllocation.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang reports ThreadSanitizer through __has_feature.
#define NV_NO_ALLOCATION_FAILURES 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
// GCC reports it through this macro instead.
#define NV_NO_ALLOCATION_FAILURES 1
#endif

namespace
{
// Allocations left until the failing one; 0 when none is to fail.
thread_local std::size_t tAllocationsLeft = 0;
// Stays set after the counter has run out, so Failed can still report the failure.
thread_local bool tAllocationFailed = false;

#ifndef NV_NO_ALLOCATION_FAILURES
void* FailingAllocate(std::size_t size)
{
    // Counts only while armed. With nth 3 the counter goes 3→2 and 2→1 and both calls allocate,
    // then 1→0 throws. It is left at 0, so exactly one allocation fails.
    if (tAllocationsLeft != 0 && --tAllocationsLeft == 0)
    {
        tAllocationFailed = true;
        throw std::bad_alloc();
    }
    // Asking malloc for at least one byte keeps new of size zero returning a distinct block rather
    // than null.
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

// The nothrow forms must report failure as null, and that includes the counted failure.
void* FailingAllocateOrNull(std::size_t size) noexcept
{
    try
    {
        return FailingAllocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
#endif
} // namespace

#ifndef NV_NO_ALLOCATION_FAILURES
// Every form that allocates with the default alignment goes through Allocate and is freed with
// free, so that the checkers see matching pairs. Over-aligned forms stay the library's own.
void* operator new(std::size_t size)
{
    return FailingAllocate(size);
}
void* operator new[](std::size_t size)
{
    return FailingAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return FailingAllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return FailingAllocateOrNull(size);
}
// Every replaced new takes its block from malloc, so each delete form, sized or nothrow, frees it
// the same way.
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
#endif

namespace TestSupport
{
FailingAllocation::FailingAllocation(std::size_t nth)
{
    // Clears a failure left by an earlier object before arming; nth 0 arms nothing.
    tAllocationFailed = false;
    tAllocationsLeft = nth;
}

FailingAllocation::~FailingAllocation()
{
    // Disarms, so a failure that was not reached while the object lived cannot strike later
    // allocations.
    tAllocationsLeft = 0;
}

bool FailingAllocation::Failed() const
{
    return tAllocationFailed;
}

bool FailingAllocation::IsAvailable()
{
#ifdef NV_NO_ALLOCATION_FAILURES
    return false;
#else
    return true;
#endif
}
} // namespace TestSupport

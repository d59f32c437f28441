#pragma once
// IAllocator: where the framework's buffers get their memory. Every buffer template names its
// allocator function at compile time; all of them use the system allocator (SystemAllocator.h).
#include <cstddef>

namespace NV
{
class IAllocator
{
public:
    // A new, uninitialised block of the given size.
    virtual void* Allocate(std::size_t bytes) = 0;
    // A new block of count elements of elementSize bytes, all zero.
    virtual void* AllocateZeroed(std::size_t count, std::size_t elementSize) = 0;
    // The block resized, possibly moved, contents kept up to the smaller size. A size of 0
    // releases the block and yields null.
    virtual void* Reallocate(void* block, std::size_t bytes) = 0;
    virtual void Free(void* block) = 0;

protected:
    constexpr IAllocator() = default;
    ~IAllocator() = default;
};

// The allocator function type that buffer templates take as their last parameter.
using AllocatorFunction = IAllocator& (*)();
} // namespace NV

#include "Utilities/Storage/SystemAllocator.h"

#include <cstdlib>

namespace NV
{
namespace
{
constinit SystemAllocator gSystemAllocator;
}

void* SystemAllocator::Allocate(std::size_t bytes)
{
    return std::malloc(bytes);
}

void* SystemAllocator::AllocateZeroed(std::size_t count, std::size_t elementSize)
{
    return std::calloc(count, elementSize);
}

void* SystemAllocator::Reallocate(void* block, std::size_t bytes)
{
    // realloc with size 0 is not portable (it may return a fresh minimal block); the buffers rely
    // on a release here, so do it explicitly.
    if (bytes == 0)
    {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, bytes);
}

void SystemAllocator::Free(void* block)
{
    std::free(block);
}

IAllocator& GetSystemAllocator()
{
    return gSystemAllocator;
}
} // namespace NV

#pragma once
// SystemAllocator: the process-wide allocator over the run-time library's heap. It keeps no
// state; its one instance is a constant-initialised static, usable before and after main.
#include "Utilities/Storage/IAllocator.h"

namespace NV
{
class SystemAllocator final : public IAllocator
{
public:
    constexpr SystemAllocator() = default;

    void* Allocate(std::size_t bytes) override;
    void* AllocateZeroed(std::size_t count, std::size_t elementSize) override;
    void* Reallocate(void* block, std::size_t bytes) override;
    void Free(void* block) override;
};

// The one system allocator.
IAllocator& GetSystemAllocator();
} // namespace NV

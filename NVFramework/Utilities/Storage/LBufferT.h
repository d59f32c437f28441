#pragma once
// LBufferT: a BufferT that is itself a counted object (seen as LIBuffer). The strings keep their
// text in LBufferT<1,128>; exact-size byte blocks use LBufferT<1,0>. Always created on the heap
// (Create) and destroyed by its last Release.
#include "Utilities/Storage/BufferT.h"
#include "Utilities/Storage/LIBuffer.h"

#include <algorithm>
#include <cstring>

namespace NV
{
template <std::uint32_t G, std::uint32_t S, std::uint32_t A = 8, class TPtr = char*,
          AllocatorFunction Alloc = GetSystemAllocator>
class LBufferT : public BufferT<G, S, A, TPtr, Alloc>, public LIBuffer
{
    using Buffer = BufferT<G, S, A, TPtr, Alloc>;

public:
    // Creates a counted buffer; out takes its first reference.
    static void Create(ConstRCPtr<LIBuffer>& out, std::uint32_t size = 0, std::uint32_t capacity = 0,
                       bool zeroFill = false)
    {
        out = ConstRCPtr<LIBuffer>(new LBufferT(size, capacity, zeroFill));
    }

    ConstRCPtr<LIBuffer> Clone(std::uint32_t newSize, std::uint32_t offset) const override
    {
        ConstRCPtr<LIBuffer> copy(new LBufferT(newSize, 0, true));
        const std::uint32_t size = this->GetSize();
        if (offset < size)
        {
            const std::uint32_t bytes = std::min(newSize, size - offset);
            if (bytes != 0)
                std::memcpy(copy->GetData(), static_cast<const char*>(this->GetData()) + offset, bytes);
        }
        return copy;
    }

    RCPtr<LRefCountedObject> CreateCopy() const override
    {
        const std::uint32_t size = this->GetSize();
        auto* copy = new LBufferT(size, 0, true);
        RCPtr<LRefCountedObject> held(copy);
        if (size != 0)
            std::memcpy(copy->GetData(), this->GetData(), size);
        return held;
    }

    LBufferT(const LBufferT&) = delete;
    LBufferT& operator=(const LBufferT&) = delete;
    ~LBufferT() override = default;

    // The IBuffer operations come from the buffer; these resolve the two inherited paths.
    using Buffer::Fill;
    using Buffer::Fill16;
    using Buffer::GetCapacity;
    using Buffer::GetData;
    using Buffer::GetSize;
    using Buffer::SetSize;
    using Buffer::SetSizeExact;

protected:
    LBufferT(std::uint32_t size, std::uint32_t capacity, bool zeroFill) : Buffer(size, capacity, zeroFill) {}
};
} // namespace NV

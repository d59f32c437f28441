#pragma once
// BufferT: the framework's one storage primitive, a byte block with an explicit size and a
// capacity policy fixed by two compile-time numbers:
//   G  the granule: every capacity that SetSize or SetSizeExact chooses is the size rounded up
//      to a multiple of G, R(n). Growth is never geometric.
//   S  the slack: SetSize keeps the block while the spare room (capacity - size) stays within
//      the keep limit L = max(S, G - 1), and reallocates to R(size) once it passes it.
// A is carried for the instances' sake and affects nothing; TPtr is the element pointer type
// (the strings use char*, the pointer arrays T*); Alloc names the allocator.
// Strings, arrays, pointer arrays and pool lists are built on it.
#include "ObjectBase/Exception.h"
#include "Utilities/Storage/IBuffer.h"
#include "Utilities/Storage/SystemAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace NV
{
template <std::uint32_t G, std::uint32_t S, std::uint32_t A = 8, class TPtr = char*,
          AllocatorFunction Alloc = GetSystemAllocator>
class BufferT : public virtual IBuffer
{
    static_assert(G > 0, "the granule is at least one byte");
    static_assert(std::is_pointer_v<TPtr>, "the element type is a pointer");

public:
    static constexpr std::uint32_t kGranule = G;
    static constexpr std::uint32_t kSlack = S;
    static constexpr std::uint32_t kKeepLimit = std::max(S, G - 1);

    // A capacity above size + L is given back at once; one within the limit stands.
    explicit BufferT(std::uint32_t size = 0, std::uint32_t capacity = 0, bool zeroFill = false)
    {
        if (capacity > size)
        {
            mBlock = AllocateOrThrow(capacity);
            mCapacity = capacity;
            mData = static_cast<TPtr>(mBlock);
        }
        SetSize(size);
        if (zeroFill && mSize != 0)
            std::memset(mBlock, 0, mSize);
    }

    // A copy holds the same bytes in a block of exactly R(size).
    BufferT(const BufferT& other) : IBuffer()
    {
        SetSizeExact(other.mSize);
        if (mSize != 0)
            std::memcpy(mBlock, other.mBlock, mSize);
    }

    BufferT& operator=(const BufferT& other)
    {
        if (this != &other)
        {
            SetSizeExact(other.mSize);
            if (mSize != 0)
                std::memcpy(mBlock, other.mBlock, mSize);
        }
        return *this;
    }

    virtual ~BufferT() { Release(); }

    std::uint32_t GetSize() const override { return mSize; }
    std::uint32_t GetCapacity() const override { return mCapacity; }
    void* GetData() const override { return mBlock; }
    // The block as the element pointer type.
    TPtr Data() const { return mData; }

    std::uint32_t SetSizeExact(std::uint32_t n) override
    {
        if (n == 0)
        {
            Release();
            return 0;
        }
        const std::uint32_t c = RoundUp(n);
        if (c != mCapacity)
        {
            // The old contents do not matter, so free first rather than copy.
            Release();
            mBlock = AllocateOrThrow(c);
            mCapacity = c;
            mData = static_cast<TPtr>(mBlock);
        }
        mSize = n;
        return n;
    }

    std::uint32_t SetSize(std::uint32_t n) override
    {
        if (mCapacity == 0)
            return SetSizeExact(n);
        if (mCapacity < n || mCapacity - n > kKeepLimit)
        {
            const std::uint32_t c = RoundUp(n);
            void* block = GetAllocator().Reallocate(mBlock, c);
            if (block == nullptr && c != 0)
                ThrowBadAlloc("bad allocation"); // the old block is still ours and unchanged
            mBlock = block;
            mCapacity = c;
            mData = static_cast<TPtr>(mBlock);
        }
        mSize = n;
        return n;
    }

    NVRESULT Fill(std::uint8_t value, std::uint32_t offset, std::int32_t length) override
    {
        return FillRange(mBlock, mSize, value, offset, length);
    }

    NVRESULT Fill16(std::uint16_t value, std::uint32_t offset, std::int32_t count) override
    {
        return Fill16Range(mBlock, mSize, value, offset, count);
    }

protected:
    // Fill and Fill16 over any block of size bytes; a form that keeps its bytes elsewhere for a
    // while (ArrayBufferM) fills them with the same rules.
    static NVRESULT FillRange(void* data, std::uint32_t size, std::uint8_t value, std::uint32_t offset,
                              std::int32_t length)
    {
        const std::uint64_t s = size;
        std::uint64_t bytes;
        if (length < 0)
        {
            if (offset > s)
                return E_INVALIDARG;
            bytes = s - offset;
        }
        else
        {
            bytes = static_cast<std::uint64_t>(length);
            if (offset + bytes > s)
                return E_INVALIDARG;
        }
        if (bytes != 0)
            std::memset(static_cast<char*>(data) + offset, value, bytes);
        return S_OK;
    }

    static NVRESULT Fill16Range(void* data, std::uint32_t size, std::uint16_t value, std::uint32_t offset,
                                std::int32_t count)
    {
        const std::uint64_t s = size;
        std::uint64_t units;
        if (count < 0)
        {
            if (offset > s)
                return E_INVALIDARG;
            units = (s - offset) / 2;
        }
        else
        {
            units = static_cast<std::uint64_t>(count);
            if (offset + 2 * units > s)
                return E_INVALIDARG;
        }
        // The offset need not be even, so write unit by unit without assuming alignment.
        for (std::uint64_t i = 0; i < units; ++i)
            std::memcpy(static_cast<char*>(data) + offset + 2 * i, &value, 2);
        return S_OK;
    }

    static IAllocator& GetAllocator() { return Alloc(); }

    // R(n). A size whose rounding does not fit the 32-bit capacity cannot be allocated.
    static std::uint32_t RoundUp(std::uint32_t n)
    {
        const std::uint64_t c = (static_cast<std::uint64_t>(n) + G - 1) / G * G;
        if (c > UINT32_MAX)
            ThrowBadAlloc("bad allocation");
        return static_cast<std::uint32_t>(c);
    }

    static void* AllocateOrThrow(std::uint32_t bytes)
    {
        void* block = GetAllocator().Allocate(bytes);
        if (block == nullptr)
            ThrowBadAlloc("bad allocation");
        return block;
    }

    void Release()
    {
        if (mBlock != nullptr)
            GetAllocator().Free(mBlock);
        mBlock = nullptr;
        mData = nullptr;
        mSize = 0;
        mCapacity = 0;
    }

private:
    TPtr mData = nullptr;
    std::uint32_t mSize = 0;
    void* mBlock = nullptr;
    std::uint32_t mCapacity = 0;
};
} // namespace NV

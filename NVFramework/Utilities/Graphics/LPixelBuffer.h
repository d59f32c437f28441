#pragma once
// LPixelBuffer<T>: a counted block of 32-bit pixels of its own: a width, a height, a stride and a
// counted byte buffer of stride x height bytes. Made and writeable bitmaps keep their pixels in
// one, and their drawing-layer image works on that memory directly.
//
// A pixel's address is the buffer's start plus y x stride + 4 x x; an address whose pixel would
// not lie wholly inside the buffer (or that a negative coordinate would put before it) is null.
#include "ObjectBase/Exception.h"
#include "ObjectBase/RCPtr.h"
#include "Utilities/Graphics/IPixelBuffer.h"
#include "Utilities/Storage/LBufferT.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace NV
{
template <class T>
class LPixelBuffer : public IPixelBuffer<T>, public virtual LRefCountedObject
{
public:
    // With a source: stride x height bytes copied from it. Without: a stride of 0 becomes
    // 4 x width rounded up to a multiple of 16 (rows aligned to 16 bytes), and the bytes are
    // zero. A negative width, height or stride counts as 0. A block beyond the buffers' 32-bit
    // size raises "Bad Alloc".
    LPixelBuffer(T width, T height, T stride, const void* source)
        : mWidth(NotNegative(width)), mHeight(NotNegative(height)), mStride(NotNegative(stride))
    {
        if (!source && mStride == 0)
        {
            const std::int64_t aligned = (4 * static_cast<std::int64_t>(mWidth) + 15) & ~std::int64_t{15};
            if (aligned > std::numeric_limits<T>::max())
                ThrowBadAlloc("bad allocation");
            mStride = static_cast<T>(aligned);
        }
        const std::uint64_t size = static_cast<std::uint64_t>(mStride) * static_cast<std::uint64_t>(mHeight);
        if (size > std::numeric_limits<std::uint32_t>::max())
            ThrowBadAlloc("bad allocation");
        LBufferT<1, 0>::Create(mBuffer, static_cast<std::uint32_t>(size), 0, source == nullptr);
        if (source && size != 0)
            std::memcpy(mBuffer->GetData(), source, static_cast<std::size_t>(size));
    }

    T GetWidth() const override { return mWidth; }
    T GetHeight() const override { return mHeight; }
    T GetStride() const override { return mStride; }
    const std::uint8_t* GetPixel(T x, T y) const override { return Address(x, y); }
    std::uint8_t* GetPixel(T x, T y) override { return Address(x, y); }

    // The whole block, for handing to the drawing layer.
    std::uint8_t* GetData() const { return static_cast<std::uint8_t*>(mBuffer->GetData()); }
    std::uint32_t GetSize() const { return mBuffer->GetSize(); }

private:
    static T NotNegative(T value) { return value < 0 ? T(0) : value; }

    std::uint8_t* Address(T x, T y) const
    {
        if (x < 0 || y < 0)
            return nullptr;
        const std::uint64_t offset = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(mStride) +
                                     4 * static_cast<std::uint64_t>(x);
        if (offset + 4 > mBuffer->GetSize())
            return nullptr;
        return GetData() + offset;
    }

    T mWidth;
    T mHeight;
    T mStride;
    ConstRCPtr<LIBuffer> mBuffer;
};
// The 8-bit form: one byte per pixel (a glyph's coverage, a glyph atlas), coordinates as ints.
// A pixel's address is the buffer's start plus x + y x stride; null when that byte lies outside
// the buffer or a coordinate is negative. A stride of 0 becomes the width rounded up to a
// multiple of 16.
template <>
class LPixelBuffer<unsigned char> : public IPixelBuffer<std::int32_t>, public virtual LRefCountedObject
{
public:
    LPixelBuffer(std::int32_t width, std::int32_t height, std::int32_t stride = 0,
                 const void* source = nullptr)
        : mWidth(width < 0 ? 0 : width), mHeight(height < 0 ? 0 : height), mStride(stride < 0 ? 0 : stride)
    {
        if (mStride == 0)
        {
            const std::int64_t aligned = (static_cast<std::int64_t>(mWidth) + 15) & ~std::int64_t{15};
            if (aligned > std::numeric_limits<std::int32_t>::max())
                ThrowBadAlloc("bad allocation");
            mStride = static_cast<std::int32_t>(aligned);
        }
        Allocate(source);
    }

    std::int32_t GetWidth() const override { return mWidth; }
    std::int32_t GetHeight() const override { return mHeight; }
    std::int32_t GetStride() const override { return mStride; }
    const std::uint8_t* GetPixel(std::int32_t x, std::int32_t y) const override { return Address(x, y); }
    std::uint8_t* GetPixel(std::int32_t x, std::int32_t y) override { return Address(x, y); }
    std::uint8_t* GetData() const { return static_cast<std::uint8_t*>(mBuffer->GetData()); }
    std::uint32_t GetSize() const { return mBuffer->GetSize(); }

    // Grows or shrinks to height rows of the same stride; kept rows keep their bytes, new rows
    // are 0.
    void Resize(std::int32_t height)
    {
        const ConstRCPtr<LIBuffer> old = mBuffer;
        const std::uint32_t oldSize = old ? old->GetSize() : 0;
        mHeight = height < 0 ? 0 : height;
        Allocate(nullptr);
        const std::uint32_t keep = oldSize < GetSize() ? oldSize : GetSize();
        if (keep != 0)
            std::memcpy(GetData(), old->GetData(), keep);
    }

private:
    void Allocate(const void* source)
    {
        const std::uint64_t size = static_cast<std::uint64_t>(mStride) * static_cast<std::uint64_t>(mHeight);
        if (size > std::numeric_limits<std::uint32_t>::max())
            ThrowBadAlloc("bad allocation");
        LBufferT<1, 0>::Create(mBuffer, static_cast<std::uint32_t>(size), 0, source == nullptr);
        if (source && size != 0)
            std::memcpy(mBuffer->GetData(), source, static_cast<std::size_t>(size));
    }
    std::uint8_t* Address(std::int32_t x, std::int32_t y) const
    {
        if (x < 0 || y < 0)
            return nullptr;
        const std::uint64_t offset = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(mStride) + x;
        if (offset + 1 > mBuffer->GetSize())
            return nullptr;
        return GetData() + offset;
    }

    std::int32_t mWidth;
    std::int32_t mHeight;
    std::int32_t mStride;
    ConstRCPtr<LIBuffer> mBuffer;
};
} // namespace NV

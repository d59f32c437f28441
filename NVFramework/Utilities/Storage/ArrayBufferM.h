#pragma once
// ArrayBufferM: an ArrayBuffer with room for M elements inside the object, so short lists (MIDI
// messages of up to four bytes) stay off the heap. While the count is at most M the elements
// live inline and the buffer is empty; above M they live in the buffer and the inline count is 0.
// The typed GetData follows the elements; the untyped buffer view (IBuffer) is the heap block only.
#include "Utilities/Storage/ArrayBuffer.h"

#include <cstring>

namespace NV
{
template <class T, std::uint32_t M, std::uint32_t N1 = 1, std::uint32_t N2 = 0, std::uint32_t N3 = 1,
          std::uint32_t N4 = 8, AllocatorFunction Alloc = GetSystemAllocator>
class ArrayBufferM : public ArrayBuffer<T, N1, N2, N3, N4, Alloc>
{
    using Base = ArrayBuffer<T, N1, N2, N3, N4, Alloc>;
    static_assert(M > 0, "room for at least one element");

public:
    using IArray<T>::GetData;

    ArrayBufferM() = default;
    explicit ArrayBufferM(const IConstIterable<T>& other) { this->AppendAll(other); }

    std::uint32_t GetCount() const override { return mInlineCount != 0 ? mInlineCount : Base::GetCount(); }

    T* GetData() override { return GetCount() <= M ? mInline : Base::GetData(); }

    NVRESULT Resize(std::uint32_t n) override
    {
        const std::uint32_t count = GetCount();
        if (count <= M)
        {
            if (n <= M)
            {
                mInlineCount = n;
                return static_cast<NVRESULT>(n);
            }
            if (n > Base::kMaxCountBySize)
                return E_OUTOFMEMORY;
            this->SetSizeExact(n * Base::kElementSize);
            std::memcpy(this->Data(), mInline, std::size_t{count} * Base::kElementSize);
            mInlineCount = 0;
            return static_cast<NVRESULT>(n);
        }
        if (n > M)
            return Base::Resize(n);
        std::memcpy(mInline, this->Data(), std::size_t{n} * Base::kElementSize);
        mInlineCount = n;
        this->SetSizeExact(0);
        return static_cast<NVRESULT>(n);
    }

    // While the elements are inline, the fills work on the inline room with the count as size.
    NVRESULT Fill(std::uint8_t value, std::uint32_t offset, std::int32_t length) override
    {
        if (GetCount() <= M)
            return Base::FillRange(mInline, mInlineCount * Base::kElementSize, value, offset, length);
        return Base::Fill(value, offset, length);
    }

    NVRESULT Fill16(std::uint16_t value, std::uint32_t offset, std::int32_t count) override
    {
        if (GetCount() <= M)
            return Base::Fill16Range(mInline, mInlineCount * Base::kElementSize, value, offset, count);
        return Base::Fill16(value, offset, count);
    }

private:
    std::uint32_t mInlineCount = 0;
    T mInline[M]{};
};
} // namespace NV

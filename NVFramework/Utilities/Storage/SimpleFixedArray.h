#pragma once
// SimpleFixedArray<T, N>: an IArray with fixed room for N elements inside the object and no
// allocation (the update engine builds six-byte MIDI messages in one). The count is capped at
// N: SetCount stores min(n, N), so an AppendAll past N returns E_FAIL with the count at N.
// Growth does not clear: new elements keep the bytes that were there.
#include "Utilities/Storage/IArray.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace NV
{
template <class T, std::uint32_t N>
class SimpleFixedArray : public IArray<T>
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    using IArray<T>::GetData;

    SimpleFixedArray() = default;
    SimpleFixedArray(const SimpleFixedArray&) = default;
    SimpleFixedArray& operator=(const SimpleFixedArray&) = default;
    explicit SimpleFixedArray(const IConstIterable<T>& other) { this->AppendAll(other); }

    std::uint32_t GetCount() const override { return mCount; }
    std::uint32_t GetMaxCount() const override { return N; }
    T* GetData() override { return mItems; }

    NVRESULT SetCount(std::uint32_t n) override
    {
        mCount = std::min(n, N);
        return static_cast<NVRESULT>(mCount);
    }

    NVRESULT InsertEmpty(std::uint32_t index, std::uint32_t n) override
    {
        if (n == 0)
            return static_cast<NVRESULT>(mCount);
        if (index > mCount || std::uint64_t{mCount} + n > N)
            return E_INVALIDARG;
        std::memmove(mItems + index + n, mItems + index, std::size_t{mCount - index} * sizeof(T));
        mCount += n;
        return static_cast<NVRESULT>(mCount);
    }

    NVRESULT RemoveItems(std::uint32_t index, std::uint32_t n) override
    {
        if (n == 0)
            return static_cast<NVRESULT>(mCount);
        if (std::uint64_t{index} + n > mCount)
            return E_INVALIDARG;
        std::memmove(mItems + index, mItems + index + n, std::size_t{mCount - index - n} * sizeof(T));
        return SetCount(mCount - n);
    }

private:
    std::uint32_t mCount = 0;
    T mItems[N]{};
};
} // namespace NV

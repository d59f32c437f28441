#pragma once
// ArrayBuffer: the IArray form over a BufferT, for plain values (numbers, flags, bytes, the
// pools' block lists). The granule and slack are given in elements (N1, N2) and become
// N1*sizeof(T) and N2*sizeof(T) bytes, so the list grows to exactly the rounded count and never
// geometrically. Elements are moved as bytes, so T must be trivially copyable.
// Where it differs from Array: no index test on GetAt; a bad RemoveAt returns E_INVALIDARG;
// Append and InsertAt return the new count; RemoveItems with n = 0 returns the count for any
// index; GetData is the block, non-null whenever one exists, even at count 0.
#include "Utilities/Storage/BufferT.h"
#include "Utilities/Storage/IArray.h"

#include <cstring>
#include <type_traits>

namespace NV
{
// The array's typed GetData hides the buffer's untyped one on purpose: through the array a caller
// sees elements, through IBuffer the raw block.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
template <class T, std::uint32_t N1 = 1, std::uint32_t N2 = 0, std::uint32_t N3 = 1, std::uint32_t N4 = 8,
          AllocatorFunction Alloc = GetSystemAllocator>
class ArrayBuffer : public IArray<T>, public BufferT<N1 * sizeof(T), N2 * sizeof(T), N4, T*, Alloc>
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

protected:
    using Buffer = BufferT<N1 * sizeof(T), N2 * sizeof(T), N4, T*, Alloc>;
    static constexpr std::uint32_t kElementSize = sizeof(T);
    // The largest count whose bytes fit the buffer's 32-bit size.
    static constexpr std::uint32_t kMaxCountBySize = 0xFFFFFFFFu / sizeof(T);

public:
    using IArray<T>::GetData;

    ArrayBuffer() = default;
    ArrayBuffer(const ArrayBuffer&) = default;
    ArrayBuffer& operator=(const ArrayBuffer&) = default;
    explicit ArrayBuffer(const IConstIterable<T>& other) { this->AppendAll(other); }

    std::uint32_t GetCount() const override { return this->GetSize() / kElementSize; }

    T* GetData() override { return this->Data(); }

    NVRESULT SetCount(std::uint32_t n) override
    {
        const std::uint32_t old = GetCount();
        const NVRESULT result = Resize(n);
        if (result >= 0 && n > old)
            std::memset(GetData() + old, 0, std::size_t{n - old} * kElementSize);
        return result;
    }

    NVRESULT InsertEmpty(std::uint32_t index, std::uint32_t n) override
    {
        const std::uint32_t count = GetCount();
        if (n == 0)
            return static_cast<NVRESULT>(count);
        if (index > count || std::uint64_t{count} + n > 0x7FFFFFFF)
            return E_INVALIDARG;
        if (index == count)
            return SetCount(count + n);
        const NVRESULT result = Resize(count + n);
        if (result < 0)
            return result;
        T* data = GetData();
        std::memmove(data + index + n, data + index, std::size_t{count - index} * kElementSize);
        std::memset(data + index, 0, std::size_t{n} * kElementSize);
        return static_cast<NVRESULT>(count + n);
    }

    NVRESULT RemoveItems(std::uint32_t index, std::uint32_t n) override
    {
        const std::uint32_t count = GetCount();
        if (n == 0)
            return static_cast<NVRESULT>(count);
        if (std::uint64_t{index} + n > count)
            return E_INVALIDARG;
        T* data = GetData();
        std::memmove(data + index, data + index + n, std::size_t{count - index - n} * kElementSize);
        return Resize(count - n);
    }

    // Sets the count with the buffer's SetSize; the new elements are not cleared. Returns the new
    // count, or E_OUTOFMEMORY for a count whose bytes do not fit the buffer.
    virtual NVRESULT Resize(std::uint32_t n)
    {
        if (n > kMaxCountBySize)
            return E_OUTOFMEMORY;
        this->SetSize(n * kElementSize);
        return static_cast<NVRESULT>(this->GetSize() / kElementSize);
    }
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace NV

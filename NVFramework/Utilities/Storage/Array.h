#pragma once
// Array<T>: the IArray form over a standard vector, for elements of any kind (strings, records,
// pointers). It grows by the vector's policy. Where it differs from the buffer forms:
// GetAt tests the index and raises std::out_of_range ("invalid vector subscript"), so RemoveAt
// and RemoveLast raise for a bad index; InsertAt and Append return the new element's index;
// RemoveItems with n = 0 still rejects an index at or past the end; GetData is null when empty.
#include "Utilities/Storage/IArray.h"

#include <stdexcept>
#include <type_traits>
#include <vector>

namespace NV
{
template <class T>
class Array : public IArray<T>
{
    static_assert(!std::is_same_v<T, bool>, "a vector of bool has no element storage");

public:
    using IArray<T>::GetData;
    using IArray<T>::GetAt;

    Array() = default;
    // Starts empty and appends the other's elements.
    explicit Array(const IConstIterable<T>& other) { this->AppendAll(other); }
    Array(const Array& other) : IArray<T>(), mItems(other.mItems) {}
    Array& operator=(const Array& other)
    {
        mItems = other.mItems;
        return *this;
    }
    virtual ~Array() = default;

    std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(mItems.size()); }

    const T* GetAt(std::uint32_t index) const override { return &mItems[Checked(index)]; }
    T* GetAt(std::uint32_t index) override { return &mItems[Checked(index)]; }

    NVRESULT InsertAt(std::uint32_t index, const T& item) override
    {
        if (index > GetCount())
            return E_INVALIDARG;
        mItems.insert(mItems.begin() + index, item);
        return static_cast<NVRESULT>(index);
    }

    NVRESULT RemoveAt(std::uint32_t index, T& item) override
    {
        item = *GetAt(index);
        return RemoveItems(index, 1);
    }

    NVRESULT SetCount(std::uint32_t n) override
    {
        mItems.resize(n);
        return static_cast<NVRESULT>(GetCount());
    }

    NVRESULT InsertEmpty(std::uint32_t index, std::uint32_t n) override
    {
        if (index > GetCount())
            return E_INVALIDARG;
        mItems.insert(mItems.begin() + index, n, T());
        return static_cast<NVRESULT>(GetCount());
    }

    NVRESULT RemoveItems(std::uint32_t index, std::uint32_t n) override
    {
        const std::uint32_t count = GetCount();
        if (index >= count || std::uint64_t{index} + n > count)
            return E_INVALIDARG;
        mItems.erase(mItems.begin() + index, mItems.begin() + index + n);
        return static_cast<NVRESULT>(GetCount());
    }

    T* GetData() override { return mItems.empty() ? nullptr : mItems.data(); }

private:
    std::uint32_t Checked(std::uint32_t index) const
    {
        if (index >= GetCount())
            throw std::out_of_range("invalid vector subscript");
        return index;
    }

    std::vector<T> mItems;
};
} // namespace NV

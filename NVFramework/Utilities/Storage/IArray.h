#pragma once
// IArray<T>: the one interface of every sequence in the framework. A caller holding an IArray
// counts, indexes, iterates, inserts, removes and resizes without knowing the storage behind it
// (Array over a vector, ArrayBuffer over a BufferT, ArrayBufferM, SimpleFixedArray, the pointer
// arrays). The chain IConstIterable <- IIterable <- IIterableModifiable <- IArray is single and
// non-virtual, so every array has one table holding all the operations.
//
// Positions are element pointers. An iterator is {container, position, step}; it advances and
// dereferences through its container, and Advance clamps, so it never leaves the interval from
// one before the first element to one past the last. On an empty array every position is null.
// Iterators stay valid only while the storage does not move.
//
// IArray implements everything except GetCount, SetCount, InsertEmpty, RemoveItems and the
// mutable GetData, which belong to the storage forms; a form overrides what differs.
#include "Platform/NVResult.h"

#include <cstdint>

namespace NV
{
template <class T>
class IConstIterable;
template <class T>
class IIterable;

// A read-only iterator.
template <class T>
struct ConstIterator
{
    const IConstIterable<T>* container = nullptr;
    const T* position = nullptr;
    std::int32_t step = 1;

    const T& operator*() const { return *container->GetElement(position); }
    const T* operator->() const { return container->GetElement(position); }
    ConstIterator& operator++()
    {
        position = container->Advance(position, step);
        return *this;
    }
    bool operator==(const ConstIterator& other) const { return position == other.position; }
};

// A writing iterator.
template <class T>
struct Iterator
{
    IIterable<T>* container = nullptr;
    T* position = nullptr;
    std::int32_t step = 1;

    T& operator*() const { return *container->GetElement(position); }
    T* operator->() const { return container->GetElement(position); }
    Iterator& operator++()
    {
        // The position belongs to the writable container, so the clamped result is writable too.
        position = const_cast<T*>(container->Advance(position, step));
        return *this;
    }
    bool operator==(const Iterator& other) const { return position == other.position; }
};

template <class T>
class IConstIterable
{
public:
    virtual std::uint32_t GetCount() const = 0;
    virtual std::uint32_t GetMaxCount() const = 0;
    virtual void GetBeginIterator(ConstIterator<T>& out) const = 0;
    virtual void GetEndIterator(ConstIterator<T>& out) const = 0;
    virtual void GetReverseBeginIterator(ConstIterator<T>& out) const = 0;
    virtual void GetReverseEndIterator(ConstIterator<T>& out) const = 0;
    virtual const T* GetElement(const T* position) const = 0;
    virtual const T* GetAt(std::uint32_t index) const = 0;
    virtual const T* GetAtUnchecked(std::uint32_t index) const = 0;
    // position + n elements, clamped to [GetBeforeFirst, GetEnd].
    virtual const T* Advance(const T* position, std::int32_t n) const = 0;

protected:
    IConstIterable() = default;
    IConstIterable(const IConstIterable&) = default;
    IConstIterable& operator=(const IConstIterable&) = default;
    ~IConstIterable() = default;
};

template <class T>
class IIterable : public IConstIterable<T>
{
public:
    using IConstIterable<T>::GetBeginIterator;
    using IConstIterable<T>::GetEndIterator;
    using IConstIterable<T>::GetReverseBeginIterator;
    using IConstIterable<T>::GetReverseEndIterator;
    using IConstIterable<T>::GetElement;
    using IConstIterable<T>::GetAt;
    using IConstIterable<T>::GetAtUnchecked;

    virtual T* GetFirst() = 0;
    virtual T* GetEnd() = 0;
    virtual T* GetLast() = 0;
    virtual T* GetBeforeFirst() = 0;
    virtual void GetBeginIterator(Iterator<T>& out) = 0;
    virtual void GetEndIterator(Iterator<T>& out) = 0;
    virtual void GetReverseBeginIterator(Iterator<T>& out) = 0;
    virtual void GetReverseEndIterator(Iterator<T>& out) = 0;
    virtual T* GetElement(T* position) = 0;
    virtual T* GetAt(std::uint32_t index) = 0;
    virtual T* GetAtUnchecked(std::uint32_t index) = 0;

protected:
    IIterable() = default;
    IIterable(const IIterable&) = default;
    IIterable& operator=(const IIterable&) = default;
    ~IIterable() = default;
};

template <class T>
class IIterableModifiable : public IIterable<T>
{
public:
    virtual NVRESULT Swap(std::uint32_t a, std::uint32_t b) = 0;
    virtual NVRESULT Clear() = 0;
    virtual NVRESULT InsertAt(std::uint32_t index, const T& item) = 0;
    virtual NVRESULT RemoveAt(std::uint32_t index, T& item) = 0;
    virtual NVRESULT AppendAll(const IConstIterable<T>& other) = 0;
    virtual NVRESULT Append(const T& item) = 0;
    virtual NVRESULT RemoveLast(T& item) = 0;
    virtual NVRESULT Assign(const IConstIterable<T>& other) = 0;
    virtual NVRESULT SetCount(std::uint32_t n) = 0;
    virtual NVRESULT InsertEmpty(std::uint32_t index, std::uint32_t n) = 0;
    virtual NVRESULT RemoveItems(std::uint32_t index, std::uint32_t n) = 0;

protected:
    IIterableModifiable() = default;
    IIterableModifiable(const IIterableModifiable&) = default;
    IIterableModifiable& operator=(const IIterableModifiable&) = default;
    ~IIterableModifiable() = default;
};

template <class T>
class IArray : public IIterableModifiable<T>
{
public:
    using IIterable<T>::GetElement;
    using IIterable<T>::GetAt;
    using IIterable<T>::GetAtUnchecked;
    using IIterable<T>::GetBeginIterator;
    using IIterable<T>::GetEndIterator;
    using IIterable<T>::GetReverseBeginIterator;
    using IIterable<T>::GetReverseEndIterator;

    // The read-only operations.
    std::uint32_t GetMaxCount() const override { return 0x7FFFFFFF; }
    void GetBeginIterator(ConstIterator<T>& out) const override { out = {this, Self()->GetFirst(), 1}; }
    void GetEndIterator(ConstIterator<T>& out) const override { out = {this, Self()->GetEnd(), 1}; }
    void GetReverseBeginIterator(ConstIterator<T>& out) const override
    {
        out = {this, Self()->GetLast(), -1};
    }
    void GetReverseEndIterator(ConstIterator<T>& out) const override
    {
        out = {this, Self()->GetBeforeFirst(), -1};
    }
    const T* GetElement(const T* position) const override
    {
        return Self()->GetElement(const_cast<T*>(position));
    }
    const T* GetAt(std::uint32_t index) const override { return GetData() + index; }
    const T* GetAtUnchecked(std::uint32_t index) const override { return GetData() + index; }
    const T* Advance(const T* position, std::int32_t n) const override
    {
        const std::uint32_t count = this->GetCount();
        if (count == 0)
            return nullptr;
        // Counted in elements from GetBeforeFirst, so nothing here forms an address outside
        // the interval or depends on pointer wrap-around.
        const T* lo = Self()->GetBeforeFirst();
        const auto offset = static_cast<std::int64_t>((reinterpret_cast<std::uintptr_t>(position) -
                                                       reinterpret_cast<std::uintptr_t>(lo)) /
                                                      sizeof(T)) +
                            n;
        if (offset <= 0)
            return lo;
        if (offset < static_cast<std::int64_t>(count) + 1)
            return Offset(lo, offset);
        return Self()->GetEnd();
    }

    // The writable operations.
    T* GetFirst() override { return this->GetCount() == 0 ? nullptr : GetData(); }
    T* GetEnd() override
    {
        const std::uint32_t count = this->GetCount();
        return count == 0 ? nullptr : GetData() + count;
    }
    T* GetLast() override
    {
        const std::uint32_t count = this->GetCount();
        return count == 0 ? nullptr : GetData() + (count - 1);
    }
    T* GetBeforeFirst() override
    {
        // One before the first element: an address used only for comparison, never read.
        return this->GetCount() == 0 ? nullptr : const_cast<T*>(Offset(GetData(), -1));
    }
    void GetBeginIterator(Iterator<T>& out) override { out = {this, GetFirst(), 1}; }
    void GetEndIterator(Iterator<T>& out) override { out = {this, GetEnd(), 1}; }
    void GetReverseBeginIterator(Iterator<T>& out) override { out = {this, GetLast(), -1}; }
    void GetReverseEndIterator(Iterator<T>& out) override { out = {this, GetBeforeFirst(), -1}; }
    T* GetElement(T* position) override { return position; }
    T* GetAt(std::uint32_t index) override { return GetData() + index; }
    T* GetAtUnchecked(std::uint32_t index) override { return GetData() + index; }

    NVRESULT Swap(std::uint32_t a, std::uint32_t b) override
    {
        const std::uint32_t count = this->GetCount();
        if (a >= count || b >= count)
            return E_INVALIDARG;
        T temp = *GetAt(a);
        *GetAt(a) = *GetAt(b);
        *GetAt(b) = temp;
        return S_OK;
    }
    NVRESULT Clear() override { return this->SetCount(0) != 0 ? E_FAIL : S_OK; }
    NVRESULT InsertAt(std::uint32_t index, const T& item) override
    {
        // The item may be an element of this array, which InsertEmpty can move.
        T copy = item;
        const NVRESULT result = this->InsertEmpty(index, 1);
        if (result >= 0)
            *GetAt(index) = copy;
        return result;
    }
    // A bad index leaves the item alone: the storage is never read outside the count.
    NVRESULT RemoveAt(std::uint32_t index, T& item) override
    {
        if (index >= this->GetCount())
            return E_INVALIDARG;
        item = *GetAt(index);
        return this->RemoveItems(index, 1);
    }
    NVRESULT AppendAll(const IConstIterable<T>& other) override { return AppendFrom(other, false); }
    NVRESULT Append(const T& item) override { return this->InsertAt(this->GetCount(), item); }
    NVRESULT RemoveLast(T& item) override { return this->RemoveAt(this->GetCount() - 1, item); }
    NVRESULT Assign(const IConstIterable<T>& other) override
    {
        // Assigning an array to itself keeps it as it is.
        if (static_cast<const IConstIterable<T>*>(this) == &other)
            return static_cast<NVRESULT>(this->GetCount());
        this->SetCount(0);
        return AppendAll(other);
    }

    virtual const T* GetData() const { return Self()->GetData(); }
    virtual T* GetData() = 0;
    virtual NVRESULT AppendAllDirect(const IConstIterable<T>& other) { return AppendFrom(other, true); }

    // Inserts at the end and returns the new element's index, whatever the form's Append gives.
    NVRESULT AppendReturnIndex(const T& item)
    {
        this->InsertAt(this->GetCount(), item);
        return static_cast<NVRESULT>(this->GetCount() - 1);
    }

protected:
    IArray() = default;
    IArray(const IArray&) = default;
    IArray& operator=(const IArray&) = default;
    ~IArray() = default;

private:
    // The read-only operations share the writable ones' code; none of those writes.
    IArray* Self() const { return const_cast<IArray*>(this); }

    static const T* Offset(const T* base, std::int64_t elements)
    {
        return reinterpret_cast<const T*>(reinterpret_cast<std::uintptr_t>(base) +
                                          static_cast<std::uintptr_t>(elements * std::int64_t(sizeof(T))));
    }

    NVRESULT AppendFrom(const IConstIterable<T>& other, bool direct)
    {
        const std::uint32_t c = this->GetCount();
        const std::uint32_t t = c + other.GetCount();
        if (t <= c)
            return static_cast<NVRESULT>(t);
        if (static_cast<std::uint32_t>(this->SetCount(t)) != t)
            return E_FAIL;
        // Taken after the resize, so appending an array to itself copies its first c elements.
        ConstIterator<T> source;
        other.GetBeginIterator(source);
        Iterator<T> target;
        GetBeginIterator(target);
        target.position = const_cast<T*>(Advance(target.position, static_cast<std::int32_t>(c)));
        for (std::uint32_t i = 0; i < t - c; ++i)
        {
            const T* from = source.position;
            ++source;
            if (direct)
            {
                GetData()[c + i] = *other.GetElement(from);
            }
            else
            {
                T* to = target.position;
                ++target;
                *GetElement(to) = *other.GetElement(from);
            }
        }
        return static_cast<NVRESULT>(t);
    }
};
} // namespace NV

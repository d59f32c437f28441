#pragma once
// ConstRCPtrArray<T, N1, N2>: an array of counted pointers. The storage is a BufferT of raw T*
// slots (granule N1 slots, slack N2 slots); each non-null slot owns one reference, and a slot is
// seen through the interface as a ConstRCPtr<T>, which has the same one-word layout. Storing into
// a slot takes a counted copy (an unshareable object that others share is copied); removing an
// element into a caller's pointer hands over the array's reference without touching the count.
// Owners that share an array between threads lock around it themselves.
#include "ObjectBase/Exception.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/TypeName.h"
#include "Utilities/Storage/BufferT.h"
#include "Utilities/Storage/IArray.h"

#include <cstring>
#include <string>
#include <utility>

namespace NV
{
// The array's typed GetData hides the buffer's untyped one on purpose: through the array a caller
// sees elements, through IBuffer the raw block.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
template <class T, std::uint32_t N1 = 1, std::uint32_t N2 = 0>
class ConstRCPtrArray : public IArray<ConstRCPtr<T>>, public BufferT<N1 * sizeof(T*), N2 * sizeof(T*), 8, T**>
{
    static_assert(sizeof(ConstRCPtr<T>) == sizeof(T*) && sizeof(RCPtr<T>) == sizeof(T*),
                  "a slot is seen as a counted pointer of the same size");

protected:
    using Element = ConstRCPtr<T>;
    using Buffer = BufferT<N1 * sizeof(T*), N2 * sizeof(T*), 8, T**>;
    static constexpr std::uint32_t kSlotSize = sizeof(T*);
    static constexpr std::uint32_t kMaxSlots = 0x7FFFFFFF / kSlotSize;

public:
    using IArray<Element>::GetData;

    // count null slots, with room for capacity slots requested (kept within the keep limit).
    explicit ConstRCPtrArray(std::uint32_t count = 0, std::uint32_t capacity = 0)
        : Buffer(SlotBytes(count), SlotBytes(capacity), true)
    {
    }
    // A copy holds its own reference to each element.
    ConstRCPtrArray(const ConstRCPtrArray& other) : IArray<Element>(), Buffer() { this->AppendAll(other); }
    ConstRCPtrArray& operator=(const ConstRCPtrArray& other)
    {
        this->Assign(other);
        return *this;
    }
    // Every element loses the array's reference, from the first slot on.
    ~ConstRCPtrArray() override { ReleaseAll<Element>(); }

    std::uint32_t GetCount() const override { return this->GetSize() / kSlotSize; }
    Element* GetData() override { return reinterpret_cast<Element*>(this->Data()); }

    // Exchanges the pointers; no count changes and no copy is made.
    NVRESULT Swap(std::uint32_t a, std::uint32_t b) override
    {
        const std::uint32_t count = GetCount();
        if (a >= count || b >= count)
            return E_INVALIDARG;
        std::swap(this->Data()[a], this->Data()[b]);
        return S_OK;
    }

    // Returns the index of the new slot.
    NVRESULT InsertAt(std::uint32_t index, const Element& item) override
    {
        return InsertPointer(index, item);
    }

    NVRESULT RemoveAt(std::uint32_t index, Element& item) override { return RemoveItem(index, item); }

    // Moves the element into item, which first drops what it held. Raises "Out of Range" for an
    // index at or past the end and leaves the array unchanged.
    NVRESULT RemoveItem(std::uint32_t index, Element& item)
    {
        constexpr int kLine = 217; // the line number that the error text names
        return TakeSlot(index, item, "ConstRCPtrArray", "NVFramework/Utilities/Storage/ConstRCPtrArray",
                        kLine);
    }

    // Moves the last element into item; E_FAIL when empty, with item cleared.
    NVRESULT RemoveLast(Element& item) override { return TakeLast(item); }

    NVRESULT SetCount(std::uint32_t n) override
    {
        const std::uint32_t count = GetCount();
        if (n < count)
            return this->RemoveItems(n, count - n);
        if (n == count)
            return static_cast<NVRESULT>(n);
        if (n > kMaxSlots)
            return E_OUTOFMEMORY;
        this->SetSize(n * kSlotSize);
        std::memset(this->Data() + count, 0, std::size_t{n - count} * kSlotSize);
        return static_cast<NVRESULT>(n);
    }

    NVRESULT InsertEmpty(std::uint32_t index, std::uint32_t n) override
    {
        const std::uint32_t count = GetCount();
        if (n == 0)
            return static_cast<NVRESULT>(count);
        if (index > count || std::uint64_t{count} + n > kMaxSlots)
            return E_INVALIDARG;
        if (index == count)
            return SetCount(count + n);
        this->SetSize((count + n) * kSlotSize);
        T** slots = this->Data();
        std::memmove(slots + index + n, slots + index, std::size_t{count - index} * kSlotSize);
        std::memset(slots + index, 0, std::size_t{n} * kSlotSize);
        return static_cast<NVRESULT>(count + n);
    }

    // n removals at index; each removed element is released before the next removal. A range
    // that runs past the end removes up to the end, releases those, and raises "Out of Range".
    NVRESULT RemoveItems(std::uint32_t index, std::uint32_t n) override
    {
        Element removed;
        for (std::uint32_t i = 0; i < n; ++i)
            RemoveItem(index, removed);
        removed = nullptr;
        return static_cast<NVRESULT>(GetCount());
    }

protected:
    static std::uint32_t SlotBytes(std::uint32_t slots)
    {
        if (slots > kMaxSlots)
            ThrowBadAlloc("bad allocation");
        return slots * kSlotSize;
    }

    // The slot's reference is taken first so that the item may be an element of this array, whose
    // storage InsertEmpty can move.
    NVRESULT InsertPointer(std::uint32_t index, const Element& item)
    {
        T* object = const_cast<T*>(item.Get());
        const NVRESULT result = this->InsertEmpty(index, 1);
        if (result < 0)
            return result;
        Slot<Element>(index) = Element(object);
        return static_cast<NVRESULT>(index);
    }

    // The slot at index seen as a pointer of the kind the caller works with.
    template <class E>
    E& Slot(std::uint32_t index)
    {
        return reinterpret_cast<E*>(this->Data())[index];
    }

    template <class E>
    NVRESULT TakeSlot(std::uint32_t index, E& item, const char* className, const char* source, int line)
    {
        if (index >= GetCount())
        {
            const std::string function = "NV::" + std::string(className) + "<class " +
                                         Platform::TypeName(typeid(T)) + "," + std::to_string(N1) + "," +
                                         std::to_string(N2) + ">::RemoveItem";
            ThrowOutOfRange(ErrorText(kOutOfRange, "", function, source, line).c_str());
        }
        item = nullptr;
        item = std::move(Slot<E>(index));
        return RemoveSlots(index, 1);
    }

    template <class E>
    NVRESULT TakeLast(E& item)
    {
        item = nullptr;
        const std::uint32_t count = GetCount();
        if (count == 0)
            return E_FAIL;
        item = std::move(Slot<E>(count - 1));
        return this->SetCount(count - 1);
    }

    // Releases every element in place, from the first slot on, then empties the array: removing
    // them one by one from the first would move the rest down each time, which takes seconds for
    // an array of a hundred thousand entries. Only for an array nobody reads any more.
    template <class E>
    void ReleaseAll()
    {
        const std::uint32_t count = GetCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const E released = std::move(Slot<E>(i));
        }
        this->SetSize(0);
    }

    // Removes the slots without releasing anything; the buffer's keep limit decides whether the
    // block shrinks.
    NVRESULT RemoveSlots(std::uint32_t index, std::uint32_t n)
    {
        const std::uint32_t count = GetCount();
        if (n == 0)
            return static_cast<NVRESULT>(count);
        if (std::uint64_t{index} + n > count)
            return E_INVALIDARG;
        T** slots = this->Data();
        std::memmove(slots + index, slots + index + n, std::size_t{count - index - n} * kSlotSize);
        this->SetSize((count - n) * kSlotSize);
        return static_cast<NVRESULT>(count - n);
    }
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace NV

#pragma once
// RCPtrArray<T, N1, N2>: a ConstRCPtrArray whose elements are also seen as writable RCPtr<T>.
// One storage serves both interfaces: the operations whose signatures the two share (count,
// element access, SetCount, InsertEmpty, RemoveItems, GetData) are this class's own and serve
// both views; the rest keep the read-only array's behaviour.
#include "Utilities/Storage/ConstRCPtrArray.h"

namespace NV
{
template <class T, std::uint32_t N1 = 1, std::uint32_t N2 = 0>
class RCPtrArray : public IArray<RCPtr<T>>, public ConstRCPtrArray<T, N1, N2>
{
    using Writable = IArray<RCPtr<T>>;
    using Const = ConstRCPtrArray<T, N1, N2>;
    using Element = RCPtr<T>;

public:
    using Const::Advance;
    using Const::Append;
    using Const::AppendAll;
    using Const::AppendAllDirect;
    using Const::AppendReturnIndex;
    using Const::Assign;
    using Const::GetBeginIterator;
    using Const::GetElement;
    using Const::GetEndIterator;
    using Const::GetReverseBeginIterator;
    using Const::GetReverseEndIterator;
    using Const::InsertAt;
    using Const::RemoveAt;
    using Const::RemoveItem;
    using Const::RemoveLast;
    using Writable::Advance;
    using Writable::Append;
    using Writable::AppendAll;
    using Writable::AppendAllDirect;
    using Writable::AppendReturnIndex;
    using Writable::Assign;
    using Writable::GetBeginIterator;
    using Writable::GetElement;
    using Writable::GetEndIterator;
    using Writable::GetReverseBeginIterator;
    using Writable::GetReverseEndIterator;
    using Writable::InsertAt;
    using Writable::RemoveAt;
    using Writable::RemoveLast;
    // The read-only GetData of the writable view; IBuffer's untyped one stays hidden.
    using Writable::GetData;

    explicit RCPtrArray(std::uint32_t count = 0, std::uint32_t capacity = 0) : Const(count, capacity) {}
    RCPtrArray(const RCPtrArray& other) : Writable(), Const(other) {}
    RCPtrArray& operator=(const RCPtrArray& other)
    {
        Const::operator=(other);
        return *this;
    }
    ~RCPtrArray() override { this->template ReleaseAll<Element>(); }

    // The operations both views share.
    std::uint32_t GetCount() const override { return Const::GetCount(); }
    std::uint32_t GetMaxCount() const override { return Const::GetMaxCount(); }
    const Element* GetAt(std::uint32_t index) const override { return Writable::GetAt(index); }
    Element* GetAt(std::uint32_t index) override { return Writable::GetAt(index); }
    const Element* GetAtUnchecked(std::uint32_t index) const override
    {
        return Writable::GetAtUnchecked(index);
    }
    Element* GetAtUnchecked(std::uint32_t index) override { return Writable::GetAtUnchecked(index); }
    Element* GetFirst() override { return Writable::GetFirst(); }
    Element* GetEnd() override { return Writable::GetEnd(); }
    Element* GetLast() override { return Writable::GetLast(); }
    Element* GetBeforeFirst() override { return Writable::GetBeforeFirst(); }
    NVRESULT Swap(std::uint32_t a, std::uint32_t b) override { return Const::Swap(a, b); }
    NVRESULT Clear() override { return Const::Clear(); }
    NVRESULT SetCount(std::uint32_t n) override { return Const::SetCount(n); }
    NVRESULT InsertEmpty(std::uint32_t index, std::uint32_t n) override
    {
        return Const::InsertEmpty(index, n);
    }
    NVRESULT RemoveItems(std::uint32_t index, std::uint32_t n) override
    {
        Element removed;
        for (std::uint32_t i = 0; i < n; ++i)
            RemoveItem(index, removed);
        removed = nullptr;
        return static_cast<NVRESULT>(GetCount());
    }
    Element* GetData() override { return reinterpret_cast<Element*>(this->Data()); }

    // The writable view's own element operations.
    NVRESULT InsertAt(std::uint32_t index, const Element& item) override
    {
        return this->InsertPointer(index, item);
    }
    NVRESULT RemoveAt(std::uint32_t index, Element& item) override { return RemoveItem(index, item); }
    NVRESULT RemoveItem(std::uint32_t index, Element& item)
    {
        constexpr int kLine = 175; // the line number that the error text names
        return this->TakeSlot(index, item, "RCPtrArray", "NVFramework/Utilities/Storage/RCPtrArray", kLine);
    }
    NVRESULT RemoveLast(Element& item) override { return this->TakeLast(item); }

    // Arrays of this kind convert to both interfaces; between two of them the writable view is meant.
    NVRESULT AppendAll(const RCPtrArray& other) { return Writable::AppendAll(other.AsWritable()); }
    NVRESULT Assign(const RCPtrArray& other) { return Writable::Assign(other.AsWritable()); }

private:
    const IConstIterable<Element>& AsWritable() const { return static_cast<const Writable&>(*this); }
};
} // namespace NV

#pragma once
// LRCPtrArray<T>: a pointer array that is itself a counted, taggable object, so several owners
// can share one list through counted pointers. It carries a text of its own (empty at first),
// which is also its text form: a choice list shows it as its current text.
#include "ObjectBase/LHolder.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
template <class T, std::uint32_t N1 = 1, std::uint32_t N2 = 0>
class LRCPtrArray : public RCPtrArray<T, N1, N2>, public virtual LTaggableObject
{
public:
    using RCPtrArray<T, N1, N2>::RCPtrArray;

    // A new shared list of count empty entries with room for capacity.
    static RCPtr<LRCPtrArray> Create(std::uint32_t count = 0, std::uint32_t capacity = 0)
    {
        return RCPtr<LRCPtrArray>(new LRCPtrArray(count, capacity));
    }

    const StringT<wchar_t, char>& GetName() const { return mName; }
    void SetName(const StringT<wchar_t, char>& name) { mName = name; }

    StringT<wchar_t, char> ToString() const override { return mName; }

private:
    StringT<wchar_t, char> mName;
};
} // namespace NV

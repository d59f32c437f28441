#pragma once
// LRCPtrArray<T>: a pointer array that is itself a counted, taggable object, so several owners
// can share one list through counted pointers.
#include "ObjectBase/LHolder.h"
#include "Utilities/Storage/RCPtrArray.h"

namespace NV
{
template <class T, std::uint32_t N1 = 1, std::uint32_t N2 = 0>
class LRCPtrArray : public RCPtrArray<T, N1, N2>, public virtual LTaggableObject
{
public:
    using RCPtrArray<T, N1, N2>::RCPtrArray;
};
} // namespace NV

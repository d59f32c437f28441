#pragma once
// StringArrayT: an Array of wide strings with two searches of its own, by content (Find) and by
// the identity of a character pointer (FindLastByIdentity). Growing the array copies strings,
// which shares their buffers, so a pointer to an element's text stays valid while the element
// exists: the interned-name registry relies on this. Swap exchanges buffers without copying text.
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/CaseMapping.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
template <class C, class O>
class StringArrayT : public Array<StringT<C, O>>
{
    using String = StringT<C, O>;

public:
    using Array<String>::Array;
    StringArrayT() = default;

    // The index of the first element at or after start that matches text, or -1. An element
    // holding text's very buffer always matches; otherwise exact compares unit for unit and
    // inexact ignores case (CaseMapping.h).
    std::int32_t Find(const String& text, bool exact, std::int32_t start = 0) const
    {
        const auto count = static_cast<std::int32_t>(this->GetCount());
        if (count <= 0 || start >= count)
            return -1;
        const auto length = static_cast<std::size_t>(text.GetLength());
        for (std::int32_t i = start < 0 ? 0 : start; i < count; ++i)
        {
            const String& element = *this->GetAt(static_cast<std::uint32_t>(i));
            if (element.GetStorage().Get() == text.GetStorage().Get())
                return i;
            const auto elementLength = static_cast<std::size_t>(element.GetLength());
            if (!exact)
            {
                if (CompareIgnoringCase(element.GetBuffer(), elementLength, text.GetBuffer(), length) == 0)
                    return i;
            }
            else if (elementLength == length &&
                     std::char_traits<C>::compare(element.GetBuffer(), text.GetBuffer(), length) == 0)
            {
                return i;
            }
        }
        return -1;
    }

    // The last element whose character pointer is pointer itself, or -1.
    std::int32_t FindLastByIdentity(const C* pointer) const
    {
        for (auto i = static_cast<std::int32_t>(this->GetCount()) - 1; i >= 0; --i)
            if (this->GetAt(static_cast<std::uint32_t>(i))->GetBuffer() == pointer)
                return i;
        return -1;
    }
};
} // namespace NV

#pragma once
// Pair<A, B>: a plain record of two values (rows of string pairs, cache keys and entries).
// LPair<A, B, ToStringFunction, Base>: the same record as a counted, taggable object whose text
// form is ToStringFunction applied to the pair (the base text form when none is given).
#include "ObjectBase/LHolder.h"
#include "Utilities/Storage/StringT.h"

#include <utility>

namespace NV
{
template <class A, class B>
struct Pair
{
    A first{};
    B second{};
};

template <class A, class B, StringT<wchar_t, char> (*ToStringFunction)(const Pair<A, B>&) = nullptr,
          class Base = LTaggableObject>
class LPair : public Pair<A, B>, public virtual Base
{
public:
    LPair() = default;
    LPair(A first, B second) : Pair<A, B>{std::move(first), std::move(second)} {}

    StringT<wchar_t, char> ToString() const override
    {
        if constexpr (ToStringFunction != nullptr)
            return ToStringFunction(*this);
        else
            return Base::ToString();
    }
};
} // namespace NV

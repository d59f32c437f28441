#pragma once
// Pair<A, B>: a plain record of two values (rows of string pairs, cache keys and entries).
// LPair<A, B, ToStringFunction, Base>: the same record as a counted, taggable object whose text
// form is ToStringFunction applied to the pair (the base text form when none is given).
#include "ObjectBase/LHolder.h"
#include "Utilities/Storage/StringT.h"

#include <type_traits>
#include <utility>

namespace NV
{
namespace PairDetail
{
// A function given as a template argument, as a type: LPair asks whether it has a text function
// through it, since g++ with its undefined-behaviour sanitizer does not take the comparison of a
// function that is only declared with nullptr for a constant expression.
template <auto Function>
struct Named
{
};
} // namespace PairDetail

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
        if constexpr (!std::is_same_v<PairDetail::Named<ToStringFunction>,
                                      PairDetail::Named<static_cast<decltype(ToStringFunction)>(nullptr)>>)
            return ToStringFunction(*this);
        else
            return Base::ToString();
    }
};
} // namespace NV

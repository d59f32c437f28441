#pragma once
// Pair<A, B>: a plain record of two values (rows of string pairs, cache keys and entries).
// LPair<A, B, ToStringFunction, Base>: the same record as a counted, taggable object. The third
// argument names the function that renders the pair as text; nullptr where none is needed.
#include "ObjectBase/LHolder.h"

#include <utility>

namespace NV
{
template <class A, class B>
struct Pair
{
    A first{};
    B second{};
};

template <class A, class B, auto ToStringFunction = nullptr, class Base = LTaggableObject>
class LPair : public Pair<A, B>, public virtual Base
{
public:
    LPair() = default;
    LPair(A first, B second) : Pair<A, B>{std::move(first), std::move(second)} {}
};
} // namespace NV

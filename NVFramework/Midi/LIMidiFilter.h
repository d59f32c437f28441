#pragma once
// LIMidiFilter: decides which captured messages one receiver of the MIDI service hears. The
// service keeps its own copy of every filter it is given (CreateCopy), so a filter class must
// implement CreateCopy, and a caller may change or drop its filter afterwards without effect.
#include "ObjectBase/LRefCountedObject.h"

#include <cstdint>

namespace NV
{
class LIMidiFilter : public virtual LRefCountedObject
{
public:
    // True lets the message (count bytes at data) through to the filter's receiver. Called on
    // the service's delivery thread with the service's filter lock held.
    [[nodiscard]] virtual bool Accept(const signed char* data, std::int32_t count) = 0;
};
} // namespace NV

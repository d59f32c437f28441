#pragma once
// LIBuffer: a counted buffer, as the strings hold and share it. A holder that wants to change a
// shared buffer takes a private copy first, through Clone or CreateCopy.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/IBuffer.h"

#include <cstdint>

namespace NV
{
class LIBuffer : public virtual IBuffer, public virtual LRefCountedObject
{
public:
    // A new counted buffer of newSize zero bytes in a block of exactly the rounded size, holding
    // this buffer's bytes from offset on (as many as fit) when offset lies inside it.
    virtual ConstRCPtr<LIBuffer> Clone(std::uint32_t newSize, std::uint32_t offset) const = 0;
};
} // namespace NV

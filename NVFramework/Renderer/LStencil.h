#pragma once
// LStencil: the mask that a clipped frame may carry, as far as the renderers know it: a size
// and the rectangle it covers (from 0, 0 to width, height). The render state holds it, saves
// it and restores it; no drawing operation consults it yet, so a mask of a given size is all
// that has to exist.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Graphics/Geometry.h"

#include <cstdint>

namespace NV
{
class LStencil : public virtual LRefCountedObject
{
public:
    struct Bounds
    {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        bool operator==(const Bounds&) const = default;
    };

    // A stencil of the size, covering (0, 0) to (width, height). The size is kept as given.
    static RCPtr<LStencil> Create(const SizeT<std::int32_t>& size);

    explicit LStencil(const SizeT<std::int32_t>& size);

    const SizeT<std::int32_t>& GetSize() const { return mSize; }
    const Bounds& GetBounds() const { return mBounds; }

private:
    SizeT<std::int32_t> mSize;
    Bounds mBounds;
};
} // namespace NV

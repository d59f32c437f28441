#pragma once
// RenderState: where drawing goes in a render context right now. The origin is the device-pixel
// translation of the current frame, the clip a rectangle in that frame, alpha the opacity that
// the control tree multiplies for nested translucent controls (the drawing operations do not
// apply it: a colour's own alpha is the only transparency they know), and the stencil the mask
// of the frame, if any. Saving a state copies it, stencil reference included.
#include "ObjectBase/RCPtr.h"
#include "Renderer/LStencil.h"
#include "Utilities/Graphics/Geometry.h"

namespace NV
{
class RenderState
{
public:
    // The default clip covers everything. Its values are those of single-precision constants
    // widened to double, so that a clip saved by one back-end compares equal in another.
    static constexpr double kUnboundedClipOrigin = static_cast<double>(-5e15f);
    static constexpr double kUnboundedClipExtent = static_cast<double>(1e16f);

    RenderState() = default;
    RenderState(const RenderState&) = default;
    RenderState(RenderState&&) = default;
    RenderState& operator=(const RenderState&) = default;
    RenderState& operator=(RenderState&&) = default;
    virtual ~RenderState() = default;

    PointT<double> origin{0.0, 0.0};
    RectT<double> clip{kUnboundedClipOrigin, kUnboundedClipOrigin, kUnboundedClipExtent,
                       kUnboundedClipExtent};
    float alpha = 1.0f;
    bool stencilActive = false;
    ConstRCPtr<LStencil> stencil;
};
} // namespace NV

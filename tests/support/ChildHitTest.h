#pragma once
// The hit test of test controls that are found wherever their rectangle is, looks or not: the
// deepest control under the point, children last drawn first, each asked with the point in its
// own coordinates; the control itself when the point is inside its size but on none of its
// children; null outside.
#include "ControlBase/LControl.h"

#include <cstdint>

namespace ControlTesting
{
inline NV::ControlRCPtr FindDeepestAt(NV::LControl& control, double width, double height,
                                      const NV::PointT<std::int32_t>& point, bool accept,
                                      NV::PointT<std::int32_t>& found, std::int32_t& zOrder)
{
    found = {};
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return NV::ControlRCPtr();
    for (std::uint32_t i = control.GetChildren().Count(); i-- > 0;)
    {
        const NV::ControlRCPtr child = control.GetChildren().GetAt(i, NV::LControl::kDrawingOrder);
        const NV::RectT<double> rect = child->GetRect();
        const NV::PointT<std::int32_t> local{point.x - static_cast<std::int32_t>(rect.x),
                                             point.y - static_cast<std::int32_t>(rect.y)};
        if (NV::ControlRCPtr hit = child->FindControlAt(local, accept, found, zOrder))
            return hit;
    }
    found = point;
    return NV::ControlRCPtr(&control);
}
} // namespace ControlTesting

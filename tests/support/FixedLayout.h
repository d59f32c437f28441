#pragma once
// The layout that tests give controls they build by hand: a fixed size at a fixed point of the
// parent's client area.
#include "SkinModel/LLayoutDescriptor.h"

namespace ControlTesting
{
// A layout at (x, y) of its parent's client area with a fixed size.
inline NV::RCPtr<NV::LLayoutDescriptor> FixedLayout(double x, double y, double width, double height)
{
    auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
    layout->xPosition = {NV::ReferenceKind::Client, L"", 0.0f, x};
    layout->yPosition = {NV::ReferenceKind::Client, L"", 0.0f, y};
    layout->xSize = {NV::ReferenceKind::Self, L"", 0.0f, width};
    layout->ySize = {NV::ReferenceKind::Self, L"", 0.0f, height};
    return layout;
}
} // namespace ControlTesting

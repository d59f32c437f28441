#pragma once
// The displays, as the display library sees them once a window has started it: the virtual
// screen (the union of every display) and the primary display's usable area. Only window code
// asks, so an unattended run never starts the display. Rectangles are x, y, width, height.
#include <cstdint>

namespace NV::Platform
{
struct ScreenRect
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// False (rect untouched) while no window has started the display.
bool GetVirtualScreen(ScreenRect& rect);
bool GetPrimaryWorkArea(ScreenRect& rect);
} // namespace NV::Platform

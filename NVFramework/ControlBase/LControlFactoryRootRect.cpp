// LControlFactory: the screen rectangle of a new root window, measured against the active root
// window (else the main window): its layout is placed as a top-level control with the screen as
// parent, the window's client area as client, the pointer as the point and the window's DPI scale.
#include "ControlBase/LControlFactory.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/IRootWindow.h"
#include "ControlBase/Placement.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace NV
{
namespace
{
std::int32_t AddSaturated(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

NVRESULT LControlFactory::ComputeRootRect(const RCPtr<LLayoutDescriptor>& layout, std::int32_t& x,
                                          std::int32_t& y, std::int32_t& width, std::int32_t& height)
{
    IRootWindow* rootWindow = GetActiveRootWindow();
    if (rootWindow == nullptr)
        rootWindow = GetFirstRootWindow();
    if (rootWindow == nullptr)
        return E_FAIL;
    const RectT<std::int32_t> screen = GetVirtualScreenRect();
    // Read afresh from the native window: the client area's screen origin and its size.
    const RectT<std::int32_t> client = rootWindow->GetWindowRectCached();
    const PointT<std::int32_t> origin{client.x, client.y};
    // The screen in the window's client coordinates.
    const RectT<double> reference = ToDoubleRect({-origin.x, -origin.y, screen.width, screen.height});
    const PointT<std::int32_t> mouse = GetApplicationMousePosition();
    const PointT<double> cursor{static_cast<double>(mouse.x) - origin.x,
                                static_cast<double>(mouse.y) - origin.y};
    std::uint32_t dpiX = 0;
    std::uint32_t dpiY = 0;
    rootWindow->GetDpi(dpiX, dpiY);
    const float scale = static_cast<float>(dpiX + dpiY) / 192.0f;

    RectT<double> placed;
    const NVRESULT result =
        ComputePlacement(layout.Get(), static_cast<const LControl*>(nullptr), reference,
                         SizeT<double>{static_cast<double>(client.width), static_cast<double>(client.height)},
                         cursor, scale, placed);
    if (result < 0)
        return result;
    const RectT<std::int32_t> rounded = ToInt32Rect(placed);
    x = AddSaturated(rounded.x, origin.x);
    y = AddSaturated(rounded.y, origin.y);
    width = rounded.width;
    height = rounded.height;
    return S_OK;
}
} // namespace NV

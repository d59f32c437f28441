#pragma once
// UITarget: what a root window feeds a control with: the pointer entering, moving over and
// leaving it, button presses and releases, the mouse capture, keys, wheel steps, the window's
// size, the keyboard focus leaving it and dropped files. An interface without data; the control
// base implements it (LControl).
#include "ObjectBase/RCPtrFwd.h"
#include "Platform/NVResult.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>

namespace NV
{
class LPointWithModifiersParam;
class LMouseButtonParam;
class LMouseWheelParam;
class LKeyParam;

class UITarget
{
public:
    virtual NVRESULT OnMouseEnter() = 0;
    virtual NVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& point) = 0;
    virtual NVRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& button) = 0;
    virtual NVRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& button) = 0;
    virtual NVRESULT OnMouseLeave() = 0;
    // button 0 captures without a pressed button.
    virtual NVRESULT BeginMouseCapture(std::int32_t button, std::int32_t x, std::int32_t y) = 0;
    virtual NVRESULT OnCaptureLost() = 0;
    virtual NVRESULT OnKey(const RCPtr<LKeyParam>& key) = 0;
    // The vertical and the horizontal wheel entries; both route the step the same way.
    virtual NVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel) = 0;
    virtual NVRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& wheel) = 0;
    virtual NVRESULT OnWindowResized(const SizeT<std::int32_t>& size) = 0;
    virtual bool CanLoseFocus() = 0;
    virtual NVRESULT OnFocusLost() = 0;
    virtual bool CanAcceptDrop(const StringArrayT<wchar_t, char>& files) = 0;
    virtual NVRESULT AcceptDrop(const StringArrayT<wchar_t, char>& files) = 0;

protected:
    virtual ~UITarget() = default;
};
} // namespace NV

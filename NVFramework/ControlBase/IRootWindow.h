#pragma once
// IRootWindow: what the control tree needs of the window that hosts it. A top-level control
// keeps one (LControl::mRootWindow); every control reaches it through its top-level ancestor.
//
// The window's side of painting (invalidated rectangles, the placement queue done at idle), its
// DPI and scale, the "NID_IDLE" distributor that gives controls their idle ticks, the title, the
// pointer and keyboard state, the controls that hold the capture, the focus and the hover, key
// delivery and Tab between windows, the pointer shape and the window's hot keys. LRootWindowBase
// holds the logic all root windows share; the application's root window adds the operating
// system's window to it.
#include "Notification/LNotificationDistributor.h"
#include "ObjectBase/RCPtr.h"
#include "Renderer/NativeHandles.h"
#include "SkinModel/IRootWindowDpi.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LControl;
class LRenderer;
class LKeyParam;
class LGlobalHotKeyManager;
class LNotificationQueue;

class IRootWindow : public virtual LRefCountedObject, public IRootWindowDpi
{
public:
    // Structure.
    virtual RCPtr<LControl> GetRootControl() = 0;
    virtual RCPtr<LRenderer> GetRenderer() = 0;
    // The distributor that posts "NID_IDLE" once per idle period.
    virtual NotificationDistributorRCPtr GetDistributor() = 0;
    // False while the window is not ready (or has ended): no idle subscriptions are taken then.
    virtual bool AcceptsIdleSubscriptions() = 0;
    virtual void SetWindowTitle(const StringT<wchar_t, char>& title) = 0;
    // Screen position of the client area's top-left corner, client width and height.
    virtual RectT<std::int32_t> GetWindowRectCached() = 0;
    // Moves and sizes the window so that its client area is the rectangle (screen position of the
    // client origin, width, height) and invalidates the root control; nothing without a native
    // window or when it is the kept rectangle.
    virtual void SetWindowRect(const RectT<std::int32_t>& rect) = 0;

    // DPI: (horizontal + vertical) / 192.
    virtual float GetDpiScale() = 0;
    // Stores the new DPI and tells the root control the old and the new scale; nothing when
    // both values are the stored ones.
    virtual void OnDpiChanged(std::uint32_t horizontal, std::uint32_t vertical) = 0;

    // Painting and placement. The rectangle is in client pixels; it is clipped to the client
    // area and added to the dirty region.
    virtual void InvalidateControlRect(const RectT<std::int32_t>& rect) = 0;
    // Queues a control for placement at idle: E_INVALIDARG for none; when it is already the last
    // entry nothing is added and the count is returned; else the new count.
    virtual std::int32_t PushControl(const RCPtr<LControl>& control) = 0;
    // Computes the placement of up to maximum queued controls, oldest first; how many it did.
    virtual std::int32_t ProcessPlacementQueue(std::int32_t maximum) = 0;
    // Asks the native window to end with the value at the next idle pass (a modal loop returns
    // it; a window that runs none is destroyed): 0, or E_FAIL without a native window.
    virtual NVRESULT SetPendingValue(std::int32_t value) = 0;
    // Reads the window rectangle again, invalidates the whole client area and has the native
    // window repaint at once, for a text that must show before the user-interface thread returns
    // to its loop: the native window's answer, E_FAIL without one (the area is still invalidated).
    virtual NVRESULT RefreshFromOSWindow() = 0;

    // Modal runs. The monitor rectangle (x, y, width, height) of the application's root window
    // that owns this one's native window: false when no root window owns it.
    virtual bool GetOwnerMonitorRect(RectT<std::int32_t>& monitor) = 0;
    // Runs the native window's modal loop, the owner holding this window for the loop's length:
    // the value the loop ends with (see SetPendingValue), E_FAIL without a native window.
    virtual std::int32_t RunModalLoop() = 0;

    // Pointer and keyboard state: Ctrl 0x1, Shift 0x8, Alt 0x40; buttons 0x1 left, 0x2 middle,
    // 0x4 right; the pointer in client coordinates.
    virtual std::uint32_t GetModifierFlags() = 0;
    virtual std::uint32_t GetMouseButtons() = 0;
    virtual PointT<std::int32_t> GetMousePosition() = 0;
    // Shows the shape (null: the application's "UI_CURSOR_ARROW") and returns the previous one.
    virtual CursorHandle SetCursor(CursorHandle cursor) = 0;

    // Routing. The control under a client point (its local point in the out value), optionally
    // made the hover control.
    virtual RCPtr<LControl> FindControlAt(const PointT<std::int32_t>& clientPoint,
                                          PointT<std::int32_t>& localPoint, bool updateHover) = 0;
    virtual void SetHoverControl(const RCPtr<LControl>& control) = 0;
    virtual RCPtr<LControl> GetHoverControl() = 0;
    virtual RCPtr<LControl> GetToolTipControl() = 0;
    // E_INVALIDARG for none; the previous capture control (also when it is the same) is told it
    // lost the capture; 0.
    virtual NVRESULT SetCaptureControl(const RCPtr<LControl>& control) = 0;
    virtual NVRESULT ReleaseCaptureControl() = 0;
    virtual RCPtr<LControl> GetCaptureControl() = 0;
    virtual void StoreFocusControl(const RCPtr<LControl>& control) = 0;
    // The focus control becomes the previous focus control; there is none then.
    virtual void ReleaseFocus() = 0;
    virtual RCPtr<LControl> GetFocusControl() = 0;
    virtual RCPtr<LControl> GetPreviousFocusControl() = 0;

    // Keys go at once to the focus control (dropped without one), after the tool tip is hidden.
    virtual NVRESULT DeliverKey(const RCPtr<LKeyParam>& key) = 0;
    // A Tab that no control handled: moves the focus inside the window, or to the next window.
    virtual NVRESULT HandleTabNavigation(const RCPtr<LKeyParam>& key) = 0;
    // The window's own hot keys, asked after the focused control's chain; empty while the
    // window has no manager.
    virtual RCPtr<LGlobalHotKeyManager> GetHotKeyManager() = 0;
    // The queue whose notifications the window delivers at its idle passes: the owner that a
    // menu shown in the window sends its commands to. None for a window without one.
    virtual RCPtr<LNotificationQueue> GetNotificationQueue() = 0;
};
} // namespace NV

#pragma once
// LRootWindowBase: the logic every root window shares, whatever window hosts it: the root
// control, the dirty region (clipped to the client area), the idle pass (the window's own
// notifications with "NID_IDLE", the placement queue, a pending end of the window), the
// DPI, the "NID_IDLE" distributor, the controls that hold the hover, the tool tip, the capture
// and the focus, the routing of pointer, wheel, key input and dropped files to them, and the
// paint pass (the
// dirty part of the root control, then the unclipped controls above everything, by z-order).
//
// The operating system's window is reached only through the protected OS hooks, whose base
// answers are those of a window without a host: nothing is invalidated or shown, the DPI is 96 by
// 96 (not kept), the client area is 1024 by 768, no button or modifier is down and the window is
// not active. The application's root window overrides them for its native window; the tests'
// headless root window for its synthetic one.
//
// The region has a lock of its own (the only state another thread may touch: invalidation);
// everything else belongs to the user-interface thread.
#include "ControlBase/IRootWindow.h"
#include "ControlBase/LControl.h"
#include "Notification/LNotificationDistributor.h"
#include "Renderer/LRenderer.h"
#include "Threads/Mutex.h"
#include "Utilities/Graphics/RectRegion.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>
#include <vector>

namespace NV
{
class LRootWindowBase : public LNotificationDistributor, public IRootWindow
{
public:
    // Mouse actions of DispatchMouseEvent.
    static constexpr std::int32_t kPress = 0;
    static constexpr std::int32_t kRelease = 1;
    static constexpr std::int32_t kDoubleClickPress = 2;

    explicit LRootWindowBase(const RCPtr<LRenderer>& renderer);
    ~LRootWindowBase() override;

    // The root control. Tracked controls are forgotten (the tool tip's stays); the old root
    // control detaches and its hot keys go; the new one's "GHK" string-table entries become the
    // window's hot keys, it gets this window (when it has none), is laid out to fill the client
    // area, gets the focus when the window has the keyboard's, and the whole client area is
    // invalidated. 0.
    NVRESULT SetRootControl(const RCPtr<LControl>& control);
    // When only self references remain: tells subscribers the window goes, stops taking idle
    // subscriptions and drops the root control.
    NVRESULT ReleaseSelfReferences() override;
    void SetReady(bool ready) { mReady = ready; }

    // --- IRootWindowDpi / IRootWindow ---------------------------------------------------------
    void GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override;
    RCPtr<LControl> GetRootControl() override { return mRootControl; }
    RCPtr<LRenderer> GetRenderer() override { return mRenderer; }
    NotificationDistributorRCPtr GetDistributor() override { return NotificationDistributorRCPtr(this); }
    bool AcceptsIdleSubscriptions() override { return mReady; }
    void SetWindowTitle(const StringT<wchar_t, char>& title) override;
    RectT<std::int32_t> GetWindowRectCached() override;
    void SetWindowRect(const RectT<std::int32_t>& rect) override;
    float GetDpiScale() override;
    void OnDpiChanged(std::uint32_t horizontal, std::uint32_t vertical) override;
    void InvalidateControlRect(const RectT<std::int32_t>& rect) override;
    std::int32_t PushControl(const RCPtr<LControl>& control) override;
    std::int32_t ProcessPlacementQueue(std::int32_t maximum) override;
    NVRESULT SetPendingValue(std::int32_t value) override;
    // Without a native window: the whole client area invalidated, E_FAIL; no owner; no loop.
    NVRESULT RefreshFromOSWindow() override;
    bool GetOwnerMonitorRect(RectT<std::int32_t>&) override { return false; }
    std::int32_t RunModalLoop() override { return E_FAIL; }
    std::uint32_t GetModifierFlags() override;
    std::uint32_t GetMouseButtons() override;
    PointT<std::int32_t> GetMousePosition() override;
    CursorHandle SetCursor(CursorHandle cursor) override;
    RCPtr<LControl> FindControlAt(const PointT<std::int32_t>& clientPoint, PointT<std::int32_t>& localPoint,
                                  bool updateHover) override;
    void SetHoverControl(const RCPtr<LControl>& control) override;
    RCPtr<LControl> GetHoverControl() override { return mHoverControl; }
    RCPtr<LControl> GetToolTipControl() override { return mToolTipControl; }
    NVRESULT SetCaptureControl(const RCPtr<LControl>& control) override;
    NVRESULT ReleaseCaptureControl() override;
    RCPtr<LControl> GetCaptureControl() override { return mCaptureControl; }
    void StoreFocusControl(const RCPtr<LControl>& control) override;
    void ReleaseFocus() override;
    RCPtr<LControl> GetFocusControl() override { return mFocusControl; }
    RCPtr<LControl> GetPreviousFocusControl() override { return mPreviousFocusControl; }
    NVRESULT DeliverKey(const RCPtr<LKeyParam>& key) override;
    // TabNavigate backwards when the key word has Shift, else forwards; E_INVALIDARG for no key.
    NVRESULT HandleTabNavigation(const RCPtr<LKeyParam>& key) override;
    RCPtr<LGlobalHotKeyManager> GetHotKeyManager() override;
    // None here; the application's root window is a queue itself.
    RCPtr<LNotificationQueue> GetNotificationQueue() override;

    // --- Painting --------------------------------------------------------------------------------
    // Moves the dirty region into the out region (after invalidating the whole client area when
    // the window changed size or place since the last paint).
    void TakeDirtyRegion(RectRegion& region);
    // Draws the region's part of the tree through the renderer's current render context (the
    // caller starts and finishes the pass). While a draw is already under way on it, the whole
    // window is invalidated instead and nothing is drawn. E_FAIL without a current context.
    NVRESULT DrawRegion(const RectRegion& region);
    // The control's Draw, then the unclipped controls it collected, by ascending z-order (equal
    // ones in collection order), each clipped only to its own rectangle and drawn the same way.
    void DrawControlTree(const RCPtr<LControl>& control, const RectRegion& region, bool nested);
    void SetWindowChanged() { mWindowChanged = true; }

    // --- Idle ------------------------------------------------------------------------------------
    // One idle pass: the window's own notifications and, with the post-idle flag (the first pass
    // of an idle period), "NID_IDLE" once, so that every control that asked for idle ticks gets
    // one per period; then every queued placement; then a pending end goes to the native window.
    // True when a placement was computed or notifications remain.
    bool ProcessIdle(bool postIdle);
    bool HasPendingEnd() const { return mPendingEnd; }
    std::uint32_t GetPlacementQueueCount() const
    {
        return static_cast<std::uint32_t>(mPlacementQueue.size());
    }

    // --- Input routing (the window host calls these) ---------------------------------------------
    // Action 0 press, 1 release, 2 double-click press; button 1, 2 or 4. Presses go to the capture
    // control, else to the control under the point; releases only to the capture control.
    void DispatchMouseEvent(std::int32_t action, std::int32_t button, std::uint32_t modifiers,
                            const PointT<std::int32_t>& clientPoint, std::int32_t pointerIndex);
    void DispatchMouseMove(const PointT<std::int32_t>& clientPoint, std::uint32_t modifiers,
                           std::int32_t pointerIndex);
    // Directions 0 and 1 vertical, 2 and 3 horizontal; a step the target does not take goes to
    // the focus control.
    void DispatchWheel(const PointT<std::int32_t>& clientPoint, std::uint32_t modifiers,
                       std::int32_t direction);
    // The capture control, told that the window lost the system's capture.
    void OnOSCaptureLost();
    void ResetFocus();
    void RestoreFocus();
    // Tab that no control handled: with this window alone (OSTabToNextRootWindow answers false)
    // the focus wraps inside it; nothing while the window is inactive or modal.
    NVRESULT TabNavigate(bool forward);
    // Shows no tool tip any more.
    void HideToolTip();

    // --- Dropped files (the window host calls these) ---------------------------------------------
    // The file list of the drag under way.
    void SetDroppedFiles(const StringArrayT<wchar_t, char>& files);
    // Whether the control under the point would take the files; a control is asked once while
    // the drag stays over it.
    bool DragOver(const PointT<std::int32_t>& clientPoint);
    // Forgets the files, the drop-target control and its answer.
    void DragLeave();
    // The drop-target control takes the files: its answer (S_OK when taken); E_FAIL without one.
    NVRESULT Drop();
    const RCPtr<LControl>& GetDropTargetControl() const { return mDropTargetControl; }

protected:
    // Drops the root control and every tracked control and stops idle subscriptions: the part
    // of releasing the self references that every root window shares.
    void ReleaseWindowContents();
    // Forgets the controls that follow the pointer, the keys and a drag (not the tool tip's).
    virtual void ForgetTrackedControls();
    // Step one of the idle pass. The base has no queue of its own: it only posts "NID_IDLE"
    // (with the flag) and answers false.
    virtual bool DeliverQueuedNotifications(bool postIdle);

    // --- OS hooks --------------------------------------------------------------------------------
    virtual bool HasOSServices() { return false; }
    virtual bool IsWindowActive() { return false; }
    virtual bool IsWindowModal() { return false; }
    virtual bool OSHasKeyboardFocus() { return false; }
    virtual void OSSetFocus() {}
    virtual void OSInvalidateRect(const RectT<std::int32_t>&) {}
    virtual void OSInvalidate() {}
    virtual void OSSetWindowTitle(const StringT<wchar_t, char>&) {}
    // False without a host: 96 by 96 is answered and not kept.
    virtual bool OSGetDpi(std::uint32_t&, std::uint32_t&) { return false; }
    // False without a host: the cached rectangle stays.
    virtual bool OSGetWindowRect(RectT<std::int32_t>&) { return false; }
    // Moves and sizes the native window to the client rectangle; false without a host.
    virtual bool OSSetWindowRect(const RectT<std::int32_t>&) { return false; }
    virtual std::uint32_t OSGetMouseButtons() { return 0; }
    virtual std::uint32_t OSGetModifierFlags() { return 0; }
    virtual PointT<std::int32_t> OSGetMousePosition() { return {}; }
    virtual CursorHandle OSSetCursor(CursorHandle) { return nullptr; }
    // Gives the keyboard focus to the next (or previous) root window of the application; false
    // when this is the only one.
    virtual bool OSTabToNextRootWindow(bool /*forward*/) { return false; }
    // Ends the native window with the value (the pending end of the idle pass).
    virtual void OSEndModalLoop(std::int32_t /*value*/) {}

    void SetCachedWindowRect(const RectT<std::int32_t>& rect) { mWindowRect = rect; }
    // The window's hot keys: the root control's "GHK" string-table entries are loaded into it
    // and it is emptied when the root control goes. The application's window gives it a manager
    // that posts into its queue.
    void SetHotKeyManager(const RCPtr<LGlobalHotKeyManager>& manager);

private:
    RCPtr<LControl> TargetForPoint(const PointT<std::int32_t>& clientPoint, PointT<std::int32_t>& localPoint);
    PointT<std::int32_t> ToLocal(const RCPtr<LControl>& control,
                                 const PointT<std::int32_t>& clientPoint) const;

    RCPtr<LRenderer> mRenderer;
    RectT<std::int32_t> mWindowRect{0, 0, 1024, 768};
    RCPtr<LControl> mRootControl;
    Mutex mDirtyLock;
    RectRegion mDirtyRegion;
    bool mWindowChanged = false;
    bool mReady = true;
    std::uint32_t mDoubleClickButtons = 0;
    bool mPendingEnd = false;
    std::int32_t mPendingValue = 0;
    RCPtr<LControl> mFocusControl;
    RCPtr<LControl> mPreviousFocusControl;
    RCPtr<LControl> mHoverControl;
    RCPtr<LControl> mToolTipControl;
    RCPtr<LControl> mCaptureControl;
    std::uint32_t mDpiX = 0;
    std::uint32_t mDpiY = 0;
    std::vector<RCPtr<LControl>> mPlacementQueue;
    RCPtr<LGlobalHotKeyManager> mHotKeys;
    StringArrayT<wchar_t, char> mDroppedFiles;
    RCPtr<LControl> mDropTargetControl;
    bool mDropAccepted = false;
    // The unclipped controls of the draw under way; one list for every draw.
    ControlArray mCollected;
};
} // namespace NV

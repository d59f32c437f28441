#pragma once
// LRootWindow: the framework side of one top-level window of the application. It runs the
// root-window logic every window shares (LRootWindowBase: the root control, the tracked controls,
// the dirty region and the paint pass, the placement queue and the idle pass) over the native
// window it reaches through IWindowOSServices, and adds what only a real window has: its own
// queue of notifications, delivered to its own subscribers at its idle pass (its hot keys post
// there), the window rectangle and monitor, the size constraint of sizing, a modal child, and
// ending the window.
//
// What it asks of the application (the arrow cursor, the virtual screen, the pointer, the list
// of root windows, the moved hook) goes through the application's services.
//
// Ownership: the native window owns its root window and its reference counts as one of the root
// window's self references, as does the root control's back-reference while it is the root
// control, and the queue's references to itself. When only those remain, ReleaseSelfReferences
// empties the window. Without the native window (after that, or before it attaches) requests
// that need it do nothing or fail.
//
// The window keeps no queue of keys: keys go at once to the focus control (DeliverKey), and
// nothing would ever fill one.
#include "Application/IWindowOSServices.h"
#include "ControlBase/LRootWindowBase.h"
#include "Notification/LNotificationQueue.h"

#include <cstdint>

namespace NV
{
class LRootWindow : public LRootWindowBase, public LNotificationQueue
{
public:
    // Empty, with the rectangle (0, 0, 1024, 768) until the native window answers, and a hot-key
    // manager whose commands are queued to this window.
    static RCPtr<LRootWindow> Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);
    ~LRootWindow() override;

    // Posting on the window posts to its subscribers at once; QueueNotification queues for the
    // idle pass.
    using LRootWindowBase::GetDistributor;
    using LRootWindowBase::PostNotification;
    NVRESULT QueueNotification(const ConstNotificationRCPtr& notification)
    {
        return LNotificationQueue::PostNotification(notification);
    }
    // This window's own queue.
    RCPtr<LNotificationQueue> GetNotificationQueue() override { return RCPtr<LNotificationQueue>(this); }

    // --- The native window --------------------------------------------------------------------
    // The native window that holds this root window books its reference as a self reference
    // (once). DetachFromOSWindow, before it lets go, forgets it and takes the booking back.
    void AttachToOSWindow();
    void DetachFromOSWindow();
    IWindowOSServices* GetOSServices() const { return mOSServices; }

    // --- Structure -----------------------------------------------------------------------------
    // The named control of the current skin, built for this window through the application's
    // control factory, becomes the root control; the empty name drops the root control. E_FAIL,
    // the root control unchanged, when there is no factory or the skin has no such control.
    NVRESULT CreateRootControl(const StringT<wchar_t, char>& name);
    // Tells the subscribers the window goes, forgets the native window, drops the root control,
    // shuts the queue down and takes back the native window's booking: S_OK when then no self
    // reference remains and the count is 1, else E_FAIL.
    NVRESULT ReleaseSelfReferences() override;

    // --- Rectangle and DPI ---------------------------------------------------------------------
    // Reads the window rectangle again and invalidates the whole client area.
    void RefreshWindowSize();
    // The same, then the native window repaints at once; its answer (E_FAIL without it).
    NVRESULT RefreshFromOSWindow() override;
    // The native window's client area took this size: the root control follows.
    void OnWindowResized(std::int32_t width, std::int32_t height);
    // A client size the user asks for while sizing, in place, limited to what the root control's
    // layout and limits allow and to at least 1 x 1: 1 when it changed, else 0.
    std::int32_t ConstrainClientSize(std::int32_t& width, std::int32_t& height);
    // The window moved; the monitor rectangle (x, y, width, height) it is on now is kept and the
    // application's moved hook is told the old and the new one.
    void OnWindowMoved(const RectT<std::int32_t>& windowRect, const RectT<std::int32_t>& monitorRect);
    RectT<std::int32_t> GetMonitorRect() const { return mMonitorRect; }
    // The root window that runs modally over this one (none: no modal window open over it).
    void SetModalRootWindow(const RCPtr<LRootWindow>& child) { mModalChild = child; }
    RCPtr<LRootWindow> GetModalRootWindow() const { return mModalChild; }
    // The application's root window (the last opened first) whose native window is this native
    // window's parent or owner; none without a native window or when none matches.
    RCPtr<LRootWindow> FindOwnerRootWindow();
    // The owner's monitor rectangle; false without an owner.
    bool GetOwnerMonitorRect(RectT<std::int32_t>& monitor) override;
    // The native window's modal loop, this window held by its owner (when it has one) meanwhile.
    std::int32_t RunModalLoop() override;
    // The native window's state: with the flag, only for a control that holds the keyboard focus.
    void SetOSWindowState(bool flag, const RCPtr<LControl>& control, std::int32_t value);

    // --- Ending --------------------------------------------------------------------------------
    // A dialog root control is ended with 2 (cancel), which its listeners may refuse; any other
    // window ends at the next idle pass with 0. E_FAIL when the dialog stays open, or when a
    // window without a native window has nothing to end.
    NVRESULT Close();

protected:
    LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);

    bool DeliverQueuedNotifications(bool postIdle) override;

    bool HasOSServices() override { return mOSServices != nullptr; }
    bool IsWindowActive() override;
    bool IsWindowModal() override;
    bool OSHasKeyboardFocus() override;
    void OSSetFocus() override;
    void OSInvalidateRect(const RectT<std::int32_t>& rect) override;
    void OSInvalidate() override;
    void OSSetWindowTitle(const StringT<wchar_t, char>& title) override;
    bool OSGetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) override;
    bool OSGetWindowRect(RectT<std::int32_t>& rect) override;
    bool OSSetWindowRect(const RectT<std::int32_t>& rect) override;
    std::uint32_t OSGetMouseButtons() override;
    std::uint32_t OSGetModifierFlags() override;
    PointT<std::int32_t> OSGetMousePosition() override;
    CursorHandle OSSetCursor(CursorHandle cursor) override;
    bool OSTabToNextRootWindow(bool forward) override;
    void OSEndModalLoop(std::int32_t value) override;

private:
    IWindowOSServices* mOSServices = nullptr;
    // Whether the native window's reference is booked as a self reference.
    bool mOSWindowBooked = false;
    RCPtr<LRootWindow> mModalChild;
    RectT<std::int32_t> mMonitorRect{};
};
} // namespace NV

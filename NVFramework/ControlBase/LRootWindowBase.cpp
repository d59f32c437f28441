/*
 * Hosts a tree of controls under one root control and connects it to the window system through the
 * OS* hooks, which only act when HasOSServices holds. SetRootControl installs a root that fills
 * the client area and takes focus. Painting runs through a shared dirty region:
 * InvalidateControlRect adds to it under mDirtyLock, TakeDirtyRegion drains it, and DrawRegion
 * clips and draws the tree, with DrawControlTree drawing collected children by z-order. Mouse,
 * wheel and key input go to the capture control first, then to the hit-tested or focused control,
 * while hover, tool tip and drop targets are tracked along the way. ForgetTrackedControls clears
 * every tracked pointer whenever the root changes, and ProcessIdle drains queued placements and
 * ends a pending modal loop.
 */
#include "ControlBase/LRootWindowBase.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/HotKeyRoute.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationQueue.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LRenderContextInfo.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"

#include <algorithm>
#include <limits>

namespace NV
{
namespace
{
// Returned on both axes when the OS gives no DPI; GetDpiScale divides by 192, twice this value.
constexpr std::uint32_t kDefaultDpi = 96;
// The press (or auto-repeat) of F4 with Alt alone: the window-close chord.
constexpr std::uint32_t kWindowCloseKeyWord = KeyCode::kKeyDown | KeyCode::kAlt | (0x73u << 16);

// A root control covers the client area on both axes: its left and top edges at the client's
// origin, its size the client's, whatever its descriptor asked for (its limits still apply).
void FillWindow(const RCPtr<LControl>& control)
{
    // Index 0 fills the first position/size pair passed to SetPlacements and index 1 fills the
    // second.
    PositionPlacement position[2];
    PlacementReference size[2];
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        // If either axis fails to report, SetPlacements is never reached, so the control's
        // placement stays as it was.
        if (control->GetPlacement(axis, position[axis], size[axis]) != S_OK)
            return;
        position[axis].kind = ReferenceKind::Client;
        position[axis].anchor = 0.0f;
        position[axis].relOffset = 0.0f;
        position[axis].absOffset = 0.0;
        size[axis].kind = ReferenceKind::Client;
        size[axis].relOffset = 1.0f;
        size[axis].absOffset = 0.0;
    }
    control->SetPlacements(position[0], size[0], position[1], size[1]);
}

// The button value is used directly as its own bit in mDoubleClickButtons; any other value maps to
// bit 0, and DispatchMouseEvent drops it.
bool IsButton(std::int32_t button)
{
    return button == LMouseButtonParam::kLeft || button == LMouseButtonParam::kMiddle ||
           button == LMouseButtonParam::kRight;
}
} // namespace

// The renderer is kept for drawing; DrawRegion returns E_FAIL if it is null.
LRootWindowBase::LRootWindowBase(const RCPtr<LRenderer>& renderer) : mRenderer(renderer) {}

LRootWindowBase::~LRootWindowBase() = default;

// --- Structure --------------------------------------------------------------------------------

void LRootWindowBase::ForgetTrackedControls()
{
    // Leaves no pointer into an outgoing tree. The tool tip control is not cleared here;
    // ReleaseWindowContents clears it separately.
    mFocusControl = nullptr;
    mPreviousFocusControl = nullptr;
    mHoverControl = nullptr;
    mCaptureControl = nullptr;
    mDropTargetControl = nullptr;
    mDropAccepted = false;
}

NVRESULT LRootWindowBase::SetRootControl(const RCPtr<LControl>& control)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::SetRootControl");
    // Cleared before the swap so that no input can reach a hover, focus or capture control from
    // the old tree.
    ForgetTrackedControls();

    const RCPtr<LControl> old = mRootControl;
    if (old)
    {
        // Queued placements belong to the old tree; dropping them keeps ProcessIdle from placing
        // detached controls.
        mPlacementQueue.clear();
        // The old control's link back to this window stops being one of its self references
        // before the control lets it go.
        RemoveSelfReference();
        old->Detach();
        // The hot keys were loaded from the old root's string table (see below), so they go with
        // it.
        if (mHotKeys)
            mHotKeys->Clear();
    }
    // An empty root returns before AddSelfReference, so the self reference removed above is not
    // replaced.
    if (!control)
    {
        mRootControl = nullptr;
        return S_OK;
    }
    mRootControl = control;
    // Hot keys are reloaded only when the new root has a string table and a manager is set.
    if (const RCPtr<LStringTable> table = control->GetStringTable(); table && mHotKeys)
        mHotKeys->LoadFromSettings(table, L"GHK");
    // A control already bound to a root window keeps that binding.
    if (!control->GetRootWindow())
        control->SetRootWindow(RCPtr<IRootWindow>(this));
    FillWindow(control);
    // The root is focused only if the window already holds keyboard focus; otherwise focus is
    // requested from the OS and the root is not focused here.
    if (!mFocusControl && HasOSServices())
    {
        if (OSHasKeyboardFocus())
            control->SetFocus(true);
        else
            OSSetFocus();
    }
    // Balanced by RemoveSelfReference when this root is later replaced.
    AddSelfReference();
    const RectT<std::int32_t> window = GetWindowRectCached();
    InvalidateControlRect({0, 0, window.width, window.height});
    return S_OK;
}

// Clients are notified while the root is still installed; only afterwards is the window marked not
// ready and emptied.
void LRootWindowBase::ReleaseWindowContents()
{
    NotifyClientsOfShutdown();
    mReady = false;
    SetRootControl(RCPtr<LControl>());
    mToolTipControl = nullptr;
    ForgetTrackedControls();
    // Repeated because SetRootControl clears the queue only when an old root existed.
    mPlacementQueue.clear();
}

// Emptying the contents first drops the root's self reference through SetRootControl before the
// base class releases the rest.
NVRESULT LRootWindowBase::ReleaseSelfReferences()
{
    ReleaseWindowContents();
    return LRefCountedObject::ReleaseSelfReferences();
}

void LRootWindowBase::SetWindowTitle(const StringT<wchar_t, char>& title)
{
    OSSetWindowTitle(title);
}

RectT<std::int32_t> LRootWindowBase::GetWindowRectCached()
{
    RectT<std::int32_t> rect;
    // When the OS query fails, the last rectangle that succeeded is returned unchanged.
    if (OSGetWindowRect(rect))
        mWindowRect = rect;
    return mWindowRect;
}

void LRootWindowBase::SetWindowRect(const RectT<std::int32_t>& rect)
{
    // Nothing happens without OS services, for an unchanged rectangle, or when the OS refuses; the
    // cache changes only after the OS accepts.
    if (!HasOSServices() || rect == GetWindowRectCached() || !OSSetWindowRect(rect))
        return;
    mWindowRect = rect;
    if (const RCPtr<LControl> root = mRootControl)
    {
        const RectT<double> bounds = root->GetRect();
        root->Invalidate({0.0, 0.0, bounds.width, bounds.height}, root->IsClipped());
    }
}

// --- DPI --------------------------------------------------------------------------------------

void LRootWindowBase::GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical)
{
    // A zero on either axis means not yet known. The default of 96 is not cached, so the OS is
    // asked again on the next call.
    if (mDpiX == 0 || mDpiY == 0)
    {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        if (!OSGetDpi(x, y) || x == 0 || y == 0)
        {
            horizontal = kDefaultDpi;
            vertical = kDefaultDpi;
            return;
        }
        mDpiX = x;
        mDpiY = y;
    }
    horizontal = mDpiX;
    vertical = mDpiY;
}

float LRootWindowBase::GetDpiScale()
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    GetDpi(x, y);
    // Averages the two axes relative to 96: 144 and 144 give 288/192 = 1.5, and 96 and 120 give
    // 1.125.
    return static_cast<float>(static_cast<double>(x + y) / 192.0);
}

void LRootWindowBase::OnDpiChanged(std::uint32_t horizontal, std::uint32_t vertical)
{
    if (horizontal == mDpiX && vertical == mDpiY)
        return;
    // Measured before the new values are stored; if none were cached yet, GetDpi fills them from
    // the OS or the default.
    const float before = GetDpiScale();
    mDpiX = horizontal;
    mDpiY = vertical;
    const float after = GetDpiScale();
    if (const RCPtr<LControl> root = mRootControl)
        root->OnScaleChanged(before, after);
}

// --- Painting and placement -------------------------------------------------------------------

void LRootWindowBase::InvalidateControlRect(const RectT<std::int32_t>& rect)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::InvalidateControlRect");
    const RectT<std::int32_t> window = GetWindowRectCached();
    // 64-bit sums: a rectangle near the 32-bit limits must not wrap.
    const std::int64_t right =
        std::min<std::int64_t>(static_cast<std::int64_t>(rect.x) + rect.width, window.width);
    const std::int64_t bottom =
        std::min<std::int64_t>(static_cast<std::int64_t>(rect.y) + rect.height, window.height);
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    // A rectangle that is empty or lies wholly outside the window touches neither the region nor
    // the OS.
    if (right - left <= 0 || bottom - top <= 0)
        return;
    const RectT<std::int32_t> clipped{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                      static_cast<std::int32_t>(right - left),
                                      static_cast<std::int32_t>(bottom - top)};
    {
        // TakeDirtyRegion reads the region under the same lock; the OS call below runs outside it.
        MutexLocker lock(mDirtyLock);
        mDirtyRegion.AddRect(clipped.x, clipped.y, clipped.x + clipped.width, clipped.y + clipped.height);
    }
    OSInvalidateRect(clipped);
}

void LRootWindowBase::TakeDirtyRegion(RectRegion& region)
{
    // Runs before the lock below is taken, because InvalidateControlRect takes mDirtyLock itself.
    if (mWindowChanged)
    {
        mWindowChanged = false;
        const RectT<std::int32_t> window = GetWindowRectCached();
        InvalidateControlRect({0, 0, window.width, window.height});
    }
    MutexLocker lock(mDirtyLock);
    // The region is cleared after copying, so each dirty rectangle is handed out once.
    region.Clear();
    region.CopyFrom(mDirtyRegion);
    mDirtyRegion.Clear();
}

NVRESULT LRootWindowBase::DrawRegion(const RectRegion& region)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::DrawRegion");
    const RCPtr<LControl> root = mRootControl;
    // With no root or an empty region, nothing is drawn and the call still succeeds.
    if (!root || region.GetRectCount() == 0)
        return S_OK;
    if (!mRenderer)
        return E_FAIL;
    const RCPtr<LRenderContextInfo> context = mRenderer->GetCurrentContext();
    if (!context)
        return E_FAIL;
    // While the renderer holds pushed states, no drawing happens now; the whole window is
    // invalidated for a later pass.
    if (!context->savedStates.empty())
    {
        OSInvalidate();
        return S_OK;
    }

    RectT<double> draw = root->GetRect();
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    // Intersects the root's rect with the region's bounds: root {0,0,800,600} and bounds
    // 100,50,300,200 give {100,50,200,150}. Without bounds the whole root rect is used.
    if (region.GetBounds(left, top, right, bottom))
    {
        const double x0 = std::max(draw.x, static_cast<double>(left));
        const double y0 = std::max(draw.y, static_cast<double>(top));
        const double x1 = std::min(draw.x + draw.width, static_cast<double>(right));
        const double y1 = std::min(draw.y + draw.height, static_cast<double>(bottom));
        draw = {x0, y0, x1 - x0, y1 - y0};
    }
    const RectT<std::int32_t> window = GetWindowRectCached();
    // Balanced by the PopState after the tree is drawn.
    mRenderer->PushClip({0.0, 0.0, static_cast<double>(window.width), static_cast<double>(window.height)},
                        draw, ConstRCPtr<LStencil>(), false);
    DrawControlTree(root, region, false);
    mRenderer->PopState();
    return S_OK;
}

void LRootWindowBase::DrawControlTree(const RCPtr<LControl>& control, const RectRegion& region, bool nested)
{
    // Whatever the control's Draw adds to mCollected is drawn afterwards, each item under its own
    // clip.
    mCollected.Clear();
    control->Draw(mRenderer, region, mCollected, nested);
    if (mCollected.GetCount() == 0)
        return;

    // Nested draws reuse the shared list: work on a copy, sorted by z-order, stable.
    std::vector<RCPtr<LControl>> collected;
    // The recursive call below clears mCollected, so the loop needs its own copy.
    for (std::uint32_t i = 0; i < mCollected.GetCount(); ++i)
        collected.push_back(*mCollected.GetAt(i));
    mCollected.Clear();
    // A control with no layout counts as z-order 0, and ties keep their collected order: A(2),
    // B(none), C(0) sort to B, C, A.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const RCPtr<LControl>& a, const RCPtr<LControl>& b)
                     {
                         const std::int32_t za = a->GetLayout() ? a->GetLayout()->zOrder : 0;
                         const std::int32_t zb = b->GetLayout() ? b->GetLayout()->zOrder : 0;
                         return za < zb;
                     });

    for (const RCPtr<LControl>& child : collected)
    {
        const RCPtr<LControl> parent = child->GetParent();
        PointT<double> origin{};
        if (parent)
        {
            const PointT<double> inRoot = parent->GetRootToLocalOffset();
            const PointT<double> client = parent->GetClientOffset();
            const PointT<double> scroll = parent->GetContentOrigin();
            // Example: inRoot (-10,-20), client (3,4) and scroll (0,15) give an origin of (13, 9).
            // The offsets are rounded first; the scroll is not rounded.
            origin.x = static_cast<double>(RoundToInt32(-inRoot.x)) + RoundToInt32(client.x) - scroll.x;
            origin.y = static_cast<double>(RoundToInt32(-inRoot.y)) + RoundToInt32(client.y) - scroll.y;
        }
        if (const RCPtr<LRenderContextInfo> context = mRenderer->GetCurrentContext())
        {
            // Each child starts from its own alpha with the stencil switched off.
            context->state.alpha = child->GetAlpha();
            context->state.stencilActive = false;
        }
        const RectT<double> rect = child->GetRect();
        mRenderer->PushClip({origin.x, origin.y, rect.x + rect.width, rect.y + rect.height}, rect,
                            ConstRCPtr<LStencil>(), false);
        DrawControlTree(child, region, true);
        mRenderer->PopState();
    }
    // Leaves the shared list empty for the caller's next use.
    mCollected.Clear();
}

std::int32_t LRootWindowBase::PushControl(const RCPtr<LControl>& control)
{
    if (!control)
        return E_INVALIDARG;
    // Only back-to-back repeats collapse: pushing A, A gives a queue length of 1 both times, while
    // A, B, A gives 3. The queue length is returned.
    if (!mPlacementQueue.empty() && mPlacementQueue.back().Get() == control.Get())
        return static_cast<std::int32_t>(mPlacementQueue.size());
    mPlacementQueue.push_back(control);
    return static_cast<std::int32_t>(mPlacementQueue.size());
}

std::int32_t LRootWindowBase::ProcessPlacementQueue(std::int32_t maximum)
{
    std::int32_t done = 0;
    while (!mPlacementQueue.empty() && done < maximum)
    {
        const RCPtr<LControl> control = mPlacementQueue.front();
        // Removed before CalculatePlacement runs, so controls pushed during placement queue up
        // behind it in FIFO order.
        mPlacementQueue.erase(mPlacementQueue.begin());
        control->CalculatePlacement();
        ++done;
    }
    return done;
}

bool LRootWindowBase::DeliverQueuedNotifications(bool postIdle)
{
    if (postIdle)
    {
        // Posts an idle notification on request. The result is always false, so ProcessIdle's
        // answer rests on placement alone.
        const NotificationRCPtr idle = LNotification::Create(L"NID_IDLE");
        if (idle)
            PostNotification(ConstNotificationRCPtr(idle));
    }
    return false;
}

bool LRootWindowBase::ProcessIdle(bool postIdle)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::ProcessIdle");
    // Keeps the window alive while notification and placement code runs, even if that code
    // releases it.
    const RCPtr<LRootWindowBase> hold(this);
    const bool notificationsLeft = DeliverQueuedNotifications(postIdle);
    const bool placed = ProcessPlacementQueue(std::numeric_limits<std::int32_t>::max()) > 0;
    if (mPendingEnd && HasOSServices())
    {
        // The flag is cleared before the loop is ended, so a nested ProcessIdle cannot end it a
        // second time.
        mPendingEnd = false;
        OSEndModalLoop(mPendingValue);
    }
    // True when at least one control was placed.
    return placed || notificationsLeft;
}

NVRESULT LRootWindowBase::SetPendingValue(std::int32_t value)
{
    // Only records the value; the modal loop ends on the next ProcessIdle.
    if (!HasOSServices())
        return E_FAIL;
    mPendingValue = value;
    mPendingEnd = true;
    return S_OK;
}

NVRESULT LRootWindowBase::RefreshFromOSWindow()
{
    const RectT<std::int32_t> window = GetWindowRectCached();
    // Queues a repaint of the whole client area.
    InvalidateControlRect({0, 0, window.width, window.height});
    return E_FAIL;
}

// --- Pointer and keyboard state ---------------------------------------------------------------

std::uint32_t LRootWindowBase::GetModifierFlags()
{
    return OSGetModifierFlags();
}

std::uint32_t LRootWindowBase::GetMouseButtons()
{
    // Without OS services, this reports no buttons, and GetMousePosition reports the default
    // point.
    return HasOSServices() ? OSGetMouseButtons() : 0;
}

PointT<std::int32_t> LRootWindowBase::GetMousePosition()
{
    return HasOSServices() ? OSGetMousePosition() : PointT<std::int32_t>{};
}

CursorHandle LRootWindowBase::SetCursor(CursorHandle cursor)
{
    if (!HasOSServices())
        return nullptr;
    // A null cursor is replaced by the named arrow cursor; the OS call's result is returned.
    return OSSetCursor(cursor != nullptr ? cursor : LoadCursorByName(L"UI_CURSOR_ARROW"));
}

// --- Hover, capture, focus --------------------------------------------------------------------

PointT<std::int32_t> LRootWindowBase::ToLocal(const RCPtr<LControl>& control,
                                              const PointT<std::int32_t>& clientPoint) const
{
    const PointT<double> offset = control->GetRootToLocalOffset();
    // Each coordinate is rounded after the root-to-local offset is added.
    return {RoundToInt32(clientPoint.x + offset.x), RoundToInt32(clientPoint.y + offset.y)};
}

RCPtr<LControl> LRootWindowBase::FindControlAt(const PointT<std::int32_t>& clientPoint,
                                               PointT<std::int32_t>& localPoint, bool updateHover)
{
    localPoint = {};
    const RCPtr<LControl> root = mRootControl;
    if (!root)
        return RCPtr<LControl>();
    const RectT<double> rect = root->GetRect();
    // Hit testing works in coordinates relative to the root's own rect origin.
    const PointT<std::int32_t> relative{RoundToInt32(clientPoint.x - rect.x),
                                        RoundToInt32(clientPoint.y - rect.y)};
    // Starts at the lowest int32 value.
    std::int32_t zOrder = std::numeric_limits<std::int32_t>::min();
    const RCPtr<LControl> found = root->FindControlAt(relative, true, localPoint, zOrder);
    // DragOver passes false, so hover does not change during a drag.
    if (updateHover)
        SetHoverControl(found);
    return found;
}

void LRootWindowBase::SetHoverControl(const RCPtr<LControl>& candidate)
{
    RCPtr<LControl> control = candidate;
    // While a control holds capture, any other candidate counts as no hover.
    if (mCaptureControl && control.Get() != mCaptureControl.Get())
        control = nullptr;
    // The same hover target causes no tool tip changes and no leave/enter calls.
    if (control.Get() == mHoverControl.Get())
        return;

    RCPtr<LControl> toolTip;
    // The capture control never shows a tool tip; a source shows one only when its text is
    // non-empty.
    if (control && control.Get() != mCaptureControl.Get())
    {
        const RCPtr<LControl> source = control->GetToolTipSource();
        if (source && !source->GetToolTipText().IsEmpty())
            toolTip = source;
    }
    // The old tool tip is hidden before the new one is shown.
    if (toolTip.Get() != mToolTipControl.Get())
    {
        if (const RCPtr<LControl> previous = mToolTipControl)
            previous->ShowToolTip(false);
        mToolTipControl = toolTip;
        if (toolTip)
            toolTip->ShowToolTip(true);
    }

    const RCPtr<LControl> old = mHoverControl;
    mHoverControl = control;
    // A control taken out of its tree meanwhile is only forgotten.
    if (old && (old->GetParent() || old->GetRootWindow()))
        old->OnMouseLeave();
    // The new control is entered after the old one has left.
    if (control)
        control->OnMouseEnter();
}

void LRootWindowBase::HideToolTip()
{
    // The tool tip stays recorded, so hovering the same source again does not reshow it until a
    // different tool tip is chosen.
    if (const RCPtr<LControl> toolTip = mToolTipControl)
        toolTip->ShowToolTip(false);
}

NVRESULT LRootWindowBase::SetCaptureControl(const RCPtr<LControl>& control)
{
    if (!control)
        return E_INVALIDARG;
    // The previous holder is told capture was lost, even when the same control captures again.
    if (const RCPtr<LControl> previous = mCaptureControl)
        previous->OnCaptureLost();
    mCaptureControl = control;
    return S_OK;
}

NVRESULT LRootWindowBase::ReleaseCaptureControl()
{
    // Unlike SetCaptureControl, releasing capture notifies no control.
    mCaptureControl = nullptr;
    return S_OK;
}

void LRootWindowBase::OnOSCaptureLost()
{
    // The capture pointer is kept; only the control is told.
    if (const RCPtr<LControl> capture = mCaptureControl)
        capture->OnCaptureLost();
}

void LRootWindowBase::StoreFocusControl(const RCPtr<LControl>& control)
{
    mFocusControl = control;
}

void LRootWindowBase::ReleaseFocus()
{
    // Saved so that RestoreFocus can return focus here.
    mPreviousFocusControl = mFocusControl;
    mFocusControl = nullptr;
}

void LRootWindowBase::ResetFocus()
{
    // Clears hover. Then, if focus is anywhere in the tree, the root takes focus and gets
    // OnFocusLost, in that order.
    SetHoverControl(RCPtr<LControl>());
    const RCPtr<LControl> root = mRootControl;
    if (root && root->HasOrContainsFocus())
    {
        root->SetFocus(true);
        root->OnFocusLost();
    }
}

void LRootWindowBase::RestoreFocus()
{
    const RCPtr<LControl> previous = mPreviousFocusControl;
    // The previous control is restored only when nothing holds focus and it still belongs to this
    // top root window; otherwise the root takes focus.
    if (!mFocusControl && previous &&
        previous->GetTopRootWindowRef().Get() == static_cast<IRootWindow*>(this))
    {
        previous->SetFocus(true);
        return;
    }
    if (const RCPtr<LControl> root = mRootControl)
        root->SetFocus(true);
}

// --- Input ------------------------------------------------------------------------------------

RCPtr<LControl> LRootWindowBase::TargetForPoint(const PointT<std::int32_t>& clientPoint,
                                                PointT<std::int32_t>& localPoint)
{
    // Capture wins over hit testing, and in that case hover is not updated.
    if (const RCPtr<LControl> capture = mCaptureControl)
    {
        localPoint = ToLocal(capture, clientPoint);
        return capture;
    }
    return FindControlAt(clientPoint, localPoint, true);
}

void LRootWindowBase::DispatchMouseEvent(std::int32_t action, std::int32_t button, std::uint32_t modifiers,
                                         const PointT<std::int32_t>& clientPoint, std::int32_t pointerIndex)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::DispatchMouseEvent");
    if (!HasOSServices() || !IsWindowActive())
        return;
    const RCPtr<LRootWindowBase> hold(this);
    // A position that differs from the OS mouse position is dispatched as a move first, so hover
    // and targets are current.
    if (!(clientPoint == GetMousePosition()))
        DispatchMouseMove(clientPoint, modifiers, pointerIndex);
    HideToolTip();

    // Even a non-button press hit-tests and updates hover before being dropped at the check below.
    const std::uint32_t bit = IsButton(button) ? static_cast<std::uint32_t>(button) : 0u;
    if (action == kPress || action == kDoubleClickPress)
    {
        PointT<std::int32_t> local;
        const RCPtr<LControl> target = TargetForPoint(clientPoint, local);
        if (!target || bit == 0)
            return;
        const bool doubleClick = action == kDoubleClickPress;
        // Records which buttons were double-click presses so the matching release reports it; a
        // single press clears the button's bit.
        if (doubleClick)
            mDoubleClickButtons |= bit;
        else
            mDoubleClickButtons &= ~bit;
        target->OnMouseDown(LMouseButtonParam::Create(button, local, modifiers, doubleClick,
                                                      GetMouseButtons(), pointerIndex));
    }
    else if (action == kRelease)
    {
        // Releases go only to the capture control; with no capture, the release is dropped.
        const RCPtr<LControl> capture = mCaptureControl;
        if (!capture || bit == 0)
            return;
        const bool doubleClick = (mDoubleClickButtons & bit) != 0;
        mDoubleClickButtons &= ~bit;
        capture->OnMouseUp(LMouseButtonParam::Create(button, ToLocal(capture, clientPoint), modifiers,
                                                     doubleClick, GetMouseButtons(), pointerIndex));
    }
}

void LRootWindowBase::DispatchMouseMove(const PointT<std::int32_t>& clientPoint, std::uint32_t modifiers,
                                        std::int32_t pointerIndex)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::DispatchMouseMove");
    if (!HasOSServices() || !IsWindowActive())
        return;
    const RCPtr<LRootWindowBase> hold(this);
    PointT<std::int32_t> local;
    // Hit testing always runs here, so hover is refreshed even while a control holds capture.
    const RCPtr<LControl> hit = FindControlAt(clientPoint, local, true);
    if (const RCPtr<LControl> capture = mCaptureControl)
    {
        capture->OnMouseMove(
            LPointWithModifiersParam::Create(ToLocal(capture, clientPoint), modifiers, pointerIndex));
        return;
    }
    if (hit)
        hit->OnMouseMove(LPointWithModifiersParam::Create(local, modifiers, pointerIndex));
}

void LRootWindowBase::DispatchWheel(const PointT<std::int32_t>& clientPoint, std::uint32_t modifiers,
                                    std::int32_t direction)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::DispatchWheel");
    if (!HasOSServices() || !IsWindowActive())
        return;
    const RCPtr<LRootWindowBase> hold(this);
    HideToolTip();
    PointT<std::int32_t> local;
    const RCPtr<LControl> target = TargetForPoint(clientPoint, local);
    if (!target)
        return;
    const RCPtr<LMouseWheelParam> wheel = LMouseWheelParam::Create(clientPoint, modifiers, direction);
    // Directions 0 and 1 are vertical; any other value is horizontal. The wheel carries the client
    // point, not a local one.
    const bool vertical = direction == 0 || direction == 1;
    const NVRESULT result = vertical ? target->OnMouseWheel(wheel) : target->OnMouseWheelHorizontal(wheel);
    // Only a result of 1 from the target passes the wheel on to the focus control.
    if (result != 1)
        return;
    if (const RCPtr<LControl> focus = mFocusControl)
    {
        if (vertical)
            focus->OnMouseWheel(wheel);
        else
            focus->OnMouseWheelHorizontal(wheel);
    }
}

NVRESULT LRootWindowBase::DeliverKey(const RCPtr<LKeyParam>& key)
{
    Platform::CheckUserInterfaceThread("LRootWindowBase::DeliverKey");
    HideToolTip();
    const RCPtr<LControl> focus = mFocusControl;
    // Alt+F4 closes the window whatever control has the focus, or none, as the desktop's own
    // close does: a control that keeps every key it is offered (a combo box, its text box, its
    // open list) must not swallow it. So the hot keys are asked for it before the focus control,
    // in the order the end of a key's route asks them; a chord bound nowhere goes the ordinary
    // way.
    if (key && KeyCode::Matches(key->GetKeyWord(), kWindowCloseKeyWord))
    {
        const RCPtr<LGlobalHotKeyManager> windowKeys = mHotKeys;
        // Any result other than 1 means a hot key took the chord; the manager pointer may be null.
        if (OfferToWindowAndApplicationHotKeys(windowKeys.Get(), key->GetKeyCode()) != 1)
            return S_OK;
    }
    // No focus returns 1, the same value as a chord that no hot key took.
    if (!focus)
        return 1;
    return focus->OnKey(key);
}

NVRESULT LRootWindowBase::HandleTabNavigation(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    // Shift held means backwards.
    return TabNavigate((key->GetKeyWord() & KeyCode::kShift) == 0);
}

RCPtr<LGlobalHotKeyManager> LRootWindowBase::GetHotKeyManager()
{
    return mHotKeys;
}

RCPtr<LNotificationQueue> LRootWindowBase::GetNotificationQueue()
{
    return RCPtr<LNotificationQueue>();
}

void LRootWindowBase::SetHotKeyManager(const RCPtr<LGlobalHotKeyManager>& manager)
{
    mHotKeys = manager;
}

NVRESULT LRootWindowBase::TabNavigate(bool forward)
{
    // Returns 1 when navigation is not possible here.
    if (!HasOSServices() || !IsWindowActive() || IsWindowModal())
        return 1;
    // The OS may move on to another root window; otherwise focus cycles within the root, with
    // OnFocusLost called before SetFocus.
    if (OSTabToNextRootWindow(forward))
        return S_OK;
    const RCPtr<LControl> root = mRootControl;
    if (!root)
        return 1;
    root->OnFocusLost();
    return root->SetFocus(forward);
}

// --- Dropped files ----------------------------------------------------------------------------

void LRootWindowBase::SetDroppedFiles(const StringArrayT<wchar_t, char>& files)
{
    // Kept for DragOver and Drop until DragLeave clears it.
    mDroppedFiles = files;
}

bool LRootWindowBase::DragOver(const PointT<std::int32_t>& clientPoint)
{
    PointT<std::int32_t> local;
    const RCPtr<LControl> target = FindControlAt(clientPoint, local, false);
    // CanAcceptDrop is asked once each time a new target is entered; staying over the same target
    // reuses the answer.
    if (target.Get() == mDropTargetControl.Get())
        return mDropAccepted;
    mDropTargetControl = target;
    mDropAccepted = target && target->CanAcceptDrop(mDroppedFiles);
    return mDropAccepted;
}

void LRootWindowBase::DragLeave()
{
    mDroppedFiles = StringArrayT<wchar_t, char>();
    mDropTargetControl = nullptr;
    mDropAccepted = false;
}

NVRESULT LRootWindowBase::Drop()
{
    // Goes to the last target found by DragOver, whether or not that target accepted.
    const RCPtr<LControl> target = mDropTargetControl;
    if (!target)
        return E_FAIL;
    return target->AcceptDrop(mDroppedFiles);
}
} // namespace NV

/*
 * Binds one top-level framework window to its native window through IWindowOSServices, which every
 * OS hook reaches through mOSServices and treats as absent once it is null. Create wires the
 * window's notification queue to itself, and AttachToOSWindow, DetachFromOSWindow and
 * ReleaseSelfReferences keep the native window's self reference booked at most once through
 * mOSWindowBooked. ConstrainClientSize runs the root control's placement and limits against a
 * requested client size. Owner lookup, modal loops and tabbing search the application's list of
 * root windows by native handle or position. The OS hooks forward to the native window and fall
 * back to the application's services where the window is inactive.
 */
#include "Application/LRootWindow.h"

#include "Application/WindowCreation.h"
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "ControlBase/Placement.h"
#include "Controls/LDialog.h"
#include "SkinModel/LAppSkin.h"
#include "System/LGlobalHotKeyManager.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
// A rectangle with a negative width or height turned around, so that it is left and top first.
void Normalise(PointT<double>& position, SizeT<double>& size)
{
    if (size.width < 0.0)
    {
        position.x += size.width;
        size.width = -size.width;
    }
    if (size.height < 0.0)
    {
        position.y += size.height;
        size.height = -size.height;
    }
}
} // namespace

RCPtr<LRootWindow> LRootWindow::Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
{
    RCPtr<LRootWindow> window(new LRootWindow(renderer, services));
    // The window's queue delivers to its own subscribers; the reference that takes is its own.
    if (window->LNotificationQueue::SetDistributor(NotificationDistributorRCPtr(window.Get())) == S_OK)
        window->AddSelfReference();
    return window;
}

LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : LRootWindowBase(renderer), mOSServices(services)
{
    SetHotKeyManager(MakeRC<LGlobalHotKeyManager>(RCPtr<LNotificationReceiver>(GetPostingReceiver())));
}

LRootWindow::~LRootWindow() = default;

// --- The native window ------------------------------------------------------------------------

void LRootWindow::AttachToOSWindow()
{
    // The flag makes repeated attaches book a single reference, which the one RemoveSelfReference
    // in DetachFromOSWindow or ReleaseSelfReferences balances.
    if (mOSWindowBooked)
        return;
    mOSWindowBooked = true;
    AddSelfReference();
}

void LRootWindow::DetachFromOSWindow()
{
    // Cleared first, so every OS hook turns into a no-op or a failure even when no booking was
    // held.
    mOSServices = nullptr;
    if (mOSWindowBooked)
    {
        mOSWindowBooked = false;
        RemoveSelfReference();
    }
}

// --- Structure --------------------------------------------------------------------------------

NVRESULT LRootWindow::CreateRootControl(const StringT<wchar_t, char>& name)
{
    if (name.IsEmpty())
        return SetRootControl(RCPtr<LControl>());
    LControlFactory* factory = GetControlFactory();
    if (factory == nullptr)
        return E_FAIL;
    const ControlRCPtr control =
        factory->CreateSkinControl(name, RCPtr<IRootWindow>(this), RCPtr<LAppSkin>());
    // A name the skin does not have leaves the window as it is.
    if (!control)
        return E_FAIL;
    return SetRootControl(control);
}

NVRESULT LRootWindow::ReleaseSelfReferences()
{
    // The native window is forgotten before the contents are released, so releasing them reaches
    // no OS hooks; the booking is taken back last, just before the base counts what remains.
    mOSServices = nullptr;
    ReleaseWindowContents();
    mModalChild = nullptr;
    Shutdown();
    if (mOSWindowBooked)
    {
        mOSWindowBooked = false;
        RemoveSelfReference();
    }
    return LRefCountedObject::ReleaseSelfReferences();
}

// --- Rectangle and DPI ------------------------------------------------------------------------

void LRootWindow::RefreshWindowSize()
{
    const RectT<std::int32_t> window = GetWindowRectCached();
    // The rectangle starts at 0, 0 because invalidation is in client coordinates; only the cached
    // width and height are used.
    InvalidateControlRect({0, 0, window.width, window.height});
}

NVRESULT LRootWindow::RefreshFromOSWindow()
{
    RefreshWindowSize();
    return mOSServices ? mOSServices->Redraw() : E_FAIL;
}

void LRootWindow::OnWindowResized(std::int32_t width, std::int32_t height)
{
    if (const RCPtr<LControl> root = GetRootControl())
        root->OnWindowResized({width, height});
}

std::int32_t LRootWindow::ConstrainClientSize(std::int32_t& width, std::int32_t& height)
{
    const std::int32_t requestedWidth = width;
    const std::int32_t requestedHeight = height;
    const RCPtr<LControl> root = GetRootControl();
    if (root && root->GetLayout())
    {
        // The root control is placed as it would be in a client area of the requested size: the
        // screen and the pointer seen from the client area's origin.
        const RectT<std::int32_t> window = GetWindowRectCached();
        const RectT<std::int32_t> screen = GetVirtualScreenRect();
        // The virtual screen is moved into client coordinates: with the screen at x 0 and the
        // window at x 100, the area starts at x -100.
        const RectT<double> area{static_cast<double>(screen.x) - window.x,
                                 static_cast<double>(screen.y) - window.y, static_cast<double>(screen.width),
                                 static_cast<double>(screen.height)};
        const PointT<std::int32_t> mouse = GetApplicationMousePosition();
        const PointT<double> point{static_cast<double>(mouse.x) - window.x,
                                   static_cast<double>(mouse.y) - window.y};
        RectT<double> rect;
        ComputePlacement(root->GetLayout().Get(), static_cast<const PlacementFrame*>(nullptr), area,
                         {static_cast<double>(width), static_cast<double>(height)}, point,
                         root->GetEffectiveScale(), rect);
        PointT<double> position{rect.x, rect.y};
        SizeT<double> size{rect.width, rect.height};
        // Sizes are made positive before the limits are applied, and made positive again
        // afterwards, so ToIntRect receives a rectangle that is left and top first.
        Normalise(position, size);
        root->ApplyMinSize(position, size);
        root->ApplyMaxSize(position, size);
        Normalise(position, size);
        // Snapped to whole pixels as the root control's own placement snaps it: a size the
        // control takes and this rounded otherwise (787.5 at 125 %) would have the window and its
        // control take each other back and forth for ever.
        RectT<double> snapped{position.x, position.y, size.width, size.height};
        ToIntRect(snapped);
        width = RoundToInt32(snapped.width);
        height = RoundToInt32(snapped.height);
    }
    // This floor also applies when there is no root control or layout: a requested 0 x 600 becomes
    // 1 x 600 and the result is 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    return width != requestedWidth || height != requestedHeight ? 1 : 0;
}

void LRootWindow::OnWindowMoved(const RectT<std::int32_t>&, const RectT<std::int32_t>& monitorRect)
{
    // The old rectangle is read before it is overwritten, so the hook sees both.
    const RectT<std::int32_t> before = mMonitorRect;
    mMonitorRect = monitorRect;
    GetApplicationServices().OnRootWindowMoved(this, before, monitorRect);
}

RCPtr<LRootWindow> LRootWindow::FindOwnerRootWindow()
{
    if (!mOSServices)
        return RCPtr<LRootWindow>();
    const WindowHandle owner = mOSServices->GetParentWindow();
    if (owner == nullptr)
        return RCPtr<LRootWindow>();
    LApplicationServices& application = GetApplicationServices();
    // Walks from the highest index down to 0 and returns the first match; candidates without a
    // native window are skipped.
    for (std::int32_t i = application.GetRootWindowCount(); i-- > 0;)
    {
        auto* candidate = dynamic_cast<LRootWindow*>(application.GetRootWindowAt(i));
        if (candidate && candidate->mOSServices && candidate->mOSServices->GetWindowHandle() == owner)
            return RCPtr<LRootWindow>(candidate);
    }
    return RCPtr<LRootWindow>();
}

bool LRootWindow::GetOwnerMonitorRect(RectT<std::int32_t>& monitor)
{
    const RCPtr<LRootWindow> owner = FindOwnerRootWindow();
    if (!owner)
        return false;
    monitor = owner->GetMonitorRect();
    return true;
}

std::int32_t LRootWindow::RunModalLoop()
{
    // Without an owner, FindOwnerRootWindow yields an empty pointer, which is passed on unchanged.
    return ApplicationPlatform::RunHeldModalLoop(FindOwnerRootWindow(), RCPtr<LRootWindow>(this));
}

void LRootWindow::SetOSWindowState(bool flag, const RCPtr<LControl>& control, std::int32_t value)
{
    if (!mOSServices)
        return;
    // Clearing the state is always forwarded; setting it needs a non-null control that is the
    // current focus control, and otherwise nothing is sent.
    if (!flag)
        mOSServices->SetWindowState(false, value);
    else if (control && control.Get() == GetFocusControl().Get())
        mOSServices->SetWindowState(true, value);
}

// --- Idle and ending --------------------------------------------------------------------------

bool LRootWindow::DeliverQueuedNotifications(bool postIdle)
{
    return ProcessQueue(postIdle);
}

NVRESULT LRootWindow::Close()
{
    // Only a root control that is an LDialog is ended through EndDialog; its boolean answer
    // becomes S_OK or E_FAIL.
    if (auto* dialog = dynamic_cast<LDialog*>(GetRootControl().Get()))
        return dialog->EndDialog(2) ? S_OK : E_FAIL;
    return SetPendingValue(0);
}

// --- OS hooks ---------------------------------------------------------------------------------

bool LRootWindow::IsWindowActive()
{
    return mOSServices && mOSServices->IsActive();
}

bool LRootWindow::IsWindowModal()
{
    return mOSServices && mOSServices->IsModal();
}

bool LRootWindow::OSHasKeyboardFocus()
{
    return mOSServices && mOSServices->HasFocus();
}

void LRootWindow::OSSetFocus()
{
    if (mOSServices)
        mOSServices->SetFocus();
}

void LRootWindow::OSInvalidateRect(const RectT<std::int32_t>& rect)
{
    if (mOSServices)
        mOSServices->InvalidateRect(rect);
}

void LRootWindow::OSInvalidate()
{
    if (mOSServices)
        mOSServices->Invalidate();
}

void LRootWindow::OSSetWindowTitle(const StringT<wchar_t, char>& title)
{
    if (mOSServices)
        mOSServices->SetTitle(title);
}

bool LRootWindow::OSGetDpi(std::uint32_t& horizontal, std::uint32_t& vertical)
{
    // A non-negative answer from the native window counts as success.
    return mOSServices && mOSServices->GetDpi(horizontal, vertical) >= 0;
}

bool LRootWindow::OSGetWindowRect(RectT<std::int32_t>& rect)
{
    if (!mOSServices)
        return false;
    RectT<std::int32_t> client;
    PointT<std::int32_t> origin;
    // The rectangle combines the client area's size with its origin in screen coordinates, so it
    // describes the client area rather than the outer frame.
    if (mOSServices->GetClientRect(client) < 0 || mOSServices->ClientToScreen(origin, {0, 0}) < 0)
        return false;
    rect = {origin.x, origin.y, client.width, client.height};
    return true;
}

bool LRootWindow::OSSetWindowRect(const RectT<std::int32_t>& rect)
{
    return mOSServices && mOSServices->SetWindowRect(rect) >= 0;
}

std::uint32_t LRootWindow::OSGetMouseButtons()
{
    // An active window asks its native window; any other window falls back to the application's
    // button state.
    if (IsWindowActive())
        return mOSServices->GetMouseButtons();
    return GetApplicationServices().GetMouseButtons();
}

std::uint32_t LRootWindow::OSGetModifierFlags()
{
    // Only the modifier bits inside this mask are passed on.
    return GetApplicationServices().GetModifierFlags() & 0x49u;
}

PointT<std::int32_t> LRootWindow::OSGetMousePosition()
{
    PointT<std::int32_t> point;
    if (!mOSServices)
        return point;
    // While active, the native cursor position is used; otherwise the application's pointer is
    // converted from screen coordinates into this client area. Without a native window the default
    // point is returned.
    if (IsWindowActive())
        mOSServices->GetCursorPosition(point);
    else
        mOSServices->ScreenToClient(point, GetApplicationMousePosition());
    return point;
}

CursorHandle LRootWindow::OSSetCursor(CursorHandle cursor)
{
    return mOSServices ? mOSServices->SetCursor(cursor) : nullptr;
}

bool LRootWindow::OSTabToNextRootWindow(bool forward)
{
    LApplicationServices& application = GetApplicationServices();
    const std::int32_t count = application.GetRootWindowCount();
    if (count < 2)
        return false;
    // Finds this window's index by searching down from the end. Example with count 3 and this
    // window at 2: forward wraps to 0, backward goes to 1.
    std::int32_t index = count;
    while (--index >= 0 && application.GetRootWindowAt(index) != static_cast<IRootWindow*>(this))
    {
    }
    const std::int32_t next =
        forward ? (index + 1 >= count ? 0 : index + 1) : (index - 1 < 0 ? count - 1 : index - 1);
    auto* target = dynamic_cast<LRootWindow*>(application.GetRootWindowAt(next));
    // A target that is already active is not focused again; true is returned once there are at
    // least two windows, whether or not focus moved.
    if (target && target->mOSServices && !target->mOSServices->IsActive())
        target->mOSServices->SetFocus();
    return true;
}

void LRootWindow::OSEndModalLoop(std::int32_t value)
{
    if (mOSServices)
        mOSServices->EndModalLoop(value);
}
} // namespace NV

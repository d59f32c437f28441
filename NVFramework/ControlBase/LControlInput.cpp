// Pointer input of a control: hit testing, presses, the mouse capture, moves that turn a press
// into a drag, releases and clicks, enter and leave, the cursor, wheel steps routed up the tree,
// the search for a control that accepts a dragged one, and dropped files handed to the parent.
//
// Handlers run inside the notification posts and may change the control (hide it, end or take
// the capture): the steps after a post read the flags again.
#include "ControlBase/LControl.h"

#include "Notification/NotificationNames.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace NV
{
namespace
{
bool IsMouseButton(std::int32_t button)
{
    // Only the three button constants pass; any other value is rejected by the callers below with
    // E_INVALIDARG.
    return button == LMouseButtonParam::kLeft || button == LMouseButtonParam::kMiddle ||
           button == LMouseButtonParam::kRight;
}

bool DockedOnBothAxes(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    // A control without a layout counts as not docked.
    return layout && layout->dockedX && layout->dockedY;
}

// Half-open containment in an integer rectangle, without overflow at the 32-bit edges.
bool Inside(const PointT<std::int32_t>& point, std::int64_t left, std::int64_t top, std::int64_t width,
            std::int64_t height)
{
    // Widened to 64 bits, left + width cannot wrap: left 2147483000 with width 1000 ends at
    // 2147484000, not at a negative number.
    return left <= point.x && point.x < left + width && top <= point.y && point.y < top + height;
}

std::int32_t Saturate(std::int64_t value)
{
    // A child point computed in 64 bits maps to the nearest 32-bit edge instead of wrapping to the
    // far side.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// --- Input target -----------------------------------------------------------------------------

NVRESULT LControl::OnMouseEnter()
{
    mMouseOver = true;
    // UpdateConditions runs after the flag changes, so it sees the new hover state.
    UpdateConditions();
    return S_OK;
}

NVRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>& point)
{
    // A null point is rejected before any time stamp or flag changes.
    if (!point)
        return E_INVALIDARG;
    // Keeps this control alive while the handlers of the posts below run.
    const ControlRCPtr hold(this);
    mMoveTime = GetApplicationMilliseconds();
    // Only a press that has not yet become a drag is tested; mMovingToPress keeps the recursive
    // call below from testing again.
    if ((mLeftPressed || mMiddlePressed || mRightPressed) && !mMovingToPress)
    {
        // The press point is stored in parent coordinates, so subtracting the position gives it
        // back locally: mX 100 and a press at local 5 were stored as 105 and give 5 again.
        const PointT<std::int32_t> pressLocal{RoundToInt32(mPressX - mX), RoundToInt32(mPressY - mY)};
        // The larger of the two axis distances decides: a move of 3 right and 7 down against a
        // threshold of 5 gives 7, so it becomes a drag.
        const std::int64_t distance = std::max(std::abs(std::int64_t{point->x} - pressLocal.x),
                                               std::abs(std::int64_t{point->y} - pressLocal.y));
        if (distance >= mDragThreshold)
        {
            // Handlers see the pointer at the press point first, so a drag counts from there.
            mMovingToPress = true;
            OnMouseMove(LPointWithModifiersParam::Create(pressLocal, point->modifiers, 0));
            mMovingToPress = false;
            // Only one button becomes a drag, left first, but every pressed flag is cleared.
            if (mLeftPressed)
                mLeftDragging = true;
            else if (mMiddlePressed)
                mMiddleDragging = true;
            else if (mRightPressed)
                mRightDragging = true;
            mLeftPressed = mMiddlePressed = mRightPressed = false;
            UpdateConditions();
        }
    }
    MoveHook(point);
    PostNotificationNamed(NID_MOUSE_MOVE, point);
    // Only a left drag with a nonzero mode calls OnDrag; middle and right drags only post the
    // move.
    if (mLeftDragging && mDragMode != 0)
        OnDrag(point);
    // mPreviousMoveTime catches up only after the handlers have run, so during them it still holds
    // the prior move's time, or the press time from BeginMouseCapture.
    mPreviousMoveTime = mMoveTime;
    return S_OK;
}

NVRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>& button)
{
    if (!button || !IsMouseButton(button->button))
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    // Without the capture, a hidden or disabled control, or one under a disabled parent, declines
    // the press with 1. With the capture, these checks and the focus step are skipped.
    if (!mCapture)
    {
        if (!IsVisible(true) || !IsEnabledInHierarchy(false) ||
            (mParent && !mParent->IsEnabledInHierarchy(true)))
            return 1;
        // A control that does not take the focus itself asks its parent, which may take it.
        if (mNotFocusable || (mParent && !mFocusBoundary && mParent->IsFocusDelegating(true)))
        {
            if (mParent)
                mParent->RequestFocusFromChild(ControlRCPtr(this));
        }
        else
        {
            SetFocus(true);
        }
    }
    switch (button->button)
    {
    case LMouseButtonParam::kLeft:
        // The left press is kept until OnCaptureLost drops it.
        mLastLeftPress = button;
        OnLButtonDown(button);
        break;
    case LMouseButtonParam::kMiddle:
        OnMButtonDown(button);
        break;
    default:
        OnRButtonDown(button);
        break;
    }
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    // The capture control is read before and after the post so that a capture taken by a handler
    // can be told apart from one that was already there.
    const ControlRCPtr captureBefore = rootWindow ? rootWindow->GetCaptureControl() : ControlRCPtr();
    PostNotificationNamed(NID_MOUSE_DOWN, button);
    // A handler may have taken the capture already, for this control or for another one it
    // handed the press to (a list box's row whose item scrolled into another row).
    const ControlRCPtr captureAfter = rootWindow ? rootWindow->GetCaptureControl() : ControlRCPtr();
    // Example: no capture control before and after, or the same one both times, lets this control
    // start its own capture. A different control set by a handler keeps the press.
    if (!mCapture && (!captureAfter || captureAfter == captureBefore))
        BeginMouseCapture(button->button, button->x, button->y);
    return S_OK;
}

NVRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>& button)
{
    if (!button || !IsMouseButton(button->button))
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    // With the capture held, the release is handled even when the control was hidden or disabled
    // since the press.
    if (!mCapture && (!IsVisible(true) || !IsEnabledInHierarchy(false) ||
                      (mParent && !mParent->IsEnabledInHierarchy(true))))
        return 1;
    // A release over the control is a click unless the press became a drag that did something.
    bool click = false;
    switch (button->button)
    {
    case LMouseButtonParam::kLeft:
        OnLButtonUp(button);
        // A press that never passed the threshold still has mLeftPressed, so a release over the
        // control clicks. One that became a drag clicks only in mode 0, and a release away from
        // the control never clicks.
        click = (mLeftPressed || (mLeftDragging && mDragMode == 0)) && mMouseOver;
        // A left drag in mode 6 starts a flick at the release.
        if (mLeftDragging && mDragMode == 6)
            StartFlick();
        break;
    case LMouseButtonParam::kMiddle:
        OnMButtonUp(button);
        click = (mMiddlePressed || (mMiddleDragging && mDragMode == 0)) && mMouseOver;
        break;
    default:
        OnRButtonUp(button);
        click = (mRightPressed || (mRightDragging && mDragMode == 0)) && mMouseOver;
        break;
    }
    PostNotificationNamed(NID_MOUSE_UP, button);
    // The capture lasts while any button is held.
    if (mCapture && button->buttonsDown == 0)
        OnCaptureLost();
    // Enabled states are read again because the up handlers may have disabled the control or its
    // parent.
    if (click && IsEnabledInHierarchy(false) && (!mParent || mParent->IsEnabledInHierarchy(true)))
        OnClick(button);
    return S_OK;
}

NVRESULT LControl::OnMouseLeave()
{
    mMouseOver = false;
    UpdateConditions();
    return S_OK;
}

NVRESULT LControl::BeginMouseCapture(std::int32_t button, std::int32_t x, std::int32_t y)
{
    // Button 0 starts a capture tied to no button: no held check, no press point and no pressed
    // flag.
    if (button != 0 && !IsMouseButton(button))
        return E_INVALIDARG;
    if (mCapture || !IsVisible(true) || !IsEnabledInHierarchy(false) ||
        (mParent && !mParent->IsEnabledInHierarchy(true)))
        return 1;
    const ControlRCPtr hold(this);
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (button != 0)
    {
        // The button may have gone up before the press reached the control.
        const std::uint32_t held = rootWindow ? rootWindow->GetMouseButtons() : 0;
        // The button value is tested as a bit of the root window's held mask. With no root window
        // nothing counts as held, so no button capture starts.
        if ((held & static_cast<std::uint32_t>(button)) == 0)
            return 1;
        // The press point is kept in parent coordinates, clamped, and OnMouseMove measures the
        // drag distance from it.
        mPressX = ClampCoordinate(mX + x);
        mPressY = ClampCoordinate(mY + y);
        mDragOffsetX = mDragOffsetY = 0.0;
    }
    // A press stops the content a flick still throws.
    if (mFlickX)
        StopAnimation(0);
    if (mFlickY)
        StopAnimation(1);

    mCapture = true;
    // The press time also becomes the previous move time, and the velocities restart at zero for
    // this press.
    mPressTime = mPreviousMoveTime = GetApplicationMilliseconds();
    mVelocityX = mVelocityY = 0.0;
    // The root window is told only when it does not already name this control.
    if (rootWindow && rootWindow->GetCaptureControl().Get() != this)
        rootWindow->SetCaptureControl(ControlRCPtr(this));

    switch (button)
    {
    case LMouseButtonParam::kLeft:
        mLeftPressed = true;
        // Each left press resets the drag mode to 0 before UpdateConditions may choose one.
        mDragMode = 0;
        break;
    case LMouseButtonParam::kMiddle:
        mMiddlePressed = true;
        break;
    case LMouseButtonParam::kRight:
        mRightPressed = true;
        break;
    default:
        break;
    }
    // The conditions-changed operation may choose a drag mode for this press.
    UpdateConditions();

    // A left press while a flick's flag outlived its animation grabs the content at once.
    if (mDragThreshold == 0 || (button == LMouseButtonParam::kLeft && (mFlickX || mFlickY)))
    {
        bool changed = true;
        // Here a threshold of 0, or a flick flag still set, turns the press into a drag at once by
        // swapping the true pressed flag into the dragging flag.
        if (button == LMouseButtonParam::kLeft && mLeftPressed)
            std::swap(mLeftPressed, mLeftDragging);
        else if (button == LMouseButtonParam::kMiddle && mMiddlePressed)
            std::swap(mMiddlePressed, mMiddleDragging);
        else if (button == LMouseButtonParam::kRight && mRightPressed)
            std::swap(mRightPressed, mRightDragging);
        else
            changed = false;
        if (changed)
        {
            UpdateConditions();
            // OnDrag runs at the press point, with no modifiers.
            if (mLeftDragging && mDragMode != 0)
                OnDrag(LPointWithModifiersParam::Create({x, y}, 0));
        }
    }
    return S_OK;
}

NVRESULT LControl::OnCaptureLost()
{
    // Returns 1 when there is no capture, so a second call changes nothing.
    if (!mCapture)
        return 1;
    const ControlRCPtr hold(this);
    // mCapture drops first, so a call that reaches this method again during the release below
    // returns 1.
    mCapture = false;
    mLeftPressed = mMiddlePressed = mRightPressed = false;
    mLeftDragging = mMiddleDragging = mRightDragging = false;
    NVRESULT result = S_OK;
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        // The root window's capture is released only when it still names this control; a capture
        // another control took stays.
        if (rootWindow->GetCaptureControl().Get() == this)
            result = rootWindow->ReleaseCaptureControl();
    }
    UpdateConditions();
    mLastLeftPress = nullptr;
    return result;
}

NVRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    return RouteMouseWheel(wheel);
}

NVRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& wheel)
{
    return RouteMouseWheel(wheel);
}

NVRESULT LControl::OnWindowResized(const SizeT<std::int32_t>& size)
{
    // Only a control placed against its parent (or, at the top, its window) follows its size.
    if (!mPlacementUsesParent)
        return S_OK;
    // The size before placement, rounded, is compared with the size after it.
    const SizeT<std::int32_t> before{RoundToInt32(mWidth), RoundToInt32(mHeight)};
    CalculatePlacement();
    // Children, and controls without a root window, stop once their placement is computed.
    if (mParent || !mRootWindow)
        return S_OK;
    // A top-level control that keeps its size against the new client area takes the window back
    // to that size, where the window now is.
    const SizeT<std::int32_t> after{RoundToInt32(mWidth), RoundToInt32(mHeight)};
    // Example: the client area grows to 800x600 but the control stays 640x480; its size did not
    // change and differs from the new one, so the window is set to 640x480 at its current x and y.
    if (after == before && !(after == size))
    {
        const RectT<std::int32_t> window = mRootWindow->GetWindowRectCached();
        mRootWindow->SetWindowRect({window.x, window.y, after.width, after.height});
    }
    return S_OK;
}

bool LControl::CanAcceptDrop(const StringArrayT<wchar_t, char>& files)
{
    // Files go up the parent chain; the top control refuses with false, and AcceptDrop there
    // returns 1.
    return mParent ? mParent->CanAcceptDrop(files) : false;
}

NVRESULT LControl::AcceptDrop(const StringArrayT<wchar_t, char>& files)
{
    return mParent ? mParent->AcceptDrop(files) : 1;
}

// --- Pointer ----------------------------------------------------------------------------------

ControlRCPtr LControl::FindControlAt(const PointT<std::int32_t>& point, bool accept,
                                     PointT<std::int32_t>& found, std::int32_t& zOrder)
{
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    // The found point is reset so that every miss leaves it zeroed.
    found = {};
    if (!IsVisible(false))
        return ControlRCPtr();
    const bool hit = HitTestPoint(point);
    // A control that misses the point is still searched when it has unclipped descendants, since
    // they may be drawn outside it.
    if (!hit && mUnclippedDescendants <= 0)
        return ControlRCPtr();

    const std::int32_t ownZ = GetEffectiveZOrder();
    ControlRCPtr best;
    std::int32_t bestZ = kLowest;
    PointT<std::int32_t> bestPoint;
    const std::int32_t scrollX = RoundToInt32(mContentOriginX);
    const std::int32_t scrollY = RoundToInt32(mContentOriginY);
    // The children are searched once per drawn look, as they are drawn once per drawn look.
    for (std::size_t look = 0; look < mLookWeights.size(); ++look)
    {
        // A weight of 0, a negative one or NaN skips the look.
        if (!(mLookWeights[look] > 0.0f))
            continue;
        const RectT<double> client = GetLookRect(static_cast<std::int32_t>(look));
        const std::int64_t left = RoundToInt32(client.x);
        const std::int64_t top = RoundToInt32(client.y);
        const bool insideClient =
            Inside(point, left, top, RoundToInt32(client.width), RoundToInt32(client.height));
        // Example: point 50,30 with a client rect at 10,20 and a content origin of 0,100 gives
        // content point 40,110.
        const std::int64_t contentX = point.x - left + scrollX;
        const std::int64_t contentY = point.y - top + scrollY;
        // From the top of the drawing order down: the last drawn is the first found.
        for (std::uint32_t i = mChildren.Count(); i-- > 0;)
        {
            // The child count is read again each pass, so indexes past the end of a list that
            // shrank during the search are skipped.
            if (i >= mChildren.Count())
                continue;
            const ControlRCPtr child = mChildren.GetAt(i, kDrawingOrder);
            const bool raised = !child->IsClipped() || child->mUnclippedDescendants > 0;
            // Children neither unclipped nor holding unclipped descendants are searched only until
            // a result is found, and only when this control has a z-order or, for a hit with
            // accept set, the child is docked on both axes or the point lies in the client rect.
            const bool reachable =
                !best && (ownZ > kLowest || (hit && accept && (DockedOnBothAxes(*child) || insideClient)));
            if (!raised && !reachable)
                continue;
            const PointT<std::int32_t> childPoint{Saturate(contentX - RoundToInt32(child->mX)),
                                                  Saturate(contentY - RoundToInt32(child->mY))};
            PointT<std::int32_t> childFound;
            // Accept is passed down only when this control itself was hit.
            ControlRCPtr result = child->FindControlAt(childPoint, accept && hit, childFound, zOrder);
            if (!result)
                continue;
            const std::int32_t resultZ = result->GetEffectiveZOrder();
            // Equal z-orders keep the control found first: the one drawn later.
            if (!best || resultZ > bestZ)
            {
                best = result;
                bestZ = resultZ;
                bestPoint = childFound;
            }
        }
    }
    // A found descendant always wins over this control.
    if (best)
    {
        zOrder = bestZ;
        found = bestPoint;
        return best;
    }

    // mHitTestExcluded is set during wheel routing and the drop search to skip controls already
    // asked.
    if (!hit || mHitTestExcluded)
        return ControlRCPtr();
    // A clipped control shows only inside its parent's client area.
    if (mParent && IsClipped() && !DockedOnBothAxes(*this))
    {
        const RectT<double> parentClient = mParent->GetLookRect(-1);
        const std::int64_t left = RoundToInt32(parentClient.x);
        const std::int64_t top = RoundToInt32(parentClient.y);
        // The local point goes back to the parent's coordinates: add this control's position,
        // remove the parent's content origin, add the parent's client offset.
        const PointT<std::int32_t> inParent{Saturate(std::int64_t{point.x} + RoundToInt32(mX) -
                                                     RoundToInt32(mParent->mContentOriginX) + left),
                                            Saturate(std::int64_t{point.y} + RoundToInt32(mY) -
                                                     RoundToInt32(mParent->mContentOriginY) + top)};
        if (!Inside(inParent, left, top, RoundToInt32(parentClient.width), RoundToInt32(parentClient.height)))
            return ControlRCPtr();
    }
    // A fully transparent spot lets the point fall through to what lies beneath.
    if (IsFullyTransparent(point))
        return ControlRCPtr();
    // Without its own z-order the control is taken only when accept is set; with one it must beat
    // the z-order the caller passed in, and that value is raised to it: an incoming 3 and an own 5
    // return this control and set 5.
    if ((ownZ == kLowest && accept) || ownZ > zOrder)
    {
        found = point;
        zOrder = ownZ;
        return ControlRCPtr(this);
    }
    return ControlRCPtr();
}

// Empty defaults; each button handler runs before the matching notification is posted.
void LControl::OnLButtonDown(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnLButtonUp(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnMButtonDown(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnMButtonUp(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnRButtonDown(const RCPtr<LMouseButtonParam>&) {}
void LControl::OnRButtonUp(const RCPtr<LMouseButtonParam>&) {}
void LControl::MoveHook(const RCPtr<LPointWithModifiersParam>&) {}

NVRESULT LControl::HandleMouseWheel(const RCPtr<LMouseWheelParam>&)
{
    // 1 tells RouteMouseWheel the step was not taken, so the routing goes on.
    return 1;
}

NVRESULT LControl::HandleMouseWheelOther(const RCPtr<LMouseWheelParam>&)
{
    return 1;
}

NVRESULT LControl::OnClick(const RCPtr<LMouseButtonParam>& button)
{
    if (!button)
        return E_INVALIDARG;
    // A value that is not one of the three buttons yields E_INVALIDARG.
    switch (button->button)
    {
    case LMouseButtonParam::kLeft:
        return OnLeftClick(button);
    case LMouseButtonParam::kMiddle:
        return OnMiddleClick(button);
    case LMouseButtonParam::kRight:
        return OnRightClick(button);
    default:
        return E_INVALIDARG;
    }
}

NVRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>& button)
{
    const ControlRCPtr hold(this);
    // The overridable hook runs before the notification, on each of the three clicks.
    LeftClicked(button);
    PostNotificationNamed(NID_LEFT_CLICK, button);
    return S_OK;
}

NVRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>& button)
{
    const ControlRCPtr hold(this);
    MiddleClicked(button);
    PostNotificationNamed(NID_MIDDLE_CLICK, button);
    return S_OK;
}

NVRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>& button)
{
    const ControlRCPtr hold(this);
    RightClicked(button);
    PostNotificationNamed(NID_RIGHT_CLICK, button);
    // A context menu, when the control has one, opens after the right-click notification.
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenuRef())
        ShowContextMenu(menu);
    return S_OK;
}

void LControl::LeftClicked(const RCPtr<LMouseButtonParam>&) {}
void LControl::MiddleClicked(const RCPtr<LMouseButtonParam>&) {}
void LControl::RightClicked(const RCPtr<LMouseButtonParam>&) {}

bool LControl::HitTestPoint(const PointT<std::int32_t>& point)
{
    // The local point plus the rounded position is compared against the unrounded bounds: mX 10.6,
    // width 5 and point 0 give 11, inside [10.6, 15.6).
    const double x = ClampCoordinate(static_cast<double>(RoundToInt32(mX)) + point.x);
    const double y = ClampCoordinate(static_cast<double>(RoundToInt32(mY)) + point.y);
    return mX <= x && x < mX + mWidth && mY <= y && y < mY + mHeight;
}

NVRESULT LControl::RouteMouseWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    // A null wheel step returns -1, not E_INVALIDARG.
    if (!wheel)
        return -1;
    // Directions 0 and 1 go to HandleMouseWheel; every other direction goes to
    // HandleMouseWheelOther.
    const bool plain = wheel->direction == 0 || wheel->direction == 1;
    std::vector<ControlRCPtr> visited;
    ControlRCPtr control(this);
    while (control)
    {
        const NVRESULT result =
            plain ? control->HandleMouseWheel(wheel) : control->HandleMouseWheelOther(wheel);
        // Any result other than 1 ends the routing and is returned as it is.
        if (result != 1)
            return result;
        bool raised = false;
        // The control counts as raised when it or any ancestor is unclipped.
        for (const LControl* c = control.Get(); c != nullptr && !raised; c = c->mParent.Get())
            raised = !c->IsClipped();
        if (!raised)
        {
            control = control->mParent;
            continue;
        }
        // A control drawn over others hands the step to the control beneath it, not to its
        // parent: the window's hit test, with every control asked so far left out.
        const RCPtr<IRootWindow> rootWindow = control->GetTopRootWindowRef();
        visited.push_back(control);
        // Without a root window the routing stops and returns 1.
        if (!rootWindow)
            break;
        // The exclusion flags hold only for this one hit test and are cleared right after it.
        for (const ControlRCPtr& seen : visited)
            seen->mHitTestExcluded = true;
        PointT<std::int32_t> local;
        const ControlRCPtr beneath = rootWindow->FindControlAt({wheel->x, wheel->y}, local, true);
        for (const ControlRCPtr& seen : visited)
            seen->mHitTestExcluded = false;
        control = beneath;
    }
    return 1;
}

NVRESULT LControl::SetDragThreshold(std::int32_t pixels)
{
    if (pixels < 0)
        return E_INVALIDARG;
    // A threshold of 0 makes BeginMouseCapture turn every press into a drag at once.
    mDragThreshold = pixels;
    return S_OK;
}

void LControl::SetCursor(CursorHandle cursor)
{
    if (cursor == mCursor)
        return;
    const CursorHandle previous = mCursor;
    mCursor = cursor;
    // While the pointer is away, the cursor is only stored and shown at no time here.
    if (!mMouseOver)
        return;
    const CursorHandle shown = ApplyCursor();
    // The shape to go back to is the one from before the control showed any of its own.
    if (previous == nullptr)
        mSavedCursor = shown;
}

bool LControl::IsPressed(std::int32_t button) const
{
    // A button reads as pressed until its press becomes a drag, when IsDragging reports it
    // instead; OnCaptureLost clears both.
    switch (button)
    {
    case LMouseButtonParam::kLeft:
        return mLeftPressed;
    case LMouseButtonParam::kMiddle:
        return mMiddlePressed;
    case LMouseButtonParam::kRight:
        return mRightPressed;
    default:
        return false;
    }
}

bool LControl::IsDragging(std::int32_t button) const
{
    switch (button)
    {
    case LMouseButtonParam::kLeft:
        return mLeftDragging;
    case LMouseButtonParam::kMiddle:
        return mMiddleDragging;
    case LMouseButtonParam::kRight:
        return mRightDragging;
    default:
        return false;
    }
}

// --- Drag and drop ----------------------------------------------------------------------------

NVRESULT LControl::SetDragMode(std::int32_t mode, std::int32_t axes)
{
    // Values are stored unchecked; BeginMouseCapture sets the mode back to 0 on each left press.
    mDragMode = mode;
    mDragAxes = axes;
    return S_OK;
}

void LControl::OnDragMoved() {}

ControlRCPtr LControl::FindAcceptingAncestor(const ControlRCPtr& dragged, const PointT<double>& rootPoint)
{
    const auto contains = [](const std::vector<ControlRCPtr>& list, const LControl* control)
    {
        return std::any_of(list.begin(), list.end(),
                           [control](const ControlRCPtr& c) { return c.Get() == control; });
    };
    std::vector<ControlRCPtr> visited;
    ControlRCPtr control(this);
    while (control)
    {
        // The first control in the walk that accepts the dragged control is returned.
        if (control->AcceptsDraggedControl(dragged))
            return control;
        if (control->IsClipped())
        {
            control = control->mParent;
            continue;
        }
        // A control drawn over others: the search goes on with the control beneath it, found with
        // this one, its subtree and the dragged control left out.
        if (contains(visited, control.Get()))
            return ControlRCPtr();
        visited.push_back(control);
        ControlArray descendants;
        control->CollectDescendants(descendants);
        // The whole subtree is left out, so the hit test finds what lies beneath all of it.
        for (std::uint32_t i = 0; i < descendants.GetCount(); ++i)
            visited.push_back(*descendants.GetAt(i));
        const RCPtr<IRootWindow> rootWindow = control->GetTopRootWindowRef();
        if (!rootWindow)
            return ControlRCPtr();
        const auto mark = [&](bool excluded)
        {
            // The dragged control is left out too, so it cannot catch the point it is dragged
            // over.
            if (dragged)
                dragged->mHitTestExcluded = excluded;
            for (const ControlRCPtr& seen : visited)
                seen->mHitTestExcluded = excluded;
        };
        mark(true);
        PointT<std::int32_t> local;
        const ControlRCPtr beneath =
            rootWindow->FindControlAt({RoundToInt32(rootPoint.x), RoundToInt32(rootPoint.y)}, local, false);
        mark(false);
        // A control already asked coming back from the hit test also ends the search with null.
        if (beneath && contains(visited, beneath.Get()))
            return ControlRCPtr();
        control = beneath;
    }
    return ControlRCPtr();
}

bool LControl::AcceptsDraggedControl(const ControlRCPtr&)
{
    // Defaults refuse: no drag is accepted, no auto-scroll edges or drag limits are given, and
    // OnDrop fails with E_FAIL.
    return false;
}

std::uint32_t LControl::GetAutoScrollEdges(const ControlRCPtr&)
{
    return 0;
}

std::uint32_t LControl::GetDragLimits(RectT<double>&)
{
    return 0;
}

void LControl::OnDragEnter(const ControlRCPtr&) {}
void LControl::OnDragOver(const ControlRCPtr&, const PointT<double>&) {}
void LControl::OnDragLeave(const ControlRCPtr&) {}

NVRESULT LControl::OnDrop(const ControlRCPtr&)
{
    return E_FAIL;
}
} // namespace NV

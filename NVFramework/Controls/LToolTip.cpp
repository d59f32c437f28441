/*
 * Shows a tool-tip after a wait, keeps it up for a time, then hides it and takes it out of its
 * parent. Show sets the width limit and either shows the tip at once or starts the wait. OnIdle
 * moves a waiting tip to shown, or hides a shown tip whose time is up. Hide stops the idle ticks
 * and records the hide time in sLastHideTime, which every tip shares. UpdateTipContent places the
 * tip below the pointer, inside the client area.
 */
#include "Controls/LToolTip.h"

#include "ControlBase/IRootWindow.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/Geometry.h"

namespace NV
{
std::uint32_t LToolTip::sLastHideTime = 0;

LToolTip::LToolTip(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

bool LToolTip::IsFullyTransparent(const PointT<std::int32_t>&)
{
    return false;
}

NVRESULT LToolTip::ApplyCommonCreateParams()
{
    SetNotFocusable(true);
    return S_OK;
}

NVRESULT LToolTip::OnCreated()
{
    SetVisible(false);
    return S_OK;
}

NVRESULT LToolTip::Show()
{
    const ControlRCPtr hold(this);
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
    {
        const std::int32_t clientWidth = rootWindow->GetWindowRectCached().width;
        SizeLimit minimum;
        SizeLimit maximum;
        if (GetSizeLimits(0, minimum, maximum) == S_OK)
        {
            // Cleared so that only absOffset limits the width: a client width of 1000 gives at
            // most 992.
            maximum = SizeLimit{};
            maximum.absOffset = static_cast<double>(clientWidth - kClientMargin);
            SetSizeLimits(0, minimum, maximum);
        }
    }
    const std::uint32_t now = GetApplicationMilliseconds();
    mStateTime = now;
    // Unsigned difference: now 1030 and a last hide at 1000 give 30, under 50, so the tip shows
    // with no wait.
    if (now - sLastHideTime < kImmediateReshow)
    {
        mState = kShown;
        UpdateTipContent();
        SetVisible(true);
    }
    else
    {
        mState = kWaiting;
    }
    // Idle ticks are taken in both states: a shown tip still needs OnIdle to end its time.
    RequestIdle();
    return S_OK;
}

void LToolTip::OnIdle()
{
    const std::uint32_t now = GetApplicationMilliseconds();
    if (mState == kWaiting && now - mStateTime > kShowDelay)
    {
        mState = kShown;
        // Restarted so that the shown time counts from when the tip appears, not from Show.
        mStateTime = now;
        UpdateTipContent();
        SetVisible(true);
    }
    else if (mState == kShown && now - mStateTime > kShowTime)
    {
        Hide();
    }
}

NVRESULT LToolTip::Hide()
{
    // Held because the parent's RemoveChild below may drop its reference while this method still
    // runs.
    const ControlRCPtr hold(this);
    if (mState != kHidden)
    {
        mState = kHidden;
        ReleaseIdle();
    }
    // Only a tip that was on screen lets the next one appear at once.
    if (IsVisible(false))
        sLastHideTime = GetApplicationMilliseconds();
    if (const ControlRCPtr parent = GetParent())
        parent->RemoveChild(hold);
    return S_OK;
}

void LToolTip::UpdateTipContent()
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    const ControlRCPtr parent = GetParent();
    if (!rootWindow || !parent)
        return;
    const PointT<std::int32_t> pointer = rootWindow->GetMousePosition();
    // The origin of the parent's content in client coordinates.
    const PointT<double> parentOrigin = parent->GetOriginInRoot();
    const PointT<double> scroll = parent->GetContentOrigin();
    // Subtracting the scroll gives the client position of the parent's content origin, which
    // absOffset is measured from.
    const std::int32_t origin[2] = {RoundToInt32(parentOrigin.x) - RoundToInt32(scroll.x),
                                    RoundToInt32(parentOrigin.y) - RoundToInt32(scroll.y)};
    const RectT<std::int32_t> client = rootWindow->GetWindowRectCached();
    const std::int32_t extent[2] = {client.width, client.height};
    const std::int32_t size[2] = {RoundToInt32(mWidth), RoundToInt32(mHeight)};
    const std::int32_t wanted[2] = {pointer.x, pointer.y + kPointerGap};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        std::int32_t at = wanted[axis];
        // Pulled back from the far edge, then from zero: extent 800, size 200 and pointer 700 give
        // 600. A tip wider than the extent ends at 0.
        if (at + size[axis] > extent[axis])
            at = extent[axis] - size[axis];
        if (at < 0)
            at = 0;
        PositionPlacement position;
        PlacementReference reference;
        // An axis with no placement is left where it is.
        if (GetPlacement(axis, position, reference) != S_OK)
            continue;
        position.anchor = 0.0f;
        position.relOffset = 0.0f;
        position.absOffset = static_cast<double>(at - origin[axis]);
        SetPlacement(axis, position, reference);
    }
}
} // namespace NV

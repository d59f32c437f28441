// Animations of a control, stepped at the root window's idle ticks: per axis a scroll of the
// content origin at a velocity (edge scrolling during drags, flicks), which a dragged control may
// follow, and a change of the fixed size toward the maximum or the minimum; and a move of the
// layout's position toward a target. Each animation holds one idle request from its start to its
// end. Steps are computed from the application time that passed, so animations keep their speed
// whatever the idle rate.
#include "ControlBase/LControl.h"

#include "ControlBase/ApplicationServices.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace NV
{
namespace
{
// A flick coasts at its full speed this long after the release before it slows down.
constexpr std::int32_t kFlickCoastMs = 1000;

bool IsAnimationAxis(std::int32_t axis)
{
    return axis == 0 || axis == 1;
}

// Milliseconds from then to now on the wrapping 32-bit clock.
std::int32_t AnimationElapsedMs(std::uint32_t now, std::uint32_t then)
{
    return static_cast<std::int32_t>(now - then);
}
} // namespace

NVRESULT LControl::BeginAnimation(std::int32_t axis, double velocity, double upper, double lower,
                                  const ControlRCPtr& target)
{
    if (!IsAnimationAxis(axis))
        return E_INVALIDARG;
    AxisAnimation& animation = mAnimations[axis];
    animation.velocity = velocity;
    animation.upper = upper;
    animation.lower = lower;
    animation.follower = target;
    if (!animation.running)
    {
        animation.running = true;
        animation.startTime = GetApplicationTime();
        RequestIdle();
    }
    return S_OK;
}

NVRESULT LControl::StopAnimation(std::int32_t axis)
{
    if (!IsAnimationAxis(axis))
        return E_INVALIDARG;
    AxisAnimation& animation = mAnimations[axis];
    animation.follower = nullptr;
    if (!animation.running)
        return 1;
    animation.running = false;
    (axis == 0 ? mFlickX : mFlickY) = false;
    ReleaseIdle();
    return S_OK;
}

NVRESULT LControl::GrowToMaximum(std::int32_t axis)
{
    if (!IsAnimationAxis(axis))
        return E_INVALIDARG;
    if (mGrowing[axis])
        return 1;
    if (!mLayout)
        return E_FAIL;
    PlacementReference& size = axis == 0 ? mLayout->xSize : mLayout->ySize;
    const SizeLimit& maximum = axis == 0 ? mLayout->xMaxSize : mLayout->yMaxSize;
    if (size.kind != ReferenceKind::Self || maximum.useReference || maximum.absOffset == 0.0)
        return E_FAIL;
    size.absOffset = std::trunc((axis == 0 ? mWidth : mHeight) / GetEffectiveScale());
    mGrowing[axis] = true;
    mGrowTime[axis] = GetApplicationMilliseconds();
    // A shrink that ran hands its idle request on.
    if (mShrinking[axis])
        mShrinking[axis] = false;
    else
        RequestIdle();
    return S_OK;
}

NVRESULT LControl::ShrinkToMinimum(std::int32_t axis)
{
    if (!IsAnimationAxis(axis))
        return E_INVALIDARG;
    if (mShrinking[axis])
        return 1;
    if (!mLayout)
        return E_FAIL;
    PlacementReference& size = axis == 0 ? mLayout->xSize : mLayout->ySize;
    const SizeLimit& minimum = axis == 0 ? mLayout->xMinSize : mLayout->yMinSize;
    if (size.kind != ReferenceKind::Self || minimum.useReference)
        return E_FAIL;
    size.absOffset = std::trunc((axis == 0 ? mWidth : mHeight) / GetEffectiveScale());
    mShrinking[axis] = true;
    mShrinkTime[axis] = GetApplicationMilliseconds();
    if (mGrowing[axis])
        mGrowing[axis] = false;
    else
        RequestIdle();
    return S_OK;
}

NVRESULT LControl::OnIdleNotification(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        StepScrollAnimation(axis);
        StepSizeAnimation(axis);
    }
    StepPositionAnimation();
    ProcessPendingRemovals();
    OnIdle();
    return S_OK;
}

void LControl::StepScrollAnimation(std::int32_t axis)
{
    AxisAnimation& animation = mAnimations[axis];
    if (!animation.running)
        return;
    const double now = GetApplicationTime();
    const double elapsed = now - animation.startTime;
    // The fraction a step loses to rounding is not carried over: the next step counts from now.
    animation.startTime = now;
    const double step = RoundCoordinate(elapsed * animation.velocity);
    if (step != 0.0)
    {
        PointT<double> origin = GetContentOrigin();
        double& value = axis == 0 ? origin.x : origin.y;
        value += step;
        if (value < animation.lower)
            value = animation.lower;
        else if (value > animation.upper)
            value = animation.upper;
        SetScrollOffset(origin);
    }
    // The dragged control keeps up with the content under the pointer, also at a bound.
    if (const ControlRCPtr follower = animation.follower)
    {
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        {
            const PointT<std::int32_t> pointer = rootWindow->GetMousePosition();
            const PointT<double> place = follower->GetOriginInRoot();
            follower->OnDrag(LPointWithModifiersParam::Create(
                {RoundToInt32(pointer.x - place.x), RoundToInt32(pointer.y - place.y)},
                rootWindow->GetModifierFlags()));
        }
    }
    // A flick coasts, then slows down until its speed is used up.
    const bool flick = axis == 0 ? mFlickX : mFlickY;
    if (!animation.running || !flick ||
        AnimationElapsedMs(GetApplicationMilliseconds(), mReleaseTime) <= kFlickCoastMs)
        return;
    const double slowdown = RoundCoordinate(elapsed * mFlickDeceleration);
    if (animation.velocity > 0.0 && animation.velocity > slowdown)
        animation.velocity -= slowdown;
    else if (animation.velocity <= 0.0 && animation.velocity < -slowdown)
        animation.velocity += slowdown;
    else
        StopAnimation(axis);
}

void LControl::StepSizeAnimation(std::int32_t axis)
{
    if (!mLayout || !(mGrowing[axis] || mShrinking[axis]))
        return;
    const std::uint32_t now = GetApplicationMilliseconds();
    const bool growing = mGrowing[axis];
    std::uint32_t& last = growing ? mGrowTime[axis] : mShrinkTime[axis];
    const std::int32_t delta = AnimationElapsedMs(now, last);
    if (delta <= 0)
        return;
    last = now;
    // One design unit per millisecond.
    double& value = (axis == 0 ? mLayout->xSize : mLayout->ySize).absOffset;
    value = growing ? value + delta : std::max(0.0, value - delta);
    // The limit stopped it when the rectangle stays; a control that cannot be placed stops too,
    // or it would tick for ever.
    if (CalculatePlacement() != S_OK)
    {
        (growing ? mGrowing[axis] : mShrinking[axis]) = false;
        ReleaseIdle();
    }
}

void LControl::StepPositionAnimation()
{
    if (!mPositionMoving || !mLayout)
        return;
    const std::uint32_t now = GetApplicationMilliseconds();
    const std::int32_t delta = AnimationElapsedMs(now, mPositionMoveTime);
    if (delta <= 0)
        return;
    mPositionMoveTime = now;
    const double target[2] = {mPositionTargetX, mPositionTargetY};
    const double current[2] = {mPositionCurrentX, mPositionCurrentY};
    double* const offset[2] = {&mLayout->xPosition.absOffset, &mLayout->yPosition.absOffset};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        const double distance = target[axis] - current[axis];
        const double step = std::min(std::trunc(std::fabs(distance)), static_cast<double>(delta));
        *offset[axis] += distance < 0.0 ? -step : step;
    }
    mPositionCurrentX = mLayout->xPosition.absOffset;
    mPositionCurrentY = mLayout->yPosition.absOffset;
    if (CalculatePlacement() != S_OK)
    {
        mPositionMoving = false;
        ReleaseIdle();
    }
}
} // namespace NV

// Left drags of a control once a press became a drag, by drag mode: 1 moves the control over
// others that may take it as a drop, 2 and 3 move it inside its parent's visible content, 4 and
// 5 resize it by its edges, 6 scrolls its own content with the pointer and lets it coast after a
// quick release (a flick). Modes 3 and 5 scroll the parent, and mode 1 the drop target, while
// the pointer stays near their edges; the dragged control follows those scrolls at every tick.
//
// Displacements are measured in the parent's content coordinates from the press point; the
// placement values the drag writes are the layout's, so that the control keeps its place when it
// is placed again.
#include "ControlBase/LControl.h"

#include "ControlBase/ApplicationServices.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <cmath>
#include <cstdint>

namespace NV
{
namespace
{
// Pixels from the edge of the scrolled area within which a drag scrolls it, and the speed per
// pixel of overshoot.
constexpr double kEdgeZone = 30.0;
constexpr double kEdgeSpeedPerPixel = 15.0;
// A release this long after the last move is no flick; a flick needs this speed.
constexpr std::int32_t kFlickReleaseWindowMs = 100;
constexpr double kFlickMinimumSpeed = 1000.0;
// After this pause between moves a drag's velocity is the last step's alone.
constexpr double kVelocityPauseSeconds = 0.2;

constexpr std::uint32_t kRightEdge = 0x4;
constexpr std::uint32_t kLeftEdge = 0x8;
constexpr std::uint32_t kTopEdge = 0x10;
constexpr std::uint32_t kBottomEdge = 0x20;

double DragParentScroll(const LControl& control, std::int32_t axis)
{
    const ControlRCPtr& parent = control.GetParent();
    if (!parent)
        return 0.0;
    const PointT<double> origin = parent->GetContentOrigin();
    return axis == 0 ? origin.x : origin.y;
}

// Below the lower bound gives the lower bound, else above the upper gives the upper.
double DragClamp(double value, double lower, double upper)
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

double DragClampEdgeZone(double zone)
{
    return DragClamp(zone, 0.0, kEdgeZone);
}
} // namespace

void LControl::TakeDragStartValues()
{
    mStartWidth = mWidth;
    mStartHeight = mHeight;
    mStartParentScrollX = DragParentScroll(*this, 0);
    mStartParentScrollY = DragParentScroll(*this, 1);
    const double scale = GetEffectiveScale();
    if (mLayout)
    {
        mStartPlacement[0] = mLayout->xPosition.absOffset * scale;
        mStartPlacement[1] = mLayout->yPosition.absOffset * scale;
        mStartPlacement[2] = mLayout->xSize.absOffset * scale;
        mStartPlacement[3] = mLayout->ySize.absOffset * scale;
    }
}

void LControl::OnDragStart()
{
    if (!mLeftDragging)
        return;
    const ControlRCPtr hold(this);
    if (mDragMode == 1)
    {
        // Drawn over the neighbours, and docked so that the parent's scrolling does not carry it
        // away from the pointer. Docking adds the parent's content origin to the position, so the
        // offset gives that back and the control stays where it is, whatever its position refers
        // to (a share of the parent, an anchor inside the control).
        mDropTarget = nullptr;
        mWasUnclipped = !IsClipped();
        SetClip(false);
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            PositionPlacement position;
            PlacementReference size;
            if (GetPlacement(axis, position, size) < 0)
                continue;
            (axis == 0 ? mWasDockedX : mWasDockedY) = position.docked;
            if (position.docked)
                continue;
            position.docked = true;
            position.absOffset -= DragParentScroll(*this, axis);
            SetPlacement(axis, position, size);
        }
    }
    TakeDragStartValues();
}

void LControl::UpdateDragMetrics()
{
    mPressX += mDragOffsetX;
    mPressY += mDragOffsetY;
    TakeDragStartValues();
}

void LControl::OnDrag(const RCPtr<LPointWithModifiersParam>& point)
{
    if (!point)
        return;
    const std::int32_t mode = mDragMode;
    const ControlRCPtr parent = mParent;
    // These modes work on the parent's content; a control without one (the root control of a
    // window) has nothing to drag in.
    if (!parent && (mode == 3 || mode == 5 || mode == 6))
        return;
    const ControlRCPtr hold(this);
    mInDrag = true;

    double d[2] = {mX + point->x - mPressX, mY + point->y - mPressY};
    const PointT<double> origin = GetOriginInRoot();
    const PointT<double> rootPointer{point->x + origin.x, point->y + origin.y};
    const double press[2] = {mPressX, mPressY};
    std::uint32_t edges = 0;
    double overshoot[2] = {0.0, 0.0};

    if (mode >= 2 && mode <= 5)
    {
        // The visible part of the parent's content, narrowed by the control's own limits.
        RectT<double> visible{-kMaxCoordinate, -kMaxCoordinate, 2.0 * kMaxCoordinate, 2.0 * kMaxCoordinate};
        if (parent)
        {
            const RectT<double> content = parent->GetContentSize();
            visible = {content.x + parent->mContentOriginX, content.y + parent->mContentOriginY,
                       content.width, content.height};
        }
        RectT<double> limit = visible;
        GetDragLimits(limit);
        const double limitOrigin[2] = {limit.x, limit.y};
        const double limitSize[2] = {limit.width, limit.height};
        double lo[2];
        double hi[2];
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            if (mode == 2 || mode == 3)
            {
                // The control's box stays inside the limits.
                lo[axis] = limitOrigin[axis] - mStartPlacement[axis];
                hi[axis] =
                    limitOrigin[axis] + limitSize[axis] - (mStartPlacement[axis] + mStartPlacement[axis + 2]);
                if (lo[axis] >= hi[axis])
                    hi[axis] = lo[axis];
            }
            else
            {
                // The pointer stays inside them.
                lo[axis] = limitOrigin[axis] - press[axis];
                hi[axis] = limitOrigin[axis] + limitSize[axis] - press[axis];
            }
        }
        if (mode == 4 || mode == 5)
        {
            // An edge never passes the opposite one: at least one pixel of size is left.
            const std::uint32_t axes = static_cast<std::uint32_t>(mDragAxes);
            if ((axes & kRightEdge) != 0)
            {
                if (lo[0] <= -mStartWidth)
                    lo[0] = 1.0 - mStartWidth;
            }
            else if ((axes & kLeftEdge) != 0 && hi[0] >= mStartWidth)
            {
                hi[0] = mStartWidth - 1.0;
            }
            if ((axes & kBottomEdge) != 0)
            {
                if (lo[1] <= -mStartHeight)
                    lo[1] = 1.0 - mStartHeight;
            }
            else if ((axes & kTopEdge) != 0 && hi[1] >= mStartHeight)
            {
                hi[1] = mStartHeight - 1.0;
            }
        }

        if ((mode == 3 || mode == 5) && parent)
        {
            // Near an edge of the visible content the parent scrolls; the zone shrinks where the
            // limits leave less room than it inside the visible part.
            const double pointer[2] = {mX + point->x, mY + point->y};
            const double visibleOrigin[2] = {visible.x, visible.y};
            const double visibleSize[2] = {visible.width, visible.height};
            const std::uint32_t axisBits[2] = {0x1 | kRightEdge | kLeftEdge, 0x2 | kTopEdge | kBottomEdge};
            const std::uint32_t farEdge[2] = {kRightEdge, kBottomEdge};
            const std::uint32_t nearEdge[2] = {kLeftEdge, kTopEdge};
            for (std::int32_t axis = 0; axis < 2; ++axis)
            {
                const bool enabled = (static_cast<std::uint32_t>(mDragAxes) & axisBits[axis]) != 0;
                const double visibleEnd = visibleOrigin[axis] + visibleSize[axis];
                if (pointer[axis] > visibleOrigin[axis] + visibleSize[axis] / 2.0)
                {
                    const double zone = DragClampEdgeZone(kEdgeZone + std::trunc(visibleEnd) -
                                                          std::trunc(limitOrigin[axis] + limitSize[axis]));
                    const double edge = visibleEnd - press[axis] - zone;
                    if (d[axis] >= edge)
                    {
                        overshoot[axis] = d[axis] - edge;
                        if (enabled)
                            edges |= farEdge[axis];
                    }
                }
                else
                {
                    const double zone = DragClampEdgeZone(
                        kEdgeZone - std::trunc(std::trunc(visibleOrigin[axis]) - limitOrigin[axis]));
                    const double edge = visibleOrigin[axis] - press[axis] + zone;
                    if (d[axis] <= edge)
                    {
                        overshoot[axis] = edge - d[axis];
                        if (enabled)
                            edges |= nearEdge[axis];
                    }
                }
            }
        }

        // A clamped axis is at its limit: it scrolls nothing.
        const std::uint32_t axisEdges[2] = {kRightEdge | kLeftEdge, kTopEdge | kBottomEdge};
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            const double clamped = DragClamp(d[axis], lo[axis], hi[axis]);
            if (clamped != d[axis])
                edges &= ~axisEdges[axis];
            d[axis] = clamped;
        }
        mDragOffsetX = d[0];
        mDragOffsetY = d[1];
    }

    // The layout's position offset (less what the parent scrolled since the start when docked).
    const double startScroll[2] = {mStartParentScrollX, mStartParentScrollY};
    const auto dockedCorrection = [&](const PositionPlacement& position, std::int32_t axis)
    {
        return position.docked ? DragParentScroll(*this, axis) - startScroll[axis] : 0.0;
    };

    if (mode >= 1 && mode <= 3)
    {
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            if ((mDragAxes & (axis == 0 ? 0x1 : 0x2)) == 0)
                continue;
            PositionPlacement position;
            PlacementReference size;
            if (GetPlacement(axis, position, size) < 0)
                continue;
            position.absOffset = mStartPlacement[axis] + d[axis] - dockedCorrection(position, axis);
            SetPlacement(axis, position, size);
        }
    }
    else if (mode == 4 || mode == 5)
    {
        const std::uint32_t axes = static_cast<std::uint32_t>(mDragAxes);
        const std::uint32_t farEdge[2] = {kRightEdge, kBottomEdge};
        const std::uint32_t nearEdge[2] = {kLeftEdge, kTopEdge};
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            if ((axes & (farEdge[axis] | nearEdge[axis])) == 0)
                continue;
            PositionPlacement position;
            PlacementReference size;
            if (GetPlacement(axis, position, size) < 0)
                continue;
            if ((axes & farEdge[axis]) != 0)
            {
                size.absOffset = mStartPlacement[axis + 2] + d[axis];
            }
            else
            {
                position.absOffset = mStartPlacement[axis] + d[axis] - dockedCorrection(position, axis);
                size.absOffset = mStartPlacement[axis + 2] - d[axis];
            }
            SetPlacement(axis, position, size);
        }
    }
    else if (mode == 6)
    {
        // The content moves against the pointer, within the range the parent allows it.
        const RectT<double> range = parent->GetScrollRect(ControlRCPtr(this));
        const double seconds = static_cast<std::int32_t>(mMoveTime - mPreviousMoveTime) / 1000.0;
        if (seconds > 0.0)
        {
            double scroll[2] = {mContentOriginX, mContentOriginY};
            const double rangeOrigin[2] = {range.x, range.y};
            const double rangeSize[2] = {range.width, range.height};
            double* const velocity[2] = {&mVelocityX, &mVelocityY};
            const double offset[2] = {mDragOffsetX, mDragOffsetY};
            bool scrolled = false;
            for (std::int32_t axis = 0; axis < 2; ++axis)
            {
                const double delta = offset[axis] - d[axis];
                double& v = *velocity[axis];
                // A steady drag averages out the jitter of single steps; after a pause only the
                // last step counts.
                if (v == 0.0 || seconds >= kVelocityPauseSeconds)
                    v = delta / seconds;
                else
                    v = 0.5 * delta / seconds + 0.5 * v;
                const bool enabled = mDragAxes == 3 || mDragAxes == (axis == 0 ? 1 : 2);
                if (enabled && delta != 0.0)
                {
                    scroll[axis] = DragClamp(scroll[axis] + delta, rangeOrigin[axis],
                                             rangeOrigin[axis] + rangeSize[axis]);
                    scrolled = true;
                }
            }
            if (scrolled)
                SetScrollOffset({scroll[0], scroll[1]});
            // Moves at the same millisecond add up into the next step.
            mDragOffsetX = d[0];
            mDragOffsetY = d[1];
        }
    }

    if (mode == 1)
    {
        UpdateDropTarget(rootPointer, edges, overshoot);
        if (const ControlRCPtr target = mDropTarget)
            ApplyEdgeScrolling(target, edges, overshoot);
    }
    else if (mode == 3 || mode == 5)
    {
        ApplyEdgeScrolling(parent, edges, overshoot);
    }

    OnDragMoved();
    mInDrag = false;
}

void LControl::UpdateDropTarget(const PointT<double>& rootPointer, std::uint32_t& edges, double overshoot[2])
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    ControlRCPtr acceptor;
    PointT<double> local;
    if (rootWindow)
    {
        // The control under the pointer, this one left out, without moving the hover to it.
        mHitTestExcluded = true;
        PointT<std::int32_t> hitLocal;
        const ControlRCPtr hit = rootWindow->FindControlAt(
            {RoundToInt32(rootPointer.x), RoundToInt32(rootPointer.y)}, hitLocal, false);
        mHitTestExcluded = false;
        if (hit)
        {
            acceptor = hit->FindAcceptingAncestor(ControlRCPtr(this), rootPointer);
            if (acceptor)
                local = acceptor->GetOffsetTo(
                    hit.Get(), {static_cast<double>(hitLocal.x), static_cast<double>(hitLocal.y)});
        }
    }

    const ControlRCPtr self(this);
    if (acceptor.Get() == mDropTarget.Get())
    {
        if (acceptor)
            acceptor->OnDragOver(self, rootPointer);
    }
    else
    {
        if (const ControlRCPtr old = mDropTarget)
        {
            old->StopAnimation(0);
            old->StopAnimation(1);
            old->OnDragLeave(self);
        }
        mDropTarget = acceptor;
        if (acceptor)
        {
            if (rootWindow)
                rootWindow->SetCursor(LoadCursorByName(L"UI_CURSOR_DROP_MOVE"));
            acceptor->OnDragEnter(self);
            acceptor->OnDragOver(self, rootPointer);
        }
        else if (rootWindow)
        {
            rootWindow->SetCursor(LoadCursorByName(L"UI_CURSOR_NO_DROP"));
        }
    }

    // The drop target scrolls while the pointer is within the zone of an edge it allows.
    const ControlRCPtr target = mDropTarget;
    if (!target || target.Get() != acceptor.Get())
        return;
    const std::uint32_t allowed = target->GetAutoScrollEdges(self);
    if (allowed == 0)
        return;
    const RectT<double> client = target->GetLookRect(-1);
    const PointT<double> scroll = target->GetContentOrigin();
    const double c[2] = {scroll.x - client.x + local.x, scroll.y - client.y + local.y};
    const double start[2] = {scroll.x, scroll.y};
    const double extent[2] = {client.width, client.height};
    const std::uint32_t farEdge[2] = {kRightEdge, kBottomEdge};
    const std::uint32_t nearEdge[2] = {kLeftEdge, kTopEdge};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        const double farZone = start[axis] + extent[axis] - kEdgeZone;
        const double nearZone = start[axis] + kEdgeZone;
        if (c[axis] >= farZone)
        {
            overshoot[axis] = c[axis] - farZone;
            edges |= allowed & farEdge[axis];
        }
        else if (c[axis] <= nearZone)
        {
            overshoot[axis] = nearZone - c[axis];
            edges |= allowed & nearEdge[axis];
        }
    }
}

void LControl::ApplyEdgeScrolling(const ControlRCPtr& scrolled, std::uint32_t edges,
                                  const double overshoot[2])
{
    if (!scrolled)
        return;
    if (edges == 0)
    {
        scrolled->StopAnimation(0);
        scrolled->StopAnimation(1);
        return;
    }
    const ControlRCPtr self(this);
    const RectT<double> range = scrolled->GetScrollRect(self);
    const double rangeOrigin[2] = {range.x, range.y};
    const double rangeSize[2] = {range.width, range.height};
    const std::uint32_t farEdge[2] = {kRightEdge, kBottomEdge};
    const std::uint32_t nearEdge[2] = {kLeftEdge, kTopEdge};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        if ((edges & (farEdge[axis] | nearEdge[axis])) == 0)
        {
            scrolled->StopAnimation(axis);
            continue;
        }
        // Faster the further the pointer is past the zone's start; this control follows.
        const double speed = (overshoot[axis] + 1.0) * kEdgeSpeedPerPixel;
        scrolled->BeginAnimation(axis, (edges & nearEdge[axis]) != 0 ? -speed : speed,
                                 rangeOrigin[axis] + rangeSize[axis], rangeOrigin[axis], self);
    }
}

void LControl::OnDragEnd()
{
    const ControlRCPtr hold(this);
    if (mDragMode != 1)
    {
        if (const ControlRCPtr parent = mParent)
        {
            parent->StopAnimation(0);
            parent->StopAnimation(1);
        }
        return;
    }
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->SetCursor(LoadCursorByName(L"UI_CURSOR_ARROW"));
    if (!mWasUnclipped)
        SetClip(true);
    // Axes docked for the drag scroll with the parent's content again, where they are now.
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        if (axis == 0 ? mWasDockedX : mWasDockedY)
            continue;
        PositionPlacement position;
        PlacementReference size;
        if (GetPlacement(axis, position, size) < 0)
            continue;
        position.docked = false;
        position.absOffset += DragParentScroll(*this, axis);
        SetPlacement(axis, position, size);
    }
    if (const ControlRCPtr target = mDropTarget)
    {
        const ControlRCPtr self(this);
        target->StopAnimation(0);
        target->StopAnimation(1);
        target->OnDrop(self);
        target->OnDragLeave(self);
        mDropTarget = nullptr;
    }
}

void LControl::StartFlick()
{
    mReleaseTime = GetApplicationMilliseconds();
    // Only a pointer still moving at the release throws the content.
    if (static_cast<std::int32_t>(mReleaseTime - mPreviousMoveTime) >= kFlickReleaseWindowMs)
        return;
    const RectT<double> range = GetScrollRect(ControlRCPtr(this));
    if ((mDragAxes == 1 || mDragAxes == 3) && std::fabs(mVelocityX) >= kFlickMinimumSpeed)
    {
        BeginAnimation(0, mVelocityX, range.width, 0.0, ControlRCPtr());
        mFlickX = true;
    }
    if ((mDragAxes == 2 || mDragAxes == 3) && std::fabs(mVelocityY) >= kFlickMinimumSpeed)
    {
        BeginAnimation(1, mVelocityY, range.height, 0.0, ControlRCPtr());
        mFlickY = true;
    }
}
} // namespace NV

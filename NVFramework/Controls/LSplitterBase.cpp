/*
 * Moves a splitter bar by dragging and keeps it inside limits set by the siblings it resizes. At
 * drag start the bar's position is switched from naming its neighbour to a fixed offset on the
 * parent's client area. The limits are gathered from the neighbour and from each dependent sibling
 * through Narrow, then shifted into position-offset terms. Each move sets the neighbour's size to
 * its saved size plus the drag offset, and drag end restores the saved reference so the bar
 * follows the neighbour again. On a window resize the limits are worked out again from where the
 * siblings would be placed, and the neighbour's size changes by the distance the bar lies outside
 * them.
 */
#include "Controls/LSplitterBase.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/Placement.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace NV
{
namespace
{
// Extents that differ by less than this are the same.
constexpr double kSplitterExtentTolerance = 2.220446049250313e-15;

// The extent a control can shrink to on the axis: its fixed minimum, or, for a minimum that
// follows its children, the size its minimum rules alone give it.
double SmallestExtentOf(LControl& control, std::int32_t axis)
{
    SizeLimit minimum;
    SizeLimit maximum;
    // A fixed minimum (one not following a reference) is the answer, clamped to 0. When
    // GetSizeLimits fails or the minimum follows a reference, the preferred extent is used
    // instead.
    if (control.GetSizeLimits(axis, minimum, maximum) == S_OK && !minimum.useReference)
        return std::max(0.0, minimum.absOffset);
    return control.GetPreferredExtent(axis);
}

// The largest extent a control may take on the axis; 0 for no maximum.
double LargestExtentOf(LControl& control, std::int32_t axis)
{
    return control.GetMinimumExtent(axis);
}

double ExtentOnAxis(const RectT<double>& rect, std::int32_t axis)
{
    return axis == 0 ? rect.width : rect.height;
}

// True only on the change where the bit goes from clear to set; a bit set in both the old and new
// states does not count again.
bool DragBitRose(const LConditionsParam& param, std::uint32_t bit)
{
    return (param.newConditions & bit) != 0 && (param.oldConditions & bit) == 0;
}

bool DragBitFell(const LConditionsParam& param, std::uint32_t bit)
{
    return (param.newConditions & bit) == 0 && (param.oldConditions & bit) != 0;
}
} // namespace

LSplitterBase::LSplitterBase(const ControlRCPtr& parent, const String& name, std::int32_t orientation)
    : LControl(parent, name), mOrientation(orientation)
{
}

double LSplitterBase::Coordinate() const
{
    return GetAxis() == 0 ? mX : mY;
}

ControlRCPtr LSplitterBase::FindNeighbour()
{
    PositionPlacement position;
    PlacementReference size;
    // There is no neighbour when there is no parent, when the placement cannot be read, or when
    // the position is not of the Self kind. A position naming the bar itself also gives none, so
    // the bar never resizes itself.
    if (!mParent || GetPlacement(GetAxis(), position, size) != S_OK || position.kind != ReferenceKind::Self)
        return ControlRCPtr();
    const ControlRCPtr neighbour = mParent->FindChildByName(position.referenceName);
    return neighbour.Get() == this ? ControlRCPtr() : neighbour;
}

std::vector<LSplitterBase::Dependent> LSplitterBase::FindDependents()
{
    std::vector<Dependent> dependents;
    if (!mParent || !mLayout)
        return dependents;
    const std::int32_t axis = GetAxis();
    const ChildControlList& siblings = mParent->GetChildren();
    for (std::uint32_t i = 0; i < siblings.Count(); ++i)
    {
        const ControlRCPtr sibling = siblings.GetAt(i, kInsertionOrder);
        const RCPtr<LLayoutDescriptor>& layout = sibling->GetLayout();
        // Only siblings later than the bar in layout order count; the bar itself and siblings
        // without a layout are skipped, and the check above returns nothing when the bar has no
        // layout.
        if (sibling.Get() == this || !layout || layout->lOrder <= mLayout->lOrder)
            continue;
        PositionPlacement position;
        PlacementReference size;
        if (sibling->GetPlacement(axis, position, size) != S_OK)
            continue;
        // A size that refers to the bar by Sibling kind gives its relative offset as the side.
        // Otherwise a position naming the bar counts only when the sibling's size is not of the
        // Self kind. A sibling that matches both is listed once, with the size's offset.
        if (size.kind == ReferenceKind::Sibling && size.referenceName == mName)
            dependents.push_back({sibling, size.relOffset});
        else if (position.kind == ReferenceKind::Self && position.referenceName == mName &&
                 size.kind != ReferenceKind::Self)
            dependents.push_back({sibling, position.relOffset});
    }
    return dependents;
}

void LSplitterBase::Narrow(const Dependent& dependent, double ext, double p, double& lower, double& upper)
{
    const std::int32_t axis = GetAxis();
    const double smallest = SmallestExtentOf(*dependent.control, axis);
    const double largest = LargestExtentOf(*dependent.control, axis);
    // Example with ext 100, smallest 40, p 200 and largest 150. On side 0, lower rises to at least
    // 140 and upper falls to at most 250. On the other side, upper falls to at most 260 and lower
    // rises to at least 150. A largest of 0 leaves that bound alone.
    if (dependent.side == 0.0f)
    {
        // Before the bar: moving it toward the start shrinks the sibling.
        lower = std::max(lower, p - (ext - smallest));
        if (largest > 0.0)
            upper = std::min(upper, p + (largest - ext));
    }
    else
    {
        upper = std::min(upper, p + (ext - smallest));
        if (largest > 0.0)
            lower = std::max(lower, p - (largest - ext));
    }
}

void LSplitterBase::OnDragStart()
{
    // Keeps a reference to this control for the length of the call, while placements are changed.
    const ControlRCPtr hold(this);
    const std::int32_t axis = GetAxis();
    const double p = Coordinate();
    double lower = 0.0;
    double upper = kNoUpperLimit;
    double dragOrigin = p;

    PositionPlacement position;
    PlacementReference size;
    mNeighbour = FindNeighbour();
    // Without a neighbour, or when the bar's placement cannot be read, the bar stays attached and
    // only the dependents narrow the range from [0, kNoUpperLimit].
    if (mNeighbour && GetPlacement(axis, position, size) == S_OK)
    {
        // Detached for the drag: the bar stays where it is, placed on the parent's client area.
        mSavedPositionOffset = position.absOffset;
        // OnDragEnd puts these three values back to attach the bar again.
        mSavedRelativeOffset = position.relOffset;
        mSavedReferenceName = position.referenceName;
        position.kind = ReferenceKind::Client;
        position.absOffset = p;
        position.relOffset = 0.0f;
        SetPlacement(axis, position, size);

        PositionPlacement neighbourPosition;
        PlacementReference neighbourSize;
        mNeighbour->GetPlacement(axis, neighbourPosition, neighbourSize);
        // Saved so that each OnDragMoved sets the size from this base plus the whole drag offset
        // rather than adding steps.
        mSavedNeighbourSize = neighbourSize.absOffset;
        const double smallest = SmallestExtentOf(*mNeighbour, axis);
        const double largest = LargestExtentOf(*mNeighbour, axis);
        // Same rule as Narrow's before-the-bar case, but it uses the neighbour's placement size
        // rather than its rectangle.
        lower = std::max(lower, p - (mSavedNeighbourSize - smallest));
        if (largest > 0.0)
            upper = std::min(upper, (largest - mSavedNeighbourSize) + p);
    }
    for (const Dependent& dependent : FindDependents())
        Narrow(dependent, ExtentOnAxis(dependent.control->GetRect(), axis), p, lower, upper);

    // The drag moves the position offset, which differs from the coordinate by the share of a
    // position relative to the parent: the limits move with it.
    if (GetPlacement(axis, position, size) == S_OK)
        dragOrigin = position.absOffset;
    // For p 300 and a position offset of 280 (a relative share worth 20), a lower limit of 140
    // becomes 120 in offset terms.
    mLowerLimit = lower + (dragOrigin - p);
    mUpperLimit = upper + (dragOrigin - p);
    LControl::OnDragStart();
}

void LSplitterBase::OnDragMoved()
{
    // The local reference keeps the neighbour alive through SetPlacement even if mNeighbour is
    // cleared meanwhile.
    const ControlRCPtr neighbour = mNeighbour;
    if (neighbour)
    {
        const std::int32_t axis = GetAxis();
        PositionPlacement position;
        PlacementReference size;
        if (neighbour->GetPlacement(axis, position, size) == S_OK)
        {
            // A drag of 30 on a neighbour saved at 200 gives 230 at every move, whatever steps
            // came between.
            size.absOffset = mSavedNeighbourSize + (axis == 0 ? mDragOffsetX : mDragOffsetY);
            neighbour->SetPlacement(axis, position, size);
        }
    }
    LControl::OnDragMoved();
}

void LSplitterBase::OnDragEnd()
{
    const ControlRCPtr hold(this);
    if (mNeighbour)
    {
        // Attached again: the bar follows the neighbour's new edge.
        const std::int32_t axis = GetAxis();
        PositionPlacement position;
        PlacementReference size;
        if (GetPlacement(axis, position, size) == S_OK)
        {
            // Only the position is restored; the size part is left as it is.
            position.kind = ReferenceKind::Self;
            position.referenceName = mSavedReferenceName;
            position.relOffset = mSavedRelativeOffset;
            position.absOffset = mSavedPositionOffset;
            SetPlacement(axis, position, size);
        }
    }
    LControl::OnDragEnd();
}

std::uint32_t LSplitterBase::GetDragLimits(RectT<double>& rect)
{
    // The drag keeps the whole bar inside the rectangle, so it reaches one bar's thickness past
    // the upper limit of the bar's start.
    PositionPlacement position;
    PlacementReference size;
    // A fixed (Self) size gives the thickness; otherwise the bar's current width or height is
    // used.
    const double thickness =
        GetPlacement(GetAxis(), position, size) == S_OK && size.kind == ReferenceKind::Self
            ? size.absOffset
            : (GetAxis() == 0 ? mWidth : mHeight);
    // Lower 120, upper 400 and thickness 4 give a start of 120 and an extent of 284, so the bar's
    // start can reach 400 and its far edge 404.
    if (GetAxis() == 0)
    {
        rect.x = mLowerLimit;
        rect.width = mUpperLimit - mLowerLimit + thickness;
    }
    else
    {
        rect.y = mLowerLimit;
        rect.height = mUpperLimit - mLowerLimit + thickness;
    }
    return 0;
}

void LSplitterBase::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    if (!conditions)
        return;
    const ControlRCPtr hold(this);
    // The drag mode is set on the change into left dragging. On the change out, the neighbour
    // found at drag start is let go.
    if (DragBitRose(*conditions, kLeftDragging))
        SetDragMode(3, mOrientation == 1 ? 1 : 2);
    else if (DragBitFell(*conditions, kLeftDragging))
        mNeighbour = nullptr;

    const std::uint32_t now = conditions->newConditions;
    const bool over = (now & kMouseOver) != 0;
    const bool captured = (now & kCaptured) != 0;
    std::uint32_t look = 0;
    // A disabled bar shows look 6 and returns before the focus offset is added.
    if (!IsEnabledInHierarchy(true))
    {
        SelectLook(6);
        return;
    }
    // Hover with focus gives 1 + 3 = 4. Dragging with the pointer off the bar and no focus gives
    // 1.
    if (captured && (now & kLeftDragging) != 0)
        look = over ? 2 : 1;
    else if (over && !captured)
        look = 1;
    if ((now & kHasFocus) != 0)
        look += 3;
    SelectLook(look);
}

NVRESULT LSplitterBase::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    SetCursor(LoadCursorByName(mOrientation == 1 ? L"UI_CURSOR_SIZE_WE" : L"UI_CURSOR_SIZE_NS"));
    return result;
}

NVRESULT LSplitterBase::OnWindowResized(const SizeT<std::int32_t>& size)
{
    // The base's result is returned whatever the clamping below does.
    const NVRESULT result = LControl::OnWindowResized(size);
    const ControlRCPtr hold(this);
    const std::int32_t axis = GetAxis();
    const double p = Coordinate();
    double lower = 0.0;
    double upper = kNoUpperLimit;

    const ControlRCPtr neighbour = FindNeighbour();
    PositionPlacement neighbourPosition;
    PlacementReference neighbourSize;
    if (neighbour && neighbour->GetPlacement(axis, neighbourPosition, neighbourSize) == S_OK)
    {
        const double s = neighbourSize.absOffset;
        // The lower bound never goes below 0.
        lower = std::max(0.0, p - (s - SmallestExtentOf(*neighbour, axis)));
        const double largest = LargestExtentOf(*neighbour, axis);
        // The upper bound is only taken when it falls below kNoUpperLimit.
        if (largest > 0.0 && (largest - s) + p < kNoUpperLimit)
            upper = (largest - s) + p;
    }

    // Only the siblings that their own limits hold at the parent's new size narrow the range:
    // where they would be placed, not where they still are.
    for (const Dependent& dependent : FindDependents())
    {
        LControl& sibling = *dependent.control;
        RectT<double> computed;
        if (ComputePlacement(sibling.GetLayout().Get(), mParent.Get(), {}, {}, {},
                             sibling.GetEffectiveScale(), computed) != S_OK)
            continue;
        PointT<double> limitedPosition{computed.x, computed.y};
        SizeT<double> limitedSize{computed.width, computed.height};
        sibling.ApplyMinSize(limitedPosition, limitedSize);
        sibling.ApplyMaxSize(limitedPosition, limitedSize);
        // A computed extent of 30 that the minimum raises to 40 narrows the range; a computed 60
        // that stays 60 does not.
        const double ext = ExtentOnAxis(computed, axis);
        const double limited = axis == 0 ? limitedSize.width : limitedSize.height;
        if (std::fabs(limited - ext) >= kSplitterExtentTolerance)
            Narrow(dependent, ext, p, lower, upper);
    }

    // Crossed bounds are swapped, so the bar is still held to the range between them.
    if (lower > upper)
        std::swap(lower, upper);
    // With p 100 and lower 140 the distance is 40 and the neighbour grows by 40. With p 500 and
    // upper 450 it is -50. Inside the range, or with no neighbour, nothing changes.
    double distance = 0.0;
    if (p < lower)
        distance = lower - p;
    else if (p > upper)
        distance = upper - p;
    if (distance != 0.0 && neighbour)
    {
        neighbourSize.absOffset += distance;
        neighbour->SetPlacement(axis, neighbourPosition, neighbourSize);
    }
    return result;
}
} // namespace NV

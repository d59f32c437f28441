/*
 * Keeps a scrollable client extent and the children named "hBar", "vBar" and "corner" in step.
 * UpdateScrollState decides which bars the extent needs and sizes them through their placement
 * records. UpdateBar then turns the extent and the view size into each bar's range, page, step and
 * thumb. A bar moved by the user scrolls the view through OnScrollBarValueChange, and a scroll
 * from elsewhere is written back to the bars with their notifications silenced. The extent can
 * follow the children (mode 1 width, 2 height, 3 both), and flags set during state updates,
 * scrolling, client-area changes and re-creation stop these paths from re-entering one another.
 */
#include "Controls/LScrollView.h"

#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NV
{
namespace
{
// Extents closer than this are the same extent.
constexpr double kExtentEpsilon = 2.220446049250313e-15;
// A bar value this close below a whole unit names that unit.
constexpr double kWholeUnitTolerance = 1e-6;

// Wheel modifiers.
constexpr std::uint32_t kShift = 0x8;
constexpr std::uint32_t kAlt = 0x40;

// Boolean create parameters read by ApplyCommonCreateParams: X adds 1 to the auto-extent mode, Y
// adds 2.
constexpr const wchar_t* kAutoClientExtentX = L"AUTO_CLIENT_EXTENT_X";
constexpr const wchar_t* kAutoClientExtentY = L"AUTO_CLIENT_EXTENT_Y";

// A child without a layout counts as not docked on either axis. Axis 0 reads the horizontal flag,
// any other axis the vertical one.
bool IsDocked(const LControl& control, std::int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout && (axis == 0 ? layout->dockedX : layout->dockedY);
}

// Holds a 64-bit edge sum in 32 bits: 2147483000 plus a width of 1000 gives the largest int32
// value.
std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double Along(const SizeT<double>& size, std::int32_t axis)
{
    return axis == 0 ? size.width : size.height;
}

double Along(const RectT<double>& rect, std::int32_t axis)
{
    return axis == 0 ? rect.width : rect.height;
}
} // namespace

LScrollView::LScrollView(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LScrollView::OnNotification(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mScrollViewHandlers, sender, notification);
}

NVRESULT LScrollView::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                             const wchar_t* id)
{
    EraseOwnHandlers(mScrollViewHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

// --- Extent -----------------------------------------------------------------------------------

NVRESULT LScrollView::SetClientExtent(double width, double height)
{
    // An unchanged extent returns 1 and posts nothing; this also ends the loop in which an extent
    // change updates the bar state, which updates the extent again.
    if (std::fabs(width - mClientExtent.width) < kExtentEpsilon &&
        std::fabs(height - mClientExtent.height) < kExtentEpsilon)
        return 1;
    mClientExtent = {width, height};
    OnClientExtentChange();
    PostNotificationNamed(NID_CLIENT_EXTENT_CHANGE);
    return S_OK;
}

void LScrollView::OnClientExtentChange()
{
    UpdateScrollState();
    if (mHasCachedSurface)
        ResizeCachedSurface();
}

void LScrollView::OnContentSizeChange() {}

void LScrollView::OnScrollBarShownChange(std::int32_t) {}

// Mode 0 leaves the extent to SetClientExtent, 1 follows the children's width, 2 their height, 3
// both; the margins are added to the children's extent and take effect at once.
NVRESULT LScrollView::SetScrollParameters(std::int32_t autoExtent, std::int32_t marginX, std::int32_t marginY)
{
    mAutoClientExtent = autoExtent;
    mAutoExtentMarginX = marginX;
    mAutoExtentMarginY = marginY;
    UpdateAutoClientExtent();
    return S_OK;
}

NVRESULT LScrollView::UpdateAutoClientExtent()
{
    if (mAutoClientExtent == 0)
        return 1;
    const SizeT<std::int32_t> children = GetChildrenExtent();
    const double width = static_cast<double>(children.width) + mAutoExtentMarginX;
    const double height = static_cast<double>(children.height) + mAutoExtentMarginY;
    // Example: children reaching 300 by 500 with margins 10 and 20 in mode 2 give the height 520
    // and keep the width; modes above 3 change nothing.
    switch (mAutoClientExtent)
    {
    case 1:
        return SetClientExtent(width, mClientExtent.height);
    case 2:
        return SetClientExtent(mClientExtent.width, height);
    case 3:
        return SetClientExtent(width, height);
    default:
        return S_OK;
    }
}

SizeT<std::int32_t> LScrollView::GetChildrenExtent() const
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    const ChildControlList& children = GetChildren();
    // Walks in reverse insertion order, though the result, the furthest right and bottom edges,
    // does not depend on order. An empty view gives 0 by 0.
    for (std::uint32_t i = children.Count(); i-- > 0;)
    {
        const ControlRCPtr child = children.GetAt(i, kInsertionOrder);
        const RectT<double> rect = child->GetRect();
        // Children docked on an axis are left out on that axis. Edges are rounded before adding,
        // so x 10.4 and width 20.6 reach 31, and the sum is held in 64 bits.
        if (!IsDocked(*child, 0))
            width = std::max(width, std::int64_t{RoundToInt32(rect.x)} + RoundToInt32(rect.width));
        if (!IsDocked(*child, 1))
            height = std::max(height, std::int64_t{RoundToInt32(rect.y)} + RoundToInt32(rect.height));
    }
    return {Saturate(width), Saturate(height)};
}

SizeT<double> LScrollView::GetScrollBarThickness() const
{
    // The corner's size stands for both bars when there is a corner; otherwise each bar's own size
    // is used, with 0 for a missing bar.
    if (mCorner)
        return {mCorner->GetRect().width, mCorner->GetRect().height};
    return {mVBar ? mVBar->GetRect().width : 0.0, mHBar ? mHBar->GetRect().height : 0.0};
}

// --- Geometry ---------------------------------------------------------------------------------

bool LScrollView::IsShown(const ControlRCPtr& bar)
{
    // A missing bar counts as hidden.
    return bar && bar->IsVisible(false);
}

RectT<double> LScrollView::GetContentSize()
{
    const RectT<double> client = GetLookRect(-1);
    double width = client.width;
    double height = client.height;
    // Each shown bar takes its room from the look rect: 400 by 300 with a shown vertical bar 16
    // wide leaves 384 by 300. The result is never negative.
    if (IsShown(mVBar))
        width -= mCorner ? mCorner->GetRect().width : mVBar->GetRect().width;
    if (IsShown(mHBar))
        height -= mCorner ? mCorner->GetRect().height : mHBar->GetRect().height;
    return {0.0, 0.0, ClampCoordinate(std::max(0.0, width)), ClampCoordinate(std::max(0.0, height))};
}

RectT<double> LScrollView::GetScrollRect(const ControlRCPtr&)
{
    const RectT<double> content = GetContentSize();
    // The largest offset on each axis: an extent of 1000 over 300 visible gives 700; an extent of
    // 0 or less leaves the axis unbounded at kMaxCoordinate.
    const double x =
        mClientExtent.width > 0.0 ? std::max(0.0, mClientExtent.width - content.width) : kMaxCoordinate;
    const double y =
        mClientExtent.height > 0.0 ? std::max(0.0, mClientExtent.height - content.height) : kMaxCoordinate;
    return {0.0, 0.0, x, y};
}

SizeT<double> LScrollView::GetMinimumSize()
{
    const SizeT<std::int32_t> children = GetChildrenExtent();
    double size[2] = {static_cast<double>(children.width), static_cast<double>(children.height)};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        SizeLimit minimum;
        SizeLimit maximum;
        // A fixed maximum on an axis replaces the children's extent there; a maximum that refers
        // to another control does not.
        if (GetSizeLimits(axis, minimum, maximum) == S_OK && !maximum.useReference)
            size[axis] = maximum.absOffset;
    }
    return {size[0], size[1]};
}

RectT<double> LScrollView::GetClientRectInParent()
{
    const PointT<double> origin = GetContentOrigin();
    const RectT<double> bounds = GetChildrenBounds();
    const RectT<double> client = GetLookRect(-1);
    // The smaller of the children's far edge and the look size, but at least 1; the origin is held
    // at 0 or more.
    const double width = std::max(1.0, std::min(bounds.x + bounds.width, client.width));
    const double height = std::max(1.0, std::min(bounds.y + bounds.height, client.height));
    return {std::max(0.0, origin.x), std::max(0.0, origin.y), width, height};
}

// --- Bars -------------------------------------------------------------------------------------

bool LScrollView::ThicknessFromRecord(const PlacementReference& record, double& thickness) const
{
    // Returns false for kinds it cannot read. For a sibling whose name is not found it returns
    // true and leaves the thickness unchanged.
    switch (record.kind)
    {
    case ReferenceKind::Self:
        thickness = record.absOffset;
        return true;
    case ReferenceKind::SiblingWidth:
    case ReferenceKind::SiblingHeight:
        if (const ControlRCPtr reference = FindChildByName(record.referenceName))
        {
            const RectT<double> rect = reference->GetRect();
            const double followed = record.kind == ReferenceKind::SiblingWidth ? rect.width : rect.height;
            // For example, half of a sibling 40 high plus 2 gives 22.
            thickness = record.relOffset * followed + record.absOffset;
        }
        return true;
    default:
        return false;
    }
}

NVRESULT LScrollView::SubscribeScrollBars()
{
    if (mCorner)
    {
        // The corner's width is the vertical bar's thickness and its height the horizontal one's;
        // only an unreadable width fails. A corner without a layout keeps the thicknesses as they
        // were.
        if (const RCPtr<LLayoutDescriptor>& layout = mCorner->GetLayout())
        {
            if (!ThicknessFromRecord(layout->xSize, mVBarThickness))
                return E_FAIL;
            ThicknessFromRecord(layout->ySize, mHBarThickness);
        }
    }
    else
    {
        // Without a corner, each bar's own record gives its thickness below.
        mVBarThickness = 0.0;
        mHBarThickness = 0.0;
    }
    if (mHBar)
    {
        // Subscribes only before creation, so applying a descriptor again does not subscribe
        // twice.
        if (!IsCreated() && mScrollViewHandlers &&
            mScrollViewHandlers->RegisterForNotification(&LScrollView::OnScrollBarValueChange, mHBar,
                                                         NID_VALUE_CHANGE) < 0)
            return E_FAIL;
        // A thickness still 0 after the corner comes from the bar's own record.
        if (mHBarThickness == 0.0 && mHBar->GetLayout())
            mHBarThickness = mHBar->GetLayout()->ySize.absOffset;
    }
    if (mVBar)
    {
        if (!IsCreated() && mScrollViewHandlers &&
            mScrollViewHandlers->RegisterForNotification(&LScrollView::OnScrollBarValueChange, mVBar,
                                                         NID_VALUE_CHANGE) < 0)
            return E_FAIL;
        if (mVBarThickness == 0.0 && mVBar->GetLayout())
            mVBarThickness = mVBar->GetLayout()->xSize.absOffset;
    }
    UpdateScrollState();
    return S_OK;
}

NVRESULT LScrollView::UpdateScrollState()
{
    // A nested call, such as the one the extent change below makes through OnClientExtentChange,
    // returns 1 at once, so extent changes made inside do not re-decide the bars.
    if (mUpdatingScrollState)
        return 1;
    mUpdatingScrollState = true;
    const float scale = GetEffectiveScale();
    const double vt = mVBarThickness * scale;
    const double ht = mHBarThickness * scale;
    // A bar takes room while its thickness (the corner's, or its own) is positive.
    const auto barRoom = [this]() -> SizeT<double>
    {
        if (mCorner)
            return {mCorner->GetRect().width, mCorner->GetRect().height};
        return {mVBar ? mVBar->GetRect().width : 0.0, mHBar ? mHBar->GetRect().height : 0.0};
    };
    const SizeT<double> roomBefore = barRoom();
    const bool vShown = roomBefore.width > 0.0;
    const bool hShown = roomBefore.height > 0.0;

    const RectT<double> content = GetContentSize();
    // The available size is the look size with no bars: the room the bars take now is added back.
    const double availableWidth = content.width + (vShown ? vt : 0.0);
    const double availableHeight = content.height + (hShown ? ht : 0.0);
    UpdateAutoClientExtent();

    // Example with 400 by 300 available and both thicknesses 16: an extent of 410 by 290 needs no
    // vertical bar at first. It needs a horizontal one (410 > 400), and then the vertical one as
    // well, since 290 > 300 - 16.
    bool needV = mClientExtent.height > availableHeight;
    const bool needH = mClientExtent.width > availableWidth - (needV ? vt : 0.0);
    // The horizontal bar takes height: the content may then no longer fit vertically.
    if (needH && !needV)
        needV = mClientExtent.height > availableHeight - ht;
    SetScrollBarShown(1, needV);
    SetScrollBarShown(0, needH);
    UpdateScrollBars();

    const SizeT<double> roomAfter = barRoom();
    // The hooks hear only of bars whose room actually changed, after the new sizes are applied.
    if ((roomAfter.width > 0.0) != vShown)
        OnScrollBarShownChange(1);
    if ((roomAfter.height > 0.0) != hShown)
        OnScrollBarShownChange(0);
    const RectT<double> after = GetContentSize();
    if (after.width != content.width || after.height != content.height)
        OnContentSizeChange();
    // Recomputed after the bars moved; its extent change posts the notification but, with the flag
    // still set, does not re-run this method.
    UpdateAutoClientExtent();
    mUpdatingScrollState = false;
    return S_OK;
}

void LScrollView::SetScrollBarShown(std::int32_t axis, bool show)
{
    const RCPtr<LScrollbar>& bar = axis == 1 ? mVBar : mHBar;
    if (!bar)
        return;
    // During re-creation the record is rewritten even when the state already matches.
    if (show == IsShown(bar) && !mRecreating)
        return;
    // With a corner, its size gates the bars; otherwise the bar's own size does. A size of 0 hides
    // the bar, and its thickness times the scale shows it.
    const ControlRCPtr target = mCorner ? mCorner : ControlRCPtr(bar);
    // The vertical bar's thickness is a width, the horizontal bar's a height.
    const std::int32_t recordAxis = axis == 1 ? 0 : 1;
    PositionPlacement position;
    PlacementReference size;
    if (target->GetPlacement(recordAxis, position, size) < 0)
        return;
    const float scale = GetEffectiveScale();
    size.kind = ReferenceKind::Self;
    size.relOffset = 0.0f;
    size.absOffset = show ? (axis == 1 ? mVBarThickness : mHBarThickness) * scale : 0.0;
    target->SetPlacement(recordAxis, position, size);
}

void LScrollView::UpdateScrollBars()
{
    UpdateBar(mHBar, 0);
    UpdateBar(mVBar, 1);
}

void LScrollView::UpdateBar(const RCPtr<LScrollbar>& bar, std::int32_t axis)
{
    // A bar with no parent is left as it is.
    if (!bar || !bar->GetParent())
        return;
    const RectT<double> content = GetContentSize();
    // A unit size of 0 or less would divide by zero: such a view scrolls in pixels.
    if (axis == 1 && mVerticalUnitMode != 0 && mVerticalUnitSize > 0)
    {
        const double unit = mVerticalUnitSize;
        // Rows: unit 20, an extent of 1000 and 300 visible give 50 rows with 15 visible, a range
        // of 0 to 35, a step of 1/35, a page of 15/35 and a thumb of 0.3. When all rows fit, the
        // step is 1 and the page min(1, visible).
        const double total = std::trunc(mClientExtent.height / unit);
        const double visible = std::trunc(content.height / unit);
        double step = 1.0;
        double page = std::min(1.0, visible);
        double fraction = 1.0;
        if (total > visible)
        {
            step = 1.0 / (total - visible);
            page = std::min(1.0, step * visible);
            fraction = visible / total;
        }
        bar->mStepSize = step;
        bar->mPageSize = page;
        bar->mThumbFraction = fraction;
        bar->UpdateThumbSize();
        // The bar shows the row the offset puts at the top, where the new range allows; the
        // offset itself is its owner's to keep in range.
        const double last = total > visible ? total - visible : 0.0;
        const auto place = [&]
        {
            bar->SetRange(0.0, last, 0);
            bar->SetValue(bar->ToNormalized(GetContentOrigin().y / unit));
        };
        if (mScrollViewHandlers)
        {
            // Silenced so that setting the value does not come back through OnScrollBarValueChange
            // as a scroll.
            CAutoNotificationDisabler<LScrollView> silenced(mScrollViewHandlers, bar, NID_VALUE_CHANGE);
            place();
        }
        else
        {
            place();
        }
        return;
    }

    const double visible = Along(content, axis);
    const double extent = Along(mClientExtent, axis);
    double fraction = 1.0;
    double page = 1.0;
    // Pixels: an extent of 1000 over 300 visible gives a range of 700, a thumb of 0.3, a page of
    // 300/700 and a step of a tenth of that. An extent that fits gives a thumb and page of 1 and a
    // range of 0 or less.
    const double range = extent - visible;
    if (extent > visible)
    {
        fraction = visible / extent;
        page = std::clamp(visible / range, 0.0, 1.0);
    }
    bar->SetRange(0.0, range, 0);
    bar->mThumbFraction = fraction;
    bar->UpdateThumbSize();
    bar->mPageSize = page;
    bar->mStepSize = page / 10.0;

    // The offset follows the bar's normalised value in the new range: at 0.5, a range shrinking
    // from 700 to 500 moves the offset from 350 to 250.
    const double offset = std::max(0.0, std::round(range * bar->GetValue()));
    const PointT<double> origin = GetContentOrigin();
    if (offset != (axis == 0 ? origin.x : origin.y))
        SetScrollOffset(axis == 0 ? PointT<double>{offset, origin.y} : PointT<double>{origin.x, offset});
}

NVRESULT LScrollView::OnScrollBarValueChange(const NotificationDistributorRCPtr& sender,
                                             const ConstNotificationRCPtr&)
{
    PointT<double> origin = GetContentOrigin();
    // Horizontal values are whole pixels.
    if (mHBar && sender.Get() == static_cast<LNotificationDistributor*>(mHBar.Get()))
        origin.x = std::round(mHBar->ToUserValue(mHBar->GetValue()));
    else if (mVBar && sender.Get() == static_cast<LNotificationDistributor*>(mVBar.Get()))
    {
        const double user = mVBar->ToUserValue(mVBar->GetValue());
        // A value a step or a page moved to names its row up to the rounding of the sum, which
        // may fall just short of it.
        origin.y = mVerticalUnitMode != 0 && mVerticalUnitSize > 0
                       ? std::floor(user + kWholeUnitTolerance) * mVerticalUnitSize
                       : std::round(user);
    }
    else
        return 1;
    SetScrollOffset(origin);
    return 1;
}

// --- Scrolling --------------------------------------------------------------------------------

const PointT<double>& LScrollView::SetScrollOffset(const PointT<double>& origin)
{
    // Keeps the view referenced through the base call. The flag, which stops AddChildToDirtyRegion
    // from recomputing during the scroll, is restored rather than cleared, so a nested call leaves
    // it set for the outer one.
    const ControlRCPtr hold(this);
    const bool setting = mSettingScrollOffset;
    mSettingScrollOffset = true;
    const PointT<double>& result = LControl::SetScrollOffset(origin);
    mSettingScrollOffset = setting;
    return result;
}

void LScrollView::SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin, const PointT<double>& newOrigin)
{
    // Before Initialize there is no subscription to silence, and no bar.
    if (mScrollViewHandlers)
    {
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            const RCPtr<LScrollbar>& bar = axis == 0 ? mHBar : mVBar;
            if (!bar)
                continue;
            // Silenced so the bar values written here do not scroll the view again.
            CAutoNotificationDisabler<LScrollView> silenced(mScrollViewHandlers, bar, NID_VALUE_CHANGE);
            const double offset = axis == 0 ? newOrigin.x : newOrigin.y;
            // A bar that counts rows shows the rows the offset passes.
            if (axis == 1 && mVerticalUnitMode != 0 && mVerticalUnitSize > 0)
            {
                bar->SetValue(bar->ToNormalized(offset / mVerticalUnitSize));
                continue;
            }
            // Pixels: an offset of 350 in a range of 700 is 0.5; with no range the bar is set to
            // 0.
            const double range = std::max(0.0, Along(mClientExtent, axis) - Along(GetContentSize(), axis));
            bar->SetValue(range > 0.0 ? offset / range : 0.0);
        }
    }
    LControl::SyncCachedSurfaceOrigin(oldOrigin, newOrigin);
}

// --- Wheel ------------------------------------------------------------------------------------

NVRESULT LScrollView::StepBar(const RCPtr<LScrollbar>& bar, const RCPtr<LMouseWheelParam>& wheel, bool addOn)
{
    // Shift moves a page, otherwise a step: 0.5 plus a step of 0.043 gives 0.543.
    const double amount = wheel && (wheel->modifiers & kShift) != 0 ? bar->mPageSize : bar->mStepSize;
    bar->SetValue(addOn ? bar->GetValue() + amount : bar->GetValue() - amount);
    return S_OK;
}

NVRESULT LScrollView::HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    const bool vShown = IsShown(mVBar);
    const bool hShown = IsShown(mHBar);
    if (!vShown && !hShown)
        return 1;
    const bool alt = wheel && (wheel->modifiers & kAlt) != 0;
    // With both bars shown, Alt picks the horizontal one; with one shown, that one. A direction of
    // 0 adds to the value; any other direction, or no wheel data, subtracts.
    const RCPtr<LScrollbar>& bar = vShown && hShown ? (alt ? mHBar : mVBar) : (vShown ? mVBar : mHBar);
    return StepBar(bar, wheel, wheel && wheel->direction == 0);
}

NVRESULT LScrollView::HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel)
{
    const bool vShown = IsShown(mVBar);
    const bool hShown = IsShown(mHBar);
    if (!vShown && !hShown)
        return 1;
    // Prefers the horizontal bar when it is shown; direction 2 adds, any other subtracts.
    return StepBar(hShown ? mHBar : mVBar, wheel, wheel && wheel->direction == 2);
}

// --- Layout changes ---------------------------------------------------------------------------

void LScrollView::AddChildToDirtyRegion(const ControlRCPtr& child)
{
    // Skipped while this view is itself updating bars, scrolling or changing the client area,
    // which would re-enter those updates; the base always runs.
    if (child && !mUpdatingScrollState && !mSettingScrollOffset && !mClientAreaChanging)
    {
        // The bars and the corner are docked on both axes; a change of theirs is a change of the
        // bar state, any other child's one of the content.
        if (IsDocked(*child, 0) && IsDocked(*child, 1))
            UpdateScrollState();
        else
            UpdateAutoClientExtent();
    }
    LControl::AddChildToDirtyRegion(child);
}

void LScrollView::OnChildRemoved(const ControlRCPtr& child, std::int32_t formerIndex)
{
    LControl::OnChildRemoved(child, formerIndex);
    // Only a view in a top root window recomputes its extent.
    if (GetTopRootWindowRef())
        UpdateAutoClientExtent();
}

void LScrollView::UpdateClientArea()
{
    // Cleared by CheckClientAreaChange, which must follow; child changes in between trigger no
    // updates.
    mClientAreaChanging = true;
    LControl::UpdateClientArea();
}

void LScrollView::CheckClientAreaChange()
{
    LControl::CheckClientAreaChange();
    mClientAreaChanging = false;
    // During re-creation, CreateFromDescriptor does these updates itself once the bars are set up.
    if (mRecreating && IsCreated())
        return;
    UpdateAutoClientExtent();
    UpdateScrollState();
}

// --- Building ---------------------------------------------------------------------------------

NVRESULT LScrollView::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    // Set for the whole call, so SetScrollBarShown rewrites placement records and
    // CheckClientAreaChange defers to this method.
    mRecreating = true;
    if (!IsCreated())
    {
        const NVRESULT result = LControl::CreateFromDescriptor(descriptor);
        mRecreating = false;
        return result;
    }
    // Applied again: the extent follows the children only once the bars are set up anew.
    const std::int32_t mode = mAutoClientExtent;
    // Mode 0 stops the extent following the children while the base rebuilds them; the mode is
    // restored below.
    mAutoClientExtent = 0;
    const NVRESULT result = LControl::CreateFromDescriptor(descriptor);
    // Applied again, the bars keep the subscriptions made at creation and only the thicknesses
    // are read anew: a corner whose record gives none leaves them as they were, which a skin
    // being edited may well do for a while.
    static_cast<void>(SubscribeScrollBars());
    mAutoClientExtent = mode;
    if (mode != 0)
        UpdateAutoClientExtent();
    UpdateScrollState();
    // Runs with mRecreating still set, so it only finishes the client-area change and clears its
    // flag.
    CheckClientAreaChange();
    mRecreating = false;
    return result;
}

NVRESULT LScrollView::ApplyCommonCreateParams()
{
    const NVRESULT result = LControl::ApplyCommonCreateParams();
    const RCPtr<LCreateParamTable> params =
        mDescriptor ? mDescriptor->GetCreateParams() : RCPtr<LCreateParamTable>();
    if (params)
    {
        const std::int32_t x = GetBoolParam(params, kAutoClientExtentX) ? 1 : 0;
        const std::int32_t y = GetBoolParam(params, kAutoClientExtentY) ? 1 : 0;
        // X alone gives 1, Y alone 2, both 3; margins from SetScrollParameters are reset to 0.
        // Without a parameter table the mode is kept.
        mAutoClientExtent = x + 2 * y;
        mAutoExtentMarginX = 0;
        mAutoExtentMarginY = 0;
        UpdateAutoClientExtent();
    }
    return result;
}

NVRESULT LScrollView::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    // A failed base Initialize leaves the view without handlers, bars or corner.
    if (result < 0)
        return result;
    mScrollViewHandlers = MakeRC<OwnHandlers>(this);
    mCorner = FindChildByName(L"corner");
    // The corner may be any control; a bar of another class is treated as missing.
    mHBar = RCPtr<LScrollbar>(dynamic_cast<LScrollbar*>(FindChildByName(L"hBar").Get()));
    mVBar = RCPtr<LScrollbar>(dynamic_cast<LScrollbar*>(FindChildByName(L"vBar").Get()));
    return SubscribeScrollBars();
}
} // namespace NV

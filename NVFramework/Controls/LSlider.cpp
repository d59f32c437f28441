/*
 * Implements the slider's behaviour. Initialize finds the two markers, builds a button thumb from
 * the start marker's descriptor and registers for the thumb's drag and move notifications;
 * OnCreated hides the markers and takes the hot spot. The value maps linearly onto the segment
 * between the markers' rounded positions (PlaceThumb), and a place maps back to a value by its
 * distance from the start (TrackFractionAt). A thumb drag sets mDragging, which freezes PlaceThumb
 * and makes SetValue only remember values until the drag ends. Holding the left button on the body
 * pages from OnIdle on a countdown, and arrow keys and the wheel step by one range unit.
 */
#include "Controls/LSlider.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LButton.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
// Key words of the unmodified arrow presses; the names must not be LControl's condition bits.
constexpr std::uint32_t kSliderFirstArrow = 0x25;
constexpr std::uint32_t kSliderLastArrow = 0x28;
// Each of these is compared whole with the key word, so a press with any modifier bit set matches
// none of them.
constexpr std::uint32_t kRightKeyWord = 0x20270000;
constexpr std::uint32_t kUpKeyWord = 0x20260000;
constexpr std::uint32_t kLeftKeyWord = 0x20250000;
constexpr std::uint32_t kDownKeyWord = 0x20280000;
// The first paging step waits this long after the press; the next ones follow at the interval.
constexpr double kPagingDelay = 0.3;
constexpr double kPagingInterval = 0.1;
// Differences of clock readings carry rounding: a countdown this close to 0 has run out.
constexpr double kClockTolerance = 1e-9;

bool IsArrowRelease(std::uint32_t word)
{
    // A release is an arrow word with neither the no-key bit nor the key-down bit, whatever its
    // modifiers.
    const std::uint32_t virtualKey = (word & KeyCode::kVirtualKeyBits) >> 16;
    return virtualKey >= kSliderFirstArrow && virtualKey <= kSliderLastArrow &&
           (word & (KeyCode::kNoKey | KeyCode::kKeyDown)) == 0;
}

// True only on the change where the bit goes from clear to set, so a repeat of a held condition
// does not count again.
bool Rose(const LConditionsParam& conditions, std::uint32_t bit)
{
    return (conditions.newConditions & bit) != 0 && (conditions.oldConditions & bit) == 0;
}

// True only on the change where the bit goes from set to clear.
bool Fell(const LConditionsParam& conditions, std::uint32_t bit)
{
    return (conditions.newConditions & bit) == 0 && (conditions.oldConditions & bit) != 0;
}

double Distance(double x, double y)
{
    return std::sqrt(x * x + y * y);
}
} // namespace

LSlider::LSlider(const ControlRCPtr& parent, const String& name) : LPanel(parent, name) {}

LSlider::~LSlider() = default;

NVRESULT LSlider::OnNotification(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LPanel>(mSliderHandlers, sender, notification);
}

NVRESULT LSlider::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    // Handlers registered on the departing distributor are dropped before the panel does its own
    // cleanup.
    EraseOwnHandlers(mSliderHandlers, distributor, id);
    return LPanel::OnDistributorGoingAway(distributor, id);
}

// --- Building ---------------------------------------------------------------------------------

RCPtr<LControlDescriptor> LSlider::MakeThumbDescriptor()
{
    // Without the start marker or its descriptor nothing can be derived; the empty pointer tells
    // callers to make no thumb.
    if (!mThumbStart || !mThumbStart->GetDescriptor())
        return RCPtr<LControlDescriptor>();
    LControlFactory* const factory = GetControlFactory();
    if (factory == nullptr)
        return RCPtr<LControlDescriptor>();
    // A marker without a layout gets a new default layout to adjust.
    RCPtr<LLayoutDescriptor> layout =
        mThumbStart->GetLayout() ? mThumbStart->GetLayout()->Copy() : MakeRC<LLayoutDescriptor>();
    // The thumb is placed by its absolute offsets alone, wherever the marker was anchored, and
    // stays out of the Tab order of the slider's parent.
    layout->dockedX = false;
    layout->dockedY = false;
    layout->tabStop = 0;
    layout->xAnchor = 0.0f;
    layout->yAnchor = 0.0f;
    layout->xPosition.relOffset = 0.0f;
    layout->yPosition.relOffset = 0.0f;
    // The descriptor is derived under the name "thumb", the name BindThumb and CreateInParent look
    // for.
    return factory->DeriveDescriptor(mThumbStart->GetDescriptor(), layout, String(L"thumb"));
}

void LSlider::BindThumb()
{
    // Called from every CheckClientAreaChange, so a thumb child created after Initialize is picked
    // up on the next layout pass.
    if (!mThumb)
        mThumb = DynamicCast<LButton>(FindChildByName(String(L"thumb")));
}

NVRESULT LSlider::Initialize()
{
    // A failing panel initialisation stops here, before any handler or thumb exists.
    if (LPanel::Initialize() < 0)
        return E_FAIL;
    // The handler object must exist before the thumb's notifications are registered below.
    mSliderHandlers = MakeRC<OwnHandlers>(this);
    // Either marker may be missing, which leaves the slider without a track.
    mThumbEnd = FindChildByName(String(L"thumbEnd"));
    mThumbStart = FindChildByName(String(L"thumbStart"));
    if (mThumbStart)
    {
        const RCPtr<LControlDescriptor> descriptor = MakeThumbDescriptor();
        LControlFactory* const factory = GetControlFactory();
        if (descriptor && factory != nullptr)
            mThumb = DynamicCast<LButton>(factory->CreateControl(descriptor, ControlRCPtr(this)));
        if (mThumb)
        {
            mThumb->SetVisible(true);
            const NotificationDistributorRCPtr thumb(static_cast<LNotificationDistributor*>(mThumb.Get()));
            // A failed registration fails the whole initialisation.
            if (mSliderHandlers->RegisterForNotification(&LSlider::OnThumbMouseMove, thumb, NID_MOUSE_MOVE) <
                0)
                return E_FAIL;
            if (mSliderHandlers->RegisterForNotification(&LSlider::OnThumbDrag, thumb,
                                                         NID_LEFT_DRAG_CONDITION_CHANGE) < 0)
                return E_FAIL;
            // The thumb looks pressed for the whole drag, even where the pointer leaves it.
            mThumb->mKeepPressedLook = true;
        }
    }
    // Binds and places the thumb now that it may exist.
    CheckClientAreaChange();
    SetRange(0.0, 127.0, 0);
    // A press on the body pages at once, without waiting for a move.
    SetDragThreshold(0);
    return S_OK;
}

NVRESULT LSlider::OnCreated()
{
    // The markers only give positions; they stay hidden, and their rects still serve GetMarkers.
    if (mThumbEnd)
        mThumbEnd->SetVisible(false);
    if (mThumbStart)
    {
        mThumbStart->SetVisible(false);
        const RectT<double> marker = mThumbStart->GetRect();
        // The hot spot defaults to the marker's centre, so a 20 x 10 marker gives (10, 5).
        // PageTowards subtracts it from the pointer, so paging aims the hot spot rather than the
        // thumb's corner at the pointer.
        mHotSpotX = RoundToInt32(marker.width * 0.5);
        mHotSpotY = RoundToInt32(marker.height * 0.5);
        // A marker anchored elsewhere than its top-left corner aims at its anchor point.
        if (const RCPtr<LLayoutDescriptor>& layout = mThumbStart->GetLayout())
        {
            PositionPlacement position;
            PlacementReference size;
            // Axis 0 is x and axis 1 is y, as in MoveThumbTo, and an anchor of 0 keeps the centre.
            // Example: an anchor of 0.25 on a width of 20 gives a hot spot x of 5.
            if (layout->GetPlacement(0, position, size) >= 0 && position.anchor != 0.0f)
                mHotSpotX = RoundToInt32(position.anchor * marker.width);
            if (layout->GetPlacement(1, position, size) >= 0 && position.anchor != 0.0f)
                mHotSpotY = RoundToInt32(position.anchor * marker.height);
        }
    }
    // Places the thumb again now that the markers are settled.
    CheckClientAreaChange();
    return S_OK;
}

NVRESULT LSlider::CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    // A child that comes with its own descriptor, or no child at all, takes the usual path; only a
    // child without a descriptor is handled here.
    if (descriptor || !child)
        return LControl::CreateInParent(child, descriptor);
    // Any other child without a descriptor is refused.
    if (child->GetName() != String(L"thumb"))
        return E_FAIL;
    // Without a start marker there is nothing to make the thumb from.
    const RCPtr<LControlDescriptor> made = MakeThumbDescriptor();
    if (!made)
        return E_FAIL;
    const NVRESULT result = LControl::CreateInParent(child, made);
    // Shown whatever the creation's result, as Initialize does for its own thumb.
    child->SetVisible(true);
    return result;
}

void LSlider::CheckClientAreaChange()
{
    // Runs after the base check, so every layout pass ends by binding any new thumb and moving it
    // to the value's place.
    LControl::CheckClientAreaChange();
    mClientAreaChanging = false;
    BindThumb();
    if (mThumb)
        PlaceThumb();
}

// --- Value and track ----------------------------------------------------------------------------

double LSlider::SetValue(double value)
{
    // During a drag the thumb follows the pointer, so an outside value is only kept for
    // OnThumbDrag to apply when the drag ends; the caller gets the unchanged current value.
    if (mDragging)
    {
        mPendingValue = value;
        return GetNormalizedValue();
    }
    return ApplyValue(value);
}

double LSlider::ApplyValue(double value)
{
    // The reference keeps the slider alive to the end of the call, even if a receiver of the value
    // change drops the last other reference.
    const ControlRCPtr hold(this);
    // The control's base SetValue is called, not the override, so the drag check is skipped.
    LControl::SetValue(value);
    PlaceThumb();
    return GetNormalizedValue();
}

double LSlider::GetNormalizedValue()
{
    // The stored value serves directly as the normalised value, which PlaceThumb uses as a
    // fraction of the track.
    return GetValue();
}

bool LSlider::GetMarkers(PointT<double>& start, PointT<double>& end) const
{
    if (!mThumbStart || !mThumbEnd)
        return false;
    // Only the rects' positions count, not their sizes.
    const RectT<double> s = mThumbStart->GetRect();
    const RectT<double> e = mThumbEnd->GetRect();
    start = {s.x, s.y};
    end = {e.x, e.y};
    return true;
}

PointT<std::int32_t> LSlider::GetThumbPosition() const
{
    if (!mThumb)
        return {0, 0};
    const RectT<double> rect = mThumb->GetRect();
    return {RoundToInt32(rect.x), RoundToInt32(rect.y)};
}

void LSlider::MoveThumbTo(const PointT<std::int32_t>& target)
{
    if (!mThumb)
        return;
    // x goes to axis 0 and y to axis 1.
    const std::int32_t coordinates[2] = {target.x, target.y};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        PositionPlacement position;
        PlacementReference size;
        if (mThumb->GetPlacement(axis, position, size) < 0)
            return;
        // Only the absolute offset is set; the rest of the placement is kept as read.
        position.absOffset = coordinates[axis];
        mThumb->SetPlacement(axis, position, size);
    }
}

void LSlider::PlaceThumb()
{
    PointT<double> start;
    PointT<double> end;
    // During a drag the thumb belongs to the pointer, so a value change does not move it.
    if (mDragging || !mThumb || !GetMarkers(start, end))
        return;
    // Without a track the value has no place: the thumb stays where it is.
    if (start.x == end.x && start.y == end.y)
        return;
    // The markers are rounded before interpolating, as in PageTowards, so the thumb lands on whole
    // pixels. Example: a start of (10, 50), an end of (110, 50) and a value of 0.25 give a target
    // of (35, 50).
    const double sx = std::round(start.x);
    const double sy = std::round(start.y);
    const double v = GetNormalizedValue();
    const PointT<std::int32_t> target{RoundToInt32(sx + (std::round(end.x) - sx) * v),
                                      RoundToInt32(sy + (std::round(end.y) - sy) * v)};
    // Only a move of the rounded place re-places the thumb, so that repeated settings and layout
    // passes cost nothing.
    if (!(target == GetThumbPosition()))
        MoveThumbTo(target);
}

double LSlider::TrackFractionAt(std::int32_t x, std::int32_t y)
{
    PointT<double> start;
    PointT<double> end;
    if (!GetMarkers(start, end))
        return GetNormalizedValue();
    // The fraction is the distance from the start over the track's length. Example: a start of (0,
    // 0), an end of (100, 0) and a point of (50, 0) give 0.5.
    const double length = Distance(end.x - start.x, end.y - start.y);
    // A track of zero length keeps the current value rather than divide by zero.
    if (length == 0.0)
        return GetNormalizedValue();
    return Distance(x - start.x, y - start.y) / length;
}

void LSlider::TakeValueFromThumb()
{
    PointT<double> start;
    PointT<double> end;
    // No thumb, a missing marker or a track of zero length leaves the value alone.
    if (!mThumb || !GetMarkers(start, end) || (start.x == end.x && start.y == end.y))
        return;
    const PointT<std::int32_t> position = GetThumbPosition();
    // The thumb's position is measured against the start marker's position, the same reference
    // PlaceThumb uses.
    ApplyValue(TrackFractionAt(position.x, position.y));
}

PointT<std::int32_t> LSlider::ThumbPositionForPoint(std::int32_t x, std::int32_t y)
{
    PointT<double> start;
    PointT<double> end;
    if (!mThumb || !GetMarkers(start, end))
        return GetThumbPosition();
    // The grab offset taken at the drag's start keeps the pressed point of the thumb under the
    // pointer. Example: a press 4 px right of the thumb's left edge and a pointer at x 104 give a
    // px of 100.
    const std::int32_t px = x - mGrabX;
    const std::int32_t py = y - mGrabY;
    const RectT<double> thumb = mThumb->GetRect();
    PointT<std::int32_t> result;
    // A vertical track keeps the thumb's x and follows only the pointer's y; a horizontal track
    // does the reverse.
    if (end.x == start.x)
    {
        result = {TruncToInt32(thumb.x), py};
    }
    else if (end.y == start.y)
    {
        result = {px, TruncToInt32(thumb.y)};
    }
    else
    {
        // The foot of the perpendicular from the pointer to the track line, in single precision.
        const float sx = static_cast<float>(start.x);
        const float sy = static_cast<float>(start.y);
        // m is the track's slope and c its y at x 0; k is the slope of the perpendicular, and fx
        // is where the two lines meet. Example: a track from (0, 0) to (100, 100) gives m 1, k -1
        // and c 0, and a pointer at (60, 40) gives (50, 50).
        const float m = (static_cast<float>(end.y) - sy) / (static_cast<float>(end.x) - sx);
        const float k = -(1.0f / m);
        const float c = sy - sx * m;
        const float fx = (static_cast<float>(py) - static_cast<float>(px) * k - c) / (m - k);
        const std::int32_t rx = RoundToInt32(fx);
        // y is taken from the rounded x on the track line, so the result stays on the line.
        const std::int32_t ry = RoundToInt32(static_cast<float>(rx) * m + c);
        result = {rx, ry};
    }
    // Clamping to the box the markers span stops the thumb past either end. Example: on the track
    // above, a pointer at (150, 150) has its foot at (150, 150), which is clamped to (100, 100).
    const double left = std::min(start.x, end.x);
    const double right = std::max(start.x, end.x);
    const double top = std::min(start.y, end.y);
    const double bottom = std::max(start.y, end.y);
    result.x = static_cast<std::int32_t>(std::clamp<double>(result.x, left, right));
    result.y = static_cast<std::int32_t>(std::clamp<double>(result.y, top, bottom));
    return result;
}

// --- Thumb drag -------------------------------------------------------------------------------

NVRESULT LSlider::OnThumbDrag(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    const RCPtr<LConditionsParam> conditions = n ? DynamicCast<LConditionsParam>(n->GetPayload()) : nullptr;
    if (!conditions || !mThumb)
        return 1;
    const ControlRCPtr hold(this);
    // Only the start and end of a left drag on the thumb matter; other condition changes do
    // nothing here.
    if (Rose(*conditions, kLeftDragging))
    {
        mDragging = true;
        const RectT<double> thumb = mThumb->GetRect();
        // The press point's offset inside the thumb, kept for ThumbPositionForPoint. Example: a
        // press at x 104 on a thumb at x 100 gives an mGrabX of 4.
        mGrabX = RoundToInt32(conditions->pressX - thumb.x);
        mGrabY = RoundToInt32(conditions->pressY - thumb.y);
        // -1 marks that no value is pending; a value set during the drag replaces it.
        mPendingValue = -1.0;
        PostNotificationNamed(NID_VALUE_CHANGE_CAPTURE, MakeRC<LHolder<bool>>(true));
    }
    else if (Fell(*conditions, kLeftDragging))
    {
        // mDragging is cleared first, so that ApplyValue's PlaceThumb moves the thumb again.
        mDragging = false;
        // A remembered value outside 0 .. 1, or the -1 of none, is dropped.
        if (mApplyPendingAtDragEnd && mPendingValue >= 0.0 && mPendingValue <= 1.0)
            ApplyValue(mPendingValue);
        mPendingValue = -1.0;
        PostNotificationNamed(NID_VALUE_CHANGE_CAPTURE, MakeRC<LHolder<bool>>(false));
        if (mNotifyValueAtDragEnd)
        {
            const double value = GetNormalizedValue();
            // The report carries both the normalised value and NormalizedToValue's form of it.
            PostNotificationNamed(NID_VALUE_CHANGE, LValueParam::Create(value, NormalizedToValue(value)));
        }
    }
    return 1;
}

NVRESULT LSlider::OnThumbMouseMove(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    // Moves count only while the thumb is being dragged.
    if (!mDragging || !mThumb)
        return 0;
    const RCPtr<LPointWithModifiersParam> point =
        n ? DynamicCast<LPointWithModifiersParam>(n->GetPayload()) : nullptr;
    if (!point)
        return 0;
    const ControlRCPtr hold(this);
    // Into the slider's coordinates, in place: later receivers of the move see it so.
    const RectT<double> thumb = mThumb->GetRect();
    const PointT<double> scroll = GetContentOrigin();
    const PointT<double> client = GetClientOffset();
    // The move arrives relative to the thumb. Adding the thumb's position, less the content origin
    // and plus the client offset, gives slider coordinates. Example: with no scroll and no offset,
    // a thumb at x 100 turns a pointer x of 4 into 104.
    point->x += RoundToInt32(thumb.x - scroll.x + client.x);
    point->y += RoundToInt32(thumb.y - scroll.y + client.y);
    const PointT<std::int32_t> target = ThumbPositionForPoint(point->x, point->y);
    // The value is taken only when the thumb lands on a different place.
    if (!(target == GetThumbPosition()))
    {
        MoveThumbTo(target);
        // During the drag PlaceThumb does nothing, so the value changes here without snapping the
        // thumb to the value's rounded place.
        TakeValueFromThumb();
    }
    return 0;
}

// --- Paging -----------------------------------------------------------------------------------

void LSlider::PageTowards(const PointT<std::int32_t>& point)
{
    PointT<double> start;
    PointT<double> end;
    if (!mThumb || !GetMarkers(start, end) || (start.x == end.x && start.y == end.y))
        return;
    // The pointer less the hot spot is the place the thumb's corner would take.
    const double ax = point.x - mHotSpotX;
    const double ay = point.y - mHotSpotY;
    const PointT<std::int32_t> thumb = GetThumbPosition();
    const double sx = std::round(start.x);
    const double sy = std::round(start.y);
    // Comparing distances from the rounded start tells which side of the thumb the pointer is on:
    // a pointer nearer the start pages down.
    const double toThumb = Distance(thumb.x - sx, thumb.y - sy);
    const double toPointer = Distance(ax - sx, ay - sy);
    const double fraction = TrackFractionAt(static_cast<std::int32_t>(ax), static_cast<std::int32_t>(ay));
    const double value = GetNormalizedValue();
    // The step is at most mPageStep and stops at the pointer's fraction. Example: a value of 0.5,
    // a page of 0.1 and a pointer beyond the thumb at fraction 0.55 give min(0.55, 0.6) = 0.55.
    ApplyValue(toThumb > toPointer ? std::max(fraction, value - mPageStep)
                                   : std::min(fraction, value + mPageStep));
}

PointT<std::int32_t> LSlider::PointerInSlider() const
{
    // Without a root window the pointer counts as (0, 0) in the root.
    const RCPtr<IRootWindow> window = GetTopRootWindowRef();
    const PointT<std::int32_t> pointer = window ? window->GetMousePosition() : PointT<std::int32_t>{0, 0};
    const PointT<double> origin = GetOriginInRoot();
    // Subtracting the slider's origin in the root turns the window's pointer into slider
    // coordinates.
    return {pointer.x - RoundToInt32(origin.x), pointer.y - RoundToInt32(origin.y)};
}

void LSlider::OnIdle()
{
    // An early return leaves mPagingClock untouched, so when the pointer comes back the whole time
    // away counts against the countdown at once.
    const bool hovering = (GetConditionFlags() & kHot) != 0;
    if (!mPaging || !hovering || !IsEnabledInHierarchy(true))
        return;
    const ControlRCPtr hold(this);
    const double now = GetApplicationTime();
    // The time since the last idle call is taken off the countdown. Example: with 0.3 s left and
    // calls 0.16 s apart, the second call reaches about -0.02 and pages.
    mPagingCountdown -= now - mPagingClock;
    mPagingClock = now;
    if (mPagingCountdown > kClockTolerance)
        return;
    // After the first page the countdown restarts at the interval, not at the delay.
    mPagingCountdown = kPagingInterval;
    PageTowards(PointerInSlider());
}

void LSlider::LeftClicked(const RCPtr<LMouseButtonParam>& button)
{
    // A click without parameters pages nowhere.
    if (button)
        PageTowards({button->x, button->y});
}

// --- Conditions -------------------------------------------------------------------------------

void LSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // The panel sees the conditions first.
    LPanel::OnConditionsChanged(conditions);
    if (!conditions)
        return;
    const ControlRCPtr hold(this);
    // A left drag on the body starts paging only when the slider is enabled: idle calls are
    // requested, and the first page waits kPagingDelay.
    if (Rose(*conditions, kLeftDragging))
    {
        if (IsEnabledInHierarchy(true))
        {
            mPaging = true;
            RequestIdle();
            mPagingClock = GetApplicationTime();
            mPagingCountdown = kPagingDelay;
        }
        // The start or end of a drag returns before the focus checks below.
        return;
    }
    if (Fell(*conditions, kLeftDragging))
    {
        // ReleaseIdle only pairs with the RequestIdle made when paging started, so a drag that
        // began while disabled releases nothing.
        if (mPaging)
        {
            mPaging = false;
            ReleaseIdle();
        }
        return;
    }
    constexpr std::uint32_t kFocusInside = kHasFocus | kContainsFocus;
    const bool focusBefore = (conditions->oldConditions & kFocusInside) != 0;
    const bool focusNow = (conditions->newConditions & kFocusInside) != 0;
    if (focusNow && !focusBefore)
    {
        // Look 1 shows while the focus is in the slider, look 0 when the slider is enabled without
        // the focus, and look 2 when it is disabled.
        SelectLook(1);
    }
    else if (focusBefore && !focusNow)
    {
        // Losing the focus while an arrow is held ends the key report, as the key's release would.
        if (mKeyStepActive)
        {
            mKeyStepActive = false;
            PostNotificationNamed(NID_VALUE_CHANGE_KEY_UP);
        }
        SelectLook(IsEnabledInHierarchy(true) ? 0 : 2);
    }
    else if (((conditions->oldConditions ^ conditions->newConditions) & kEnabled) != 0)
    {
        if (IsEnabledInHierarchy(true))
            SelectLook(HasOrContainsFocus() ? 1 : 0);
        else
            SelectLook(2);
    }
}

// --- Keys and wheel ---------------------------------------------------------------------------

void LSlider::StepValue(double delta)
{
    // The step is in range units: the normalised value is mapped into the range, delta is added,
    // and the sum is set back. Example: in the default range 0 .. 127, a value at 64 goes to 65.
    SetValueAndRead(NormalizedToValue(GetNormalizedValue()) + delta);
}

NVRESULT LSlider::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const std::uint32_t word = key->GetKeyWord();
    const ControlRCPtr hold(this);
    // Arrow releases are checked before presses and end the key step whatever their modifiers.
    if (IsArrowRelease(word))
    {
        mKeyStepActive = false;
        PostNotificationNamed(NID_VALUE_CHANGE_KEY_UP, key);
        return S_OK;
    }
    // Right and up raise the value; left and down lower it.
    const bool up = word == kRightKeyWord || word == kUpKeyWord;
    const bool down = word == kLeftKeyWord || word == kDownKeyWord;
    if (!up && !down)
        return LPanel::BubbleKey(key);
    // Key-down is reported only for the first of repeated presses, until a release or a loss of
    // focus clears the flag.
    if (!mKeyStepActive)
    {
        mKeyStepActive = true;
        PostNotificationNamed(NID_VALUE_CHANGE_KEY_DOWN, key);
    }
    StepValue(up ? 1.0 : -1.0);
    return S_OK;
}

NVRESULT LSlider::HandleMouseWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    // Direction 1 steps up; any other direction, or a wheel without parameters, steps down.
    StepValue(wheel && wheel->direction == 1 ? 1.0 : -1.0);
    return S_OK;
}

NVRESULT LSlider::HandleMouseWheelOther(const RCPtr<LMouseWheelParam>& wheel)
{
    // This wheel steps up only for direction 3; any other direction, or no parameters, steps down.
    StepValue(wheel && wheel->direction == 3 ? 1.0 : -1.0);
    return S_OK;
}
} // namespace NV

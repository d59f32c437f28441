/*
 * Implements the scroll bar: a value in [0, 1] that places a thumb along a track measured inside
 * the channel, and the thumb, channel, step buttons and parent keys that change it. Initialize
 * finds the parts by name and subscribes the bar's own handlers to them. OnCreated and
 * CheckClientAreaChange measure the track, and UpdateThumbSize then UpdateThumbPosition turn
 * track, fraction and value into the thumb's length and offset. Changes go through SetValue,
 * except during a thumb drag, where the thumb's position writes the value directly and SetValue
 * only remembers its argument until the drop. Channel paging runs once on press and then repeats
 * from OnIdle, using a countdown shared with the press and hover handlers.
 */
#include "Controls/LScrollbar.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "ControlBase/LSiblingKeyParam.h"
#include "Controls/LButton.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/RectRegion.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
// Condition bits of the parts.
constexpr std::uint32_t kMouseOverBit = 0x4;
constexpr std::uint32_t kCaptureBit = 0x8;
constexpr std::uint32_t kScrollLeftPressedBit = 0x10;
constexpr std::uint32_t kLeftDragBit = 0x80;
constexpr std::uint32_t kHotBit = 0x1000;

// True only on the transition: the bit is set in the new conditions and was clear in the old ones.
bool ConditionJustSet(const LConditionsParam& param, std::uint32_t bit)
{
    return (param.newConditions & bit) != 0 && (param.oldConditions & bit) == 0;
}

bool ConditionJustCleared(const LConditionsParam& param, std::uint32_t bit)
{
    return (param.newConditions & bit) == 0 && (param.oldConditions & bit) != 0;
}

// Half away from zero.
double Round(double value)
{
    return std::round(value);
}

struct KeyRow
{
    // Compared with the key word of the parent's sibling-key notification; the first row with an
    // equal word decides.
    std::uint32_t word;
    std::int32_t mask;
    // 1 vertical bars only, 0 horizontal only, -1 both.
    std::int32_t vertical;
    // The value's change in steps (+-1), pages (+-2), or to the start (-3) or end (3).
    std::int32_t action;
};

// Rows of action ±1 and ±2 apply to one orientation; the two rows of action ±3 have -1 and apply
// to both.
constexpr KeyRow kKeyRows[] = {
    {0x20260000, 0x1, 1, -1},   {0x20280000, 0x2, 1, 1},   {0x20250000, 0x4, 0, -1},
    {0x20270000, 0x8, 0, 1},    {0x20210000, 0x10, 1, -2}, {0x20220000, 0x20, 1, 2},
    {0x20240000, 0x40, -1, -3}, {0x20230000, 0x80, -1, 3},
};

// An empty pointer when the control is of another class, which is how a part of the wrong class
// counts as missing.
template <class T>
RCPtr<T> As(const ControlRCPtr& control)
{
    return RCPtr<T>(dynamic_cast<T*>(control.Get()));
}
} // namespace

// Calls the base range directly, so no user-value conversion or thumb update runs while the parts
// do not exist yet.
LScrollbar::LScrollbar(const ControlRCPtr& parent, const String& name) : LControl(parent, name)
{
    LControl::SetRange(0.0, 100.0, 0);
}

NVRESULT LScrollbar::OnNotification(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mOwnHandlers, sender, notification);
}

NVRESULT LScrollbar::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id)
{
    EraseOwnHandlers(mOwnHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

double LScrollbar::ToUserValue(double normalized) const
{
    if (mScaleType == 1 && mRangeMin > 0.0 && mRangeMax > 0.0)
        return mRangeMin * std::pow(mRangeMax / mRangeMin, normalized);
    return mRangeMin + (mRangeMax - mRangeMin) * normalized;
}

// Inverse of ToUserValue after clamping into the range, either bound order. Example: exponential
// 1..100, user 10 gives log 10 / log 100 = 0.5.
double LScrollbar::ToNormalized(double user) const
{
    if (mRangeMax == mRangeMin)
        return 0.0;
    const double low = std::min(mRangeMin, mRangeMax);
    const double high = std::max(mRangeMin, mRangeMax);
    const double x = std::clamp(user, low, high);
    if (mScaleType == 1 && mRangeMin > 0.0 && mRangeMax > 0.0)
        return std::log(x / mRangeMin) / std::log(mRangeMax / mRangeMin);
    return (x - mRangeMin) / (mRangeMax - mRangeMin);
}

// During a drag the raw, unclamped value goes to mPendingValue and the current value is returned
// unchanged.
double LScrollbar::SetValue(double value)
{
    if (mDragging)
    {
        mPendingValue = value;
        return mValue;
    }
    return SetValueImmediate(value);
}

double LScrollbar::SetValueImmediate(double value)
{
    // Holds a counted reference so the bar stays alive through the base call and the thumb update.
    const ControlRCPtr hold(this);
    LControl::SetValue(std::clamp(value, 0.0, 1.0));
    UpdateThumbPosition();
    return mValue;
}

NVRESULT LScrollbar::SetRange(double minimum, double maximum, std::int32_t scaleType)
{
    const ControlRCPtr hold(this);
    // Read before the range changes, so the same user value can be found in the new range.
    const double user = ToUserValue(mValue);
    NVRESULT result = S_OK;
    if (scaleType == 0 || (scaleType == 1 && minimum > 0.0 && maximum > 0.0))
        LControl::SetRange(minimum, maximum, scaleType);
    else
        result = E_INVALIDARG;
    // Example: linear 0..100 at 0.5 is user 50; a new range 0..200 puts the value at 0.25. A
    // rejected range keeps the old one, so the value stays put.
    SetValue(ToNormalized(user));
    UpdateThumbPosition();
    return result;
}

// The track is measured in the channel's content coordinates: it starts at 0 and ends at the
// content length on the bar's axis.
void LScrollbar::CheckClientAreaChange()
{
    LControl::CheckClientAreaChange();
    if (!mThumb || !mChannel)
        return;
    const RectT<double> part = mChannel->GetLookRect(-1);
    const RectT<double> channel = mChannel->GetRect();
    mTrackStart = 0.0;
    if (mVertical)
    {
        // The channel's content origin in the bar's coordinates, which the thumb drag subtracts
        // from the pointer.
        mTrackOrigin = part.y + channel.y;
        mTrackEnd = part.height;
    }
    else
    {
        mTrackOrigin = part.x + channel.x;
        mTrackEnd = part.width;
    }
    UpdateThumbSize();
}

double LScrollbar::ThumbCoordinate() const
{
    const RectT<double> rect = mThumb->GetRect();
    return mVertical ? rect.y : rect.x;
}

// Moves the thumb by rewriting the absolute offset of its placement on the bar's axis; if the
// placement cannot be read, the thumb stays where it is.
void LScrollbar::SetThumbOffset(double offset)
{
    PositionPlacement position;
    PlacementReference size;
    const std::int32_t axis = mVertical ? 1 : 0;
    if (mThumb->GetPlacement(axis, position, size) < 0)
        return;
    position.absOffset = offset;
    mThumb->SetPlacement(axis, position, size);
}

void LScrollbar::UpdateThumbSize()
{
    if (!mThumb)
        return;
    // Example: track 0..200 with fraction 0.1 wants 20 pixels; with fraction 0.03 it wants 6,
    // raised to a minimum length of 10. The length is rounded half up.
    const double wanted = std::max(mMinThumbLength, (mTrackEnd - mTrackStart) * mThumbFraction);
    mThumbLength = std::trunc(wanted + 0.5);
    PositionPlacement position;
    PlacementReference size;
    const std::int32_t axis = mVertical ? 1 : 0;
    if (mThumb->GetPlacement(axis, position, size) >= 0)
    {
        size.absOffset = mThumbLength;
        mThumb->SetPlacement(axis, position, size);
    }
    UpdateThumbPosition();
}

void LScrollbar::UpdateThumbPosition()
{
    if (mDragging || !mThumb)
        return;
    // Example: track 0..200, thumb 20, value 0.5 gives offset 180 * 0.5 = 90. The placement is
    // rewritten only when the offset differs.
    const double p = Round((mTrackEnd - mTrackStart - mThumbLength) * mValue + mTrackStart);
    if (p != ThumbCoordinate())
        SetThumbOffset(p);
}

std::int32_t LScrollbar::HitTestChannel(const PointT<double>& point) const
{
    if (!mThumb)
        return 0;
    const double a = Along(point);
    const double t = ThumbCoordinate();
    const RectT<double> thumb = mThumb->GetRect();
    const double l = mVertical ? thumb.height : thumb.width;
    // A point exactly at the thumb's start counts as before it; one at its end counts as after it.
    if (mTrackStart <= a && a <= t)
        return 1;
    if (t + l <= a && a <= mTrackEnd)
        return 2;
    return 0;
}

PointT<double> LScrollbar::ChannelToContent(const PointT<double>& point) const
{
    // Removes the channel's rounded look inset, so track coordinates start at the content edge.
    const RectT<double> part = mChannel->GetLookRect(-1);
    return {point.x - Round(part.x), point.y - Round(part.y)};
}

bool LScrollbar::IsPointerOnPageSide()
{
    if (!mChannel || mPageSide == 0)
        return false;
    const RCPtr<LConditionsParam>& conditions = mChannel->GetConditionsParam();
    if (!conditions || (conditions->newConditions & kMouseOverBit) == 0)
        return false;
    const RCPtr<IRootWindow> root = GetTopRootWindowRef();
    if (!root)
        return false;
    const PointT<std::int32_t> pointer = root->GetMousePosition();
    const PointT<double> origin = mChannel->GetOriginInRoot();
    // The pointer in the channel's own coordinates, converted from root coordinates using the
    // channel's rounded origin.
    const PointT<double> local{pointer.x - Round(origin.x), pointer.y - Round(origin.y)};
    return HitTestChannel(ChannelToContent(local)) == mPageSide;
}

void LScrollbar::UpdatePageHighlight()
{
    if (!mChannel || !mThumb || !IsPointerOnPageSide())
    {
        ClearPageHighlight();
        return;
    }
    const RectT<double> part = mChannel->GetLookRect(-1);
    const RectT<double> channel = mChannel->GetRect();
    const RectT<double> thumb = mThumb->GetRect();
    // The highlight is built in the channel's own coordinates, so the inset is added back to the
    // thumb's content offset.
    const double inset = mVertical ? part.y : part.x;
    const double cross = mVertical ? channel.width : channel.height;
    const double length = mVertical ? channel.height : channel.width;
    double from = 0.0;
    double to = 0.0;
    // Side 1 covers from the channel start up to the thumb's near edge; side 2 covers from its far
    // edge to the channel end, across the full cross size.
    if (mPageSide == 1)
        to = inset + ThumbCoordinate();
    else
    {
        from = inset + ThumbCoordinate() + (mVertical ? thumb.height : thumb.width);
        to = length;
    }
    // Rounds half up, unlike Round: -2.5 becomes -2 here but -3 there.
    const auto half = [](double v)
    {
        return static_cast<std::int32_t>(std::floor(v + 0.5));
    };
    RectRegion region;
    if (mVertical)
        region.AddRect(0, half(from), half(cross), half(to));
    else
        region.AddRect(half(from), 0, half(to), half(cross));
    // Look 1 gets its region set to the paged area, and look 0 is given the region that excludes
    // it.
    mChannel->SetLookWeight(1, 1.0f, false);
    mChannel->ClearLookRegion(1);
    mChannel->SetLookRegion(1, region);
    mChannel->SetLookRegionExcluding(0, 1);
}

void LScrollbar::ClearPageHighlight()
{
    if (!mChannel)
        return;
    mChannel->ClearLookRegions();
    mChannel->SetLookWeight(0, 1.0f, true);
}

// One repeated page in the direction fixed at the press; SetValue clamps at the ends.
void LScrollbar::PageStep()
{
    SetValue(mPageSide == 1 ? mValue - mPageSize : mValue + mPageSize);
    UpdatePageHighlight();
}

NVRESULT LScrollbar::OnChannelPress(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    const auto* param = n ? dynamic_cast<const LConditionsParam*>(n->GetPayload().Get()) : nullptr;
    if (param == nullptr || !mChannel)
        return 1;
    // A new press picks the side from the press point and pages once at once; a press on the thumb
    // or outside the track gives side 0 and starts nothing.
    if (ConditionJustSet(*param, kScrollLeftPressedBit))
    {
        const RectT<double> channel = mChannel->GetRect();
        // The press point, rounded, becomes relative to the channel by removing the channel's
        // position.
        const PointT<double> local{Round(param->pressX) - channel.x, Round(param->pressY) - channel.y};
        mPageSide = HitTestChannel(ChannelToContent(local));
        if (mPageSide != 0)
        {
            SetValue(mPageSide == 1 ? mValue - mPageSize : mValue + mPageSize);
            UpdatePageHighlight();
            mLastPageTime = GetApplicationTime();
            // The first repeat waits the longer delay; the rest use mPageRepeatInterval.
            mPageCountdown = mPageRepeatDelay;
            RequestIdle();
        }
    }
    else if (ConditionJustCleared(*param, kCaptureBit) && mPageSide != 0)
    {
        mPageSide = 0;
        ClearPageHighlight();
        ReleaseIdle();
    }
    if (mPageSide != 0)
        UpdatePageHighlight();
    return 1;
}

NVRESULT LScrollbar::OnChannelHover(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    const auto* param = n ? dynamic_cast<const LConditionsParam*>(n->GetPayload().Get()) : nullptr;
    // Time spent outside the channel does not count towards the next page.
    if (param != nullptr && ConditionJustSet(*param, kHotBit))
        mLastPageTime = GetApplicationTime();
    if (mPageSide != 0)
        UpdatePageHighlight();
    return 1;
}

void LScrollbar::OnIdle()
{
    LControl::OnIdle();
    if (mPageSide == 0 || !IsPointerOnPageSide())
        return;
    const double now = GetApplicationTime();
    // Example: delay 0.4 and interval 0.2 give a second page 0.4 s after the press, then one every
    // 0.2 s while the pointer stays on the side.
    mPageCountdown -= now - mLastPageTime;
    mLastPageTime = now;
    if (mPageCountdown <= 0.0)
    {
        mPageCountdown = mPageRepeatInterval;
        PageStep();
    }
}

NVRESULT LScrollbar::OnThumbDragChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    const auto* param = n ? dynamic_cast<const LConditionsParam*>(n->GetPayload().Get()) : nullptr;
    if (param == nullptr || !mThumb)
        return 1;
    if (ConditionJustSet(*param, kLeftDragBit))
    {
        mDragging = true;
        const RectT<double> thumb = mThumb->GetRect();
        // The grab point inside the thumb, kept so the thumb does not jump to the pointer during
        // the drag.
        mGrabOffsetX = static_cast<std::int32_t>(Round(param->pressX - thumb.x));
        mGrabOffsetY = static_cast<std::int32_t>(Round(param->pressY - thumb.y));
        // -1 marks "nothing pending", since any valid value lies in [0, 1].
        mPendingValue = -1.0;
    }
    else if (ConditionJustCleared(*param, kLeftDragBit))
    {
        mDragging = false;
        // A pending value outside [0, 1], such as a page past an end, is dropped at the drop
        // rather than clamped.
        if (mApplyPendingOnDrop && mPendingValue >= 0.0 && mPendingValue <= 1.0)
            SetValueImmediate(mPendingValue);
        mPendingValue = -1.0;
    }
    return 1;
}

NVRESULT LScrollbar::OnThumbMouseMove(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& n)
{
    const auto* point = n ? dynamic_cast<const LPointWithModifiersParam*>(n->GetPayload().Get()) : nullptr;
    // Moves from the thumb itself only while a drag is running; every other case answers 0 without
    // action.
    if (point == nullptr || !mDragging || !mThumb || !mChannel ||
        sender.Get() != static_cast<LNotificationDistributor*>(mThumb.Get()))
        return 0;
    // From the thumb's coordinates to the bar's, one parent at a time.
    PointT<double> p{static_cast<double>(point->x), static_cast<double>(point->y)};
    // First the thumb within the channel, then the channel within the bar: add each one's
    // position, less its parent's scroll, plus its parent's inset.
    for (LControl* control : {mThumb.Get(), mChannel.Get()})
    {
        const LControl* parent = control->GetParent().Get();
        const RectT<double> rect = control->GetRect();
        const PointT<double> scroll = parent->GetContentOrigin();
        const RectT<double> inset = parent->GetLookRect(-1);
        p.x += Round(rect.x - scroll.x + inset.x);
        p.y += Round(rect.y - scroll.y + inset.y);
    }
    const RectT<double> own = GetLookRect(-1);
    const double grab = mVertical ? mGrabOffsetY : mGrabOffsetX;
    const double ownInset = mVertical ? own.y : own.x;
    double position = Along(p) - Round(mTrackOrigin) - grab - ownInset;
    const double limit = mTrackEnd - mThumbLength;
    // Kept between the track start and the last offset at which the whole thumb still fits.
    position = std::max(mTrackStart, std::min(position, limit));
    if (position == ThumbCoordinate())
        return 0;
    SetThumbOffset(position);
    // A track no longer than the thumb leaves no room to move: the value is the start.
    const double room = mTrackEnd - mTrackStart - mThumbLength;
    const double v = room > 0.0 ? std::clamp((ThumbCoordinate() - mTrackStart) / room, 0.0, 1.0) : 0.0;
    // The base setter is used because the bar's own SetValue would only remember the value while
    // dragging. Example: track 0..200, thumb 20, offset 90 gives 90 / 180 = 0.5.
    LControl::SetValue(v);
    UpdateThumbPosition();
    return 0;
}

NVRESULT LScrollbar::OnStepAutoRepeat(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr&)
{
    const auto* control = dynamic_cast<const LControl*>(sender.Get());
    if (control == nullptr)
        return 1;
    // The sender's name picks the direction; SetValue clamps, so 0.99 + 0.02 stops at 1.
    if (control->GetName() == L"dec")
        SetValue(mValue - mStepSize);
    else if (control->GetName() == L"inc")
        SetValue(mValue + mStepSize);
    return 1;
}

NVRESULT LScrollbar::OnSiblingKey(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
{
    auto* param =
        n ? dynamic_cast<LSiblingKeyParam*>(const_cast<LRefCountedObject*>(n->GetPayload().Get())) : nullptr;
    // A hidden bar leaves every key alone.
    if (param == nullptr || !IsVisible(true))
        return 0;
    for (const KeyRow& row : kKeyRows)
    {
        if (param->keyCode.keyWord != row.word)
            continue;
        // A key meant for the other orientation ends the search unhandled, so the parent's other
        // bar can take it.
        if (row.vertical >= 0 && row.vertical != mVertical)
            return 0;
        switch (row.action)
        {
        case -3:
            SetValue(0.0);
            break;
        case 3:
            SetValue(1.0);
            break;
        case -2:
            SetValue(mValue - mPageSize);
            break;
        case 2:
            SetValue(mValue + mPageSize);
            break;
        default:
            SetValue(mValue + row.action * mStepSize);
            break;
        }
        // Writes 0 into the key parameter's result once the value has been changed.
        param->result = 0;
        return 0;
    }
    return 0;
}

NVRESULT LScrollbar::Initialize()
{
    if (LControl::Initialize() < 0)
        return E_FAIL;
    mOwnHandlers = MakeRC<OwnHandlers>(this);
    mChannel = FindChildByName(L"channel");
    if (mChannel)
    {
        if (mOwnHandlers->RegisterForNotification(&LScrollbar::OnChannelPress, mChannel,
                                                  NID_LEFT_DRAG_CONDITION_CHANGE) < 0)
            return E_FAIL;
        if (mOwnHandlers->RegisterForNotification(&LScrollbar::OnChannelHover, mChannel,
                                                  NID_HOVER_CONDITION_CHANGE) < 0)
            return E_FAIL;
        // The thumb is searched for only inside the channel, so without a channel there is no
        // thumb and no dragging.
        const RCPtr<LButton> thumb = As<LButton>(mChannel->FindChildByName(L"thumb"));
        mThumb = thumb;
        if (thumb)
        {
            if (mOwnHandlers->RegisterForNotification(&LScrollbar::OnThumbMouseMove, mThumb, NID_MOUSE_MOVE) <
                0)
                return E_FAIL;
            if (mOwnHandlers->RegisterForNotification(&LScrollbar::OnThumbDragChange, mThumb,
                                                      NID_LEFT_DRAG_CONDITION_CHANGE) < 0)
                return E_FAIL;
            // The thumb looks pressed for the whole drag, also while the pointer is off it.
            thumb->mKeepPressedLook = true;
        }
    }
    const RCPtr<LButton> dec = As<LButton>(FindChildByName(L"dec"));
    const RCPtr<LButton> inc = As<LButton>(FindChildByName(L"inc"));
    for (const RCPtr<LButton>& button : {dec, inc})
    {
        if (!button)
            continue;
        if (mOwnHandlers->RegisterForNotification(&LScrollbar::OnStepAutoRepeat, ControlRCPtr(button),
                                                  NID_BUTTON_AUTOREPEAT) < 0)
            return E_FAIL;
        // The buttons repeat while held; each repeat reaches OnStepAutoRepeat.
        button->mAutoRepeat = true;
    }
    if (dec && inc)
    {
        // Horizontal only when "inc" lies further right of "dec" than below it.
        const RectT<double> a = dec->GetRect();
        const RectT<double> b = inc->GetRect();
        // Example: "dec" at (0, 0) and "inc" at (0, 100) give 0 <= 100, so vertical. Without both
        // buttons the default of vertical stays.
        mVertical = (b.x - a.x) <= (b.y - a.y) ? 1 : 0;
    }
    CheckClientAreaChange();
    // mKeyMask is 0 only before the first Initialize, so the key handlers are subscribed once even
    // if Initialize runs again.
    if (mKeyMask == 0)
    {
        if (GetParent())
            if (mOwnHandlers->RegisterForNotification(&LScrollbar::OnSiblingKey, GetParent(),
                                                      NID_SIBLING_KEY) < 0)
                return E_FAIL;
        // Also adds the key handler under a null sender, next to the subscription to the parent.
        mOwnHandlers->Add(nullptr, InternString(NID_SIBLING_KEY), &LScrollbar::OnSiblingKey);
    }
    mKeyMask = 0xFF;
    return S_OK;
}

NVRESULT LScrollbar::OnCreated()
{
    // Neither the bar nor any part takes focus; keys come through the parent instead.
    SetNotFocusable(true);
    for (const ControlRCPtr& part : {FindChildByName(L"dec"), FindChildByName(L"inc"), mChannel, mThumb})
        if (part)
            part->SetNotFocusable(true);
    if (mThumb)
    {
        const RectT<double> thumb = mThumb->GetRect();
        // The thumb's size across the track, so the thumb never becomes shorter than it is thick.
        mMinThumbLength = mVertical ? thumb.width : thumb.height;
    }
    CheckClientAreaChange();
    return S_OK;
}
} // namespace NV

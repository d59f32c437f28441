/*
 * Keeps the two range-bound children centred on the slider's thumb. Initialize finds the bounds by
 * name, makes them and their fills ignore hits, subscribes to the thumb's mouse moves through its
 * own handler table and places the bounds once. Afterwards ApplyValue and each thumb move call
 * SetBoundsPosFromThumbPos, which reads the thumb's placement on each axis the track runs along
 * and rewrites only the position offset of each bound. Notifications reach this class's table
 * before the slider's.
 */
#include "Controls/LCenteredSlider.h"

#include "Controls/LButton.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "SkinModel/LLayoutDescriptor.h"

namespace NV
{
namespace
{
// The line number that the missing thumb's error text names. It is part of the text as callers
// and logs know it, not a line of this file.
constexpr int kNoThumbLine = 67;
} // namespace

LCenteredSlider::LCenteredSlider(const ControlRCPtr& parent, const String& name) : LSlider(parent, name) {}

LCenteredSlider::~LCenteredSlider()
{
    mLowRangeBounds = nullptr;
    mHighRangeBounds = nullptr;
    mCentredHandlers = nullptr;
}

NVRESULT LCenteredSlider::OnNotification(const NotificationDistributorRCPtr& sender,
                                         const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LSlider>(mCentredHandlers, sender, notification);
}

NVRESULT LCenteredSlider::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                 const wchar_t* id)
{
    EraseOwnHandlers(mCentredHandlers, distributor, id);
    return LSlider::OnDistributorGoingAway(distributor, id);
}

NVRESULT LCenteredSlider::Initialize()
{
    // A slider failure is reported as E_FAIL rather than passed on; nothing of this class is set
    // up then.
    if (LSlider::Initialize() < 0)
        return E_FAIL;
    mCentredHandlers = MakeRC<OwnHandlers>(this);
    mLowRangeBounds = FindChildByName(String(L"lowRangeBounds"));
    mHighRangeBounds = FindChildByName(String(L"highRangeBounds"));
    // Either bound may be null; a missing one is skipped here and in PlaceBound.
    for (const ControlRCPtr& bound : {mLowRangeBounds, mHighRangeBounds})
    {
        if (!bound)
            continue;
        bound->SetHitTestExcluded(true);
        if (const ControlRCPtr fill = bound->FindChildByName(String(L"fill")))
            fill->SetHitTestExcluded(true);
    }
    // Without a thumb nothing is registered, and the placing call below raises the missing-thumb
    // error.
    if (const RCPtr<LButton>& thumb = GetThumb())
    {
        const NotificationDistributorRCPtr sender(static_cast<LNotificationDistributor*>(thumb.Get()));
        // A failed registration ends Initialize with E_FAIL before the bounds are placed.
        if (mCentredHandlers->RegisterForNotification(&LCenteredSlider::OnThumbMouseMoveCentred, sender,
                                                      NID_MOUSE_MOVE) < 0)
            return E_FAIL;
    }
    SetBoundsPosFromThumbPos();
    return S_OK;
}

double LCenteredSlider::ApplyValue(double value)
{
    const ControlRCPtr hold(this);
    // The bounds are placed after the slider has applied the value, and the slider's result is
    // returned unchanged.
    const double result = LSlider::ApplyValue(value);
    SetBoundsPosFromThumbPos();
    return result;
}

NVRESULT LCenteredSlider::OnThumbMouseMoveCentred(const NotificationDistributorRCPtr&,
                                                  const ConstNotificationRCPtr&)
{
    SetBoundsPosFromThumbPos();
    return 0;
}

void LCenteredSlider::PlaceBound(const ControlRCPtr& bound, std::int32_t axis,
                                 const PositionPlacement& thumbPosition, const PlacementReference& thumbSize)
{
    PositionPlacement position;
    PlacementReference size;
    // A bound that is absent, or whose placement cannot be read, stays where it is; its size
    // reference is written back untouched.
    if (!bound || bound->GetPlacement(axis, position, size) < 0)
        return;
    // Only the absolute parts: a share of the parent in the thumb's size is not counted.
    position.absOffset = thumbPosition.absOffset + thumbSize.absOffset * 0.5;
    bound->SetPlacement(axis, position, size);
}

void LCenteredSlider::SetBoundsPosFromThumbPos()
{
    const RCPtr<LButton>& thumb = GetThumb();
    // Checked before the markers, so a missing thumb raises even when the markers cannot be read.
    if (!thumb)
        ThrowRuntimeError(ErrorText(kNullPointer, "Thumb Child was not created.",
                                    "NV::LCenteredSlider::SetBoundsPosFromThumbPos", kSource, kNoThumbLine));
    PointT<double> start;
    PointT<double> end;
    // Without markers the bounds stay put.
    if (!GetMarkers(start, end))
        return;
    const ControlRCPtr hold(this);
    // Index 0 is x and 1 is y: markers (0, 10) and (100, 10) give {true, false}, moving the bounds
    // on x only, and identical markers give both.
    const bool axes[2] = {end.y == start.y, end.x == start.x};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        if (!axes[axis])
            continue;
        PositionPlacement thumbPosition;
        PlacementReference thumbSize;
        // An axis whose thumb placement cannot be read is skipped; the other axis still runs.
        if (thumb->GetPlacement(axis, thumbPosition, thumbSize) < 0)
            continue;
        PlaceBound(mLowRangeBounds, axis, thumbPosition, thumbSize);
        PlaceBound(mHighRangeBounds, axis, thumbPosition, thumbSize);
    }
}
} // namespace NV

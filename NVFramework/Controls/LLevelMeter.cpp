/*
 * Shows a level and a peak through child controls that the skin supplies, bound by name in
 * Initialize and then hidden and measured in OnCreated. SetLevels is the one path that drives
 * them. It sets the clip light from the change in clip count, stores the level as the control's
 * value under a guard, then sizes the bar and moves the peak mark along the axis. A value set from
 * outside comes back through OnValueChanged as a level with no peak. Latching registers a click
 * handler on the clip light in the meter's own handler table.
 */
#include "Controls/LLevelMeter.h"

#include "Controls/LPanel.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <cmath>

namespace NV
{
LLevelMeter::LLevelMeter(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LLevelMeter::OnNotification(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& notification)
{
    // Notifications go to the meter's own handler table, where the clip-light click is registered.
    return DispatchToOwnHandlers<LControl>(mMeterHandlers, sender, notification);
}

NVRESULT LLevelMeter::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                             const wchar_t* id)
{
    // The meter's own entries for the departing distributor are dropped before the base handles
    // it.
    EraseOwnHandlers(mMeterHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

void LLevelMeter::OnValueChanged()
{
    // The guard stops the value that SetLevels itself sets from running the update again.
    if (!mLevelGuard)
        SetLevels(mValue, 0.0, mClipCount);
}

NVRESULT LLevelMeter::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    // Made even when the base's Initialize failed; that result is only passed on.
    mMeterHandlers = MakeRC<OwnHandlers>(this);
    mPeakMark = DynamicCast<LPanel>(FindChildByName(String(L"peakLo")));
    mOverlay = DynamicCast<LPanel>(FindChildByName(String(L"activeOverlay")));
    mClipLight = FindChildByName(String(L"clipButton"));
    // The bar and the peak mark cover the meter: hovering them shows the meter's tool tip.
    for (LPanel* const panel : {mPeakMark.Get(), mOverlay.Get()})
        if (panel)
            panel->SetUsesParentToolTip(true);
    return result;
}

NVRESULT LLevelMeter::OnCreated()
{
    // Fixed once at creation: a meter taller than wide runs along y.
    mAxis = mHeight > mWidth ? 1 : 0;
    if (mPeakMark)
    {
        mPeakMark->SetVisible(false);
        mPeakMark->SetNotFocusable(true);
        mPeakLow = {mPeakMark->GetRect().x, mPeakMark->GetRect().y};
        // The peak range needs both markers, so without "peakHi" the peak mark is dropped and
        // stays hidden.
        if (const ControlRCPtr high = FindChildByName(String(L"peakHi")))
        {
            high->SetVisible(false);
            high->SetNotFocusable(true);
            mPeakHigh = {high->GetRect().x, high->GetRect().y};
        }
        else
            mPeakMark = nullptr;
    }
    if (mOverlay)
    {
        mOverlay->SetVisible(false);
        mOverlay->SetNotFocusable(true);
    }
    if (mClipLight)
        mClipLight->SetNotFocusable(true);
    SetNotFocusable(true);
    OnValueChanged();
    return S_OK;
}

NVRESULT LLevelMeter::SetLevel(double level, double peak)
{
    return SetLevels(level, peak, mClipCount);
}

NVRESULT LLevelMeter::SetLevels(double level, double peak, std::int32_t clip)
{
    const ControlRCPtr hold(this);
    if (mClipLight)
    {
        // A clip count different from the stored one lights the light; the same count darkens it
        // only without latching, so a latched light stays lit.
        if (clip != mClipCount)
            mClipLight->SetValue(1.0);
        else if (!mClipLatching)
            mClipLight->SetValue(0.0);
    }
    mClipCount = clip;

    mLevelGuard = true;
    SetValue(level);
    mLevelGuard = false;

    // A value applied while the children are not bound yet (an initial value set during the
    // base's initialisation), or a skin without the overlay, has no bar to show; the value is
    // shown once the meter is created.
    if (!mOverlay)
        return S_OK;
    // On x the bar grows with the level, on y with 1 - level: a level of 0.25 on a height of 80
    // gives 60.
    const double length = mAxis == 0 ? level * mWidth : (1.0 - level) * mHeight;
    const double n = std::round(length);
    // No number or an endless length (a level of NaN or infinity) shows no bar.
    if (!(n >= 1.0) || !std::isfinite(n))
        mOverlay->SetVisible(false);
    else
    {
        mOverlay->SetVisible(true);
        PositionPlacement position;
        PlacementReference size;
        if (mOverlay->GetPlacement(mAxis, position, size) >= 0)
        {
            size.kind = ReferenceKind::Self;
            size.absOffset = n;
            mOverlay->SetPlacement(mAxis, position, size);
        }
    }

    if (mPeakMark)
    {
        const double range = mAxis == 0 ? mPeakHigh.x - mPeakLow.x : mPeakHigh.y - mPeakLow.y;
        // The mark moves by the peak's share of the distance between the markers: a range of 40
        // and a peak of 0.5 give 20.
        const double d = std::round(range * peak);
        // A peak that is no number or endless has no place on the meter: no mark, as at 0.
        if (d == 0.0 || !std::isfinite(d))
            mPeakMark->SetVisible(false);
        else
        {
            mPeakMark->SetVisible(true);
            PositionPlacement position;
            PlacementReference size;
            if (mPeakMark->GetPlacement(mAxis, position, size) >= 0)
            {
                position.absOffset = d;
                mPeakMark->SetPlacement(mAxis, position, size);
            }
        }
    }
    return S_OK;
}

NVRESULT LLevelMeter::SetClipLatching(bool latch)
{
    if (!mClipLight)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // Every call that has a light darkens it, even when latching does not change.
    mClipLight->SetValue(0.0);
    if (latch == mClipLatching)
        return S_OK;
    mClipLatching = latch;
    // Without the handler table, as before Initialize, the flag changes but no click handler is
    // registered.
    if (!mMeterHandlers)
        return S_OK;
    if (latch)
    {
        // A latch that cannot hear its click could never be cleared.
        if (mMeterHandlers->RegisterForNotification(&LLevelMeter::OnClipButtonClicked, mClipLight,
                                                    NID_LEFT_CLICK) < 0)
        {
            // The flag is restored, so the meter stays unlatched when it cannot receive the click.
            mClipLatching = false;
            return E_FAIL;
        }
    }
    else
    {
        // Unlatching removes the handler from the clip light and from the meter's own table.
        UnregisterHandler(mClipLight, NID_LEFT_CLICK);
        mMeterHandlers->Erase(mClipLight.Get(), InternString(NID_LEFT_CLICK));
    }
    return S_OK;
}

bool LLevelMeter::IsClipLit()
{
    // A light counts as lit from a value of 0.5 up.
    return mClipLight && mClipLight->GetValue() >= 0.5;
}

std::int32_t LLevelMeter::GetClipCount()
{
    return mClipCount;
}

void LLevelMeter::SetClipCount(std::int32_t clip)
{
    mClipCount = clip;
}

NVRESULT LLevelMeter::OnClipButtonClicked(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mClipLight && mClipLight->GetValue() >= 0.5)
    {
        mClipLight->SetValue(0.0);
        PostNotificationNamed(NID_CLIPLIGHT_UNLATCHED);
    }
    // 1 whether or not the light was lit.
    return 1;
}
} // namespace NV

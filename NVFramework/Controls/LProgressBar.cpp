/*
 * Drives a skinned progress bar from the control's normalised value. Initialize finds the overlay
 * panel and the two labels by name and loads the time words from the framework string table. Each
 * value change then resizes the overlay and rewrites the percentage. While the estimate is on, it
 * also derives the seconds left and passes them to SetTimeRemaining. The estimate keeps a start
 * point and a reference point in time and value; EnableTimeEstimate sets them and OnValueChanged
 * reads and advances them.
 */
#include "Controls/LProgressBar.h"

#include "ControlBase/ApplicationServices.h"
#include "Controls/LLabel.h"
#include "Controls/LPanel.h"
#include "Notification/LNotification.h"
#include "Settings/FrameworkStringTable.h"
#include "SkinModel/LLayoutDescriptor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NV
{
namespace
{
template <class T>
RCPtr<T> ChildAs(const LControl& control, const wchar_t* name)
{
    // Null when there is no child of that name or it is not a T, so each member filled from this
    // is checked before use.
    return RCPtr<T>(dynamic_cast<T*>(control.FindChildByName(name).Get()));
}

// A whole number of seconds; an estimate beyond 32 bits is held at the largest count.
std::int32_t ToSeconds(double seconds)
{
    const double rounded = std::round(seconds);
    // Written as a negated comparison so that a NaN, which fails every comparison, also gives the
    // largest count.
    if (!(rounded < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}
} // namespace

LProgressBar::LProgressBar(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LProgressBar::OnNotification(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mProgressBarHandlers, sender, notification);
}

NVRESULT LProgressBar::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                              const wchar_t* id)
{
    EraseOwnHandlers(mProgressBarHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

NVRESULT LProgressBar::Initialize()
{
    const NVRESULT result = LControl::Initialize();
    mProgressBarHandlers = MakeRC<OwnHandlers>(this);
    mOverlay = ChildAs<LPanel>(*this, L"activeOverlay");
    mTimeLabel = ChildAs<LLabel>(*this, L"timeRemainingLabel");
    mPercentLabel = ChildAs<LLabel>(*this, L"percentCompleteLabel");
    // Hidden until SetTimeRemaining first writes a sentence.
    if (mTimeLabel)
        mTimeLabel->SetVisible(false);
    // Without a table the seven words stay as they were, and the sentences are built from them as
    // they are.
    if (const RCPtr<LStringTable> table = GetFrameworkStringTable())
    {
        table->GetString(L"HOURS_SINGULAR", mHourSingular);
        table->GetString(L"HOURS_PLURAL", mHourPlural);
        table->GetString(L"MINUTES_SINGULAR", mMinuteSingular);
        table->GetString(L"MINUTES_PLURAL", mMinutePlural);
        table->GetString(L"SECONDS_SINGULAR", mSecondSingular);
        table->GetString(L"SECONDS_PLURAL", mSecondPlural);
        table->GetString(L"REMAINING", mRemaining);
    }
    SetValue(0.0);
    SetRange(0.0, 100.0, 0);
    return result;
}

NVRESULT LProgressBar::OnCreated()
{
    SetNotFocusable(true);
    // Lays out the overlay and the percentage for the value held at creation.
    OnValueChanged();
    return S_OK;
}

void LProgressBar::OnValueChanged()
{
    const double percent = mValue * 100.0;
    if (mOverlay)
    {
        // Same as mWidth times the normalised value: 200 wide at 0.333 gives 67; at 0.002 it gives
        // 0, which hides the overlay.
        const double width = std::round(mWidth * percent / 100.0);
        if (width < 1.0)
            mOverlay->SetVisible(false);
        else
        {
            mOverlay->SetVisible(true);
            PositionPlacement position;
            PlacementReference size;
            // If the record cannot be read, the overlay is shown at its former width.
            if (mOverlay->GetPlacement(0, position, size) >= 0)
            {
                size.kind = ReferenceKind::Self;
                size.absOffset = width;
                mOverlay->SetPlacement(0, position, size);
            }
        }
    }
    if (mPercentLabel)
        mPercentLabel->SetText(String(percent, 0));

    if (!mEstimateOn)
        return;
    const double now = GetApplicationTime();
    const double value = mValue;
    // The reference value never falls below the start value, so the rate here is positive.
    // Example: switched on at value 0.2 at time 10, value 0.4 at time 14 gives a rate of 0.05 per
    // second and (1 - 0.4) / 0.05 = 12 seconds. A value that stalls or falls leaves the last
    // sentence standing.
    if (value > mReferenceValue && now > mReferenceTime)
    {
        // The reference only decides when a new estimate shows; the rate is the average since the
        // estimate was switched on.
        if (now - mReferenceTime > 1.0)
        {
            mReferenceTime = now;
            mReferenceValue = value;
        }
        const double rate = (value - mStartValue) / (now - mStartTime);
        SetTimeRemaining(ToSeconds((1.0 - value) / rate));
    }
    // At full value the last estimate is 0 seconds, and the estimate switches itself off, so a
    // later run needs EnableTimeEstimate again.
    if (value >= 1.0)
        mEstimateOn = false;
}

void LProgressBar::EnableTimeEstimate(bool enable)
{
    // Enabling again while on keeps the first start point.
    if (enable == mEstimateOn)
        return;
    mEstimateOn = enable;
    // Switching off leaves the time label and its last sentence shown.
    if (!enable)
        return;
    mStartTime = GetApplicationTime();
    mReferenceTime = mStartTime;
    mStartValue = mValue;
    mReferenceValue = mValue;
}

void LProgressBar::SetTimeRemaining(std::int32_t seconds)
{
    if (!mTimeLabel)
        return;
    mTimeLabel->SetVisible(true);
    const String space(L" ");
    String text;
    if (seconds == 0)
        text = String(L"0") + space + mSecondPlural + space + mRemaining;
    else
    {
        // 3725 gives 1 hour, 2 minutes and 5 seconds; 3605 gives 1 hour, 0 minutes, 5 seconds,
        // since minutes are written whenever hours are. A negative count gives 0 with the plural
        // seconds word.
        const std::int32_t hours = seconds >= 3600 ? seconds / 3600 : 0;
        const std::int32_t minutes = seconds >= 60 ? (seconds % 3600) / 60 : 0;
        const std::int32_t rest = seconds >= 1 ? seconds % 60 : 0;
        if (hours > 0)
            text = text + String(hours, 0) + space + (hours == 1 ? mHourSingular : mHourPlural) + space;
        if (minutes > 0 || hours > 0)
            text =
                text + String(minutes, 0) + space + (minutes == 1 ? mMinuteSingular : mMinutePlural) + space;
        text = text + String(rest, 0) + space + (rest == 1 ? mSecondSingular : mSecondPlural) + space +
               mRemaining;
    }
    mTimeLabel->SetText(text);
}
} // namespace NV

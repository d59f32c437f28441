#pragma once
// LProgressBar: the skinned progress bar. It shows how far a task has come in three children the
// skin supplies: the panel "activeOverlay", as wide as the done fraction of the bar; the label
// "percentCompleteLabel" with the percentage as a whole number; and the label
// "timeRemainingLabel" with a sentence such as "1 Hour 2 Minutes 5 Seconds Remaining", either
// given by the owner in seconds or estimated from the rate of progress since the estimate was
// switched on. The words come from the framework's message table in the current language. A
// child that is missing, or of another class, is left out of what the bar shows.
//
// The value is the control's normalised value; its range is 0 to 100, so the mapped value that
// "NID_VALUE_CHANGE" carries is the percentage.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LLabel;
class LPanel;

class LProgressBar : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ProgressBar";

    LProgressBar(const ControlRCPtr& parent, const String& name);

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The overlay, the percentage and, while it is on, the estimate follow the value.
    void OnValueChanged() override;
    NVRESULT Initialize() override;
    NVRESULT OnCreated() override;

    // Shows the time label with the sentence for the seconds (0 and below: the zero sentence).
    virtual void SetTimeRemaining(std::int32_t seconds);
    // Switching on records the start and reference points; switching off only clears the flag.
    virtual void EnableTimeEstimate(bool enable);

    bool IsEstimating() const { return mEstimateOn; }

private:
    using OwnHandlers = LNotificationHandler<LProgressBar>;

    RCPtr<OwnHandlers> mProgressBarHandlers;
    RCPtr<LPanel> mOverlay;
    RCPtr<LLabel> mTimeLabel;
    RCPtr<LLabel> mPercentLabel;
    String mHourSingular;
    String mHourPlural;
    String mMinuteSingular;
    String mMinutePlural;
    String mSecondSingular;
    String mSecondPlural;
    String mRemaining;
    double mStartTime = 0.0;
    double mStartValue = 0.0;
    double mReferenceTime = 0.0;
    double mReferenceValue = 0.0;
    bool mEstimateOn = false;
};
} // namespace NV

#pragma once
// LLevelMeter: a level shown by child controls that the skin supplies: the panel "activeOverlay",
// whose length along the meter's axis follows the level; the panel "peakLo", moved along the axis
// by the peak value times the distance from "peakLo" to the marker child "peakHi"; and the control
// "clipButton", whose value is the clip light (lit at 1, dark at 0). The axis is y when the meter
// is taller than wide at creation, else x; on x the overlay is level x width long, on y
// (1 - level) x height.
//
// A new clip value lights the light. Without latching the next call with the same clip value
// darkens it again; with latching it stays lit until the user clicks it, and the meter then
// reports "NID_CLIPLIGHT_UNLATCHED". The meter's own value is the level.
#include "ControlBase/LControl.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LPanel;

class LLevelMeter : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.LevelMeter";

    LLevelMeter(const ControlRCPtr& parent, const String& name);

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // A value set from outside shows that level, with the peak mark hidden.
    void OnValueChanged() override;
    // Binds "peakLo", "activeOverlay" and "clipButton".
    NVRESULT Initialize() override;
    // Measures the axis and the peak range, hides the template children and shows the value. 0.
    NVRESULT OnCreated() override;

    virtual NVRESULT SetLevel(double level, double peak);
    // The clip light, the value, the bar and the peak mark. 0.
    virtual NVRESULT SetLevels(double level, double peak, std::int32_t clip);
    // Darkens the light and switches latching; E_FAIL without a light.
    virtual NVRESULT SetClipLatching(bool latch);
    virtual bool IsClipLit();
    virtual std::int32_t GetClipCount();
    // Stores the count only.
    virtual void SetClipCount(std::int32_t clip);

    // A click on the latched light: a lit light goes dark and "NID_CLIPLIGHT_UNLATCHED" is
    // posted. 1.
    NVRESULT OnClipButtonClicked(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    std::int32_t GetAxis() const { return mAxis; }

private:
    using OwnHandlers = LNotificationHandler<LLevelMeter>;

    RCPtr<OwnHandlers> mMeterHandlers;
    std::int32_t mClipCount = 0;
    bool mClipLatching = false;
    PointT<double> mPeakLow{0.0, 0.0};
    PointT<double> mPeakHigh{0.0, 0.0};
    RCPtr<LPanel> mPeakMark;
    RCPtr<LPanel> mOverlay;
    ControlRCPtr mClipLight;
    bool mLevelGuard = false;
    std::int32_t mAxis = 0;
};
} // namespace NV

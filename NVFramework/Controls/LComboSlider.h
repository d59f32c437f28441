#pragma once
// LComboSlider: a drop-down value control whose drop-down part, its child "dropDownPanel",
// holds a slider named "slider". It shows its value as text like the combo view, and shares the
// normalised value with the slider both ways (each keeps its own range). Every report of the
// slider that leaves the value as it is, among them the slider's report at the end of every
// drag, is passed on as the combo's own "NID_VALUE_CHANGE", so that an owner learns of each
// finished drag.
//
// Opening places the panel on x only (at its skin place scaled, moved inside the top-level
// control where it would reach past the right edge); the focus stays where it is. Down and
// Enter open it, Escape closes it, and no other key that reaches the combo goes further.
#include "Controls/LDropDownControl.h"

#include <cstdint>

namespace NV
{
class LPanel;
class LSlider;

class LComboSlider : public LDropDownControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ComboSlider";

    LComboSlider(const ControlRCPtr& parent, const String& name);
    ~LComboSlider() override;

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The slider's value (through its own SetValue), then the combo's; the combo's answer.
    double SetValue(double value) override;
    void OnValueChanged() override;
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Down or Enter open a closed drop-down, Escape closes an open one: 0 for those keys, else 1.
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    // Escape closes; every key ends here.
    NVRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    NVRESULT Initialize() override;
    // Hides the panel.
    NVRESULT OnCreated() override;
    bool IsDropDownOpen() override;
    void ShowDropDown(bool show) override;

    // The panel's "slider", looked up afresh each time; none without one.
    RCPtr<LSlider> GetSlider() const;
    const RCPtr<LPanel>& GetDropDownPanel() const { return mDropDownPanel; }

    // The slider's "NID_VALUE_CHANGE". 1.
    NVRESULT OnSliderValueChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

private:
    using OwnHandlers = LNotificationHandler<LComboSlider>;

    RCPtr<OwnHandlers> mComboHandlers;
    RCPtr<LPanel> mDropDownPanel;
    // Set while the combo hands its value to the slider, whose report then changes nothing.
    bool mSettingSlider = false;
};
} // namespace NV

#pragma once
// LComboView: a drop-down value control. It shows its value as text (in range units, without
// decimals) and carries a scroll view, its child "view", in a hidden drop-down part whose value
// always equals its own: a change of either is handed to the other. Opening the drop-down places
// the view where the skin puts it, moved inside the top-level control where it would reach past
// an edge, shows it and gives it the focus.
//
// Looks, in this order: closed, closed focused, closed hover, closed hover focused, open, open
// hover, disabled. Without a view only the combo's own value and text change.
#include "Controls/LDropDownControl.h"

#include <cstdint>

namespace NV
{
class LScrollView;

class LComboView : public LDropDownControl
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ComboView";

    LComboView(const ControlRCPtr& parent, const String& name);
    ~LComboView() override;

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The view's value, then the combo's; the combo's answer.
    double SetValue(double value) override;
    // The view follows; the text shows the value.
    void OnValueChanged() override;
    // The drop-down base's handling, then the look.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    String GetLookIndexName(std::uint32_t index) override;
    NVRESULT Initialize() override;
    // The view exists, is shown and has a size.
    bool IsDropDownOpen() override;
    void ShowDropDown(bool show) override;

    virtual RCPtr<LScrollView> GetView();

    // The view's "NID_VALUE_CHANGE": the combo takes the view's value. 1.
    NVRESULT OnViewValueChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    // The look names, by index.
    static constexpr const wchar_t* kLookNames[] = {
        L"COMBO_VIEW_CLOSED",       L"COMBO_VIEW_CLOSED_FOCUSED",
        L"COMBO_VIEW_CLOSED_HOVER", L"COMBO_VIEW_CLOSED_HOVER_FOCUSED",
        L"COMBO_VIEW_OPEN_FOCUSED", L"COMBO_VIEW_OPEN_HOVER_FOCUSED",
        L"COMBO_VIEW_DISABLED"};

private:
    using OwnHandlers = LNotificationHandler<LComboView>;

    RCPtr<OwnHandlers> mComboHandlers;
    RCPtr<LScrollView> mView;
    // Set while the combo hands its value to the view, whose report then changes nothing.
    bool mSettingView = false;
};

// The parts the combo view and the combo slider share.
namespace ComboValue
{
// The value in range units without decimals, as the combos show it.
LControl::String FormatValue(const LControl& combo);
// The look of a combo: disabled 6; open 4 (5 with the pointer over it); closed 0, plus 2 with
// the pointer over it, plus 1 with the focus inside.
std::uint32_t LookFor(LControl& combo, bool open);
// Places the drop-down part on an axis at its skin place scaled, moved inside the top-level
// control where it would reach past an edge.
void PlaceDropDown(LControl& combo, LControl& part, std::int32_t axis);
} // namespace ComboValue
} // namespace NV

/*
 * Keeps a combo's value, its text and a slider inside its drop-down panel in step. Initialize
 * finds the panel and the slider by name and registers OnSliderValueChange. SetValue and
 * OnValueChanged push the value into the slider while mSettingSlider is raised.
 * OnSliderValueChange brings slider changes back through LControl::SetValue. The shared ComboValue
 * helpers supply the text, the look index and the panel's x placement.
 */
#include "Controls/LComboSlider.h"

#include "ControlBase/EventParams.h"
#include "Controls/LComboView.h"
#include "Controls/LPanel.h"
#include "Controls/LSlider.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "System/LKeyParam.h"

namespace NV
{
namespace
{
// Compared whole against GetKeyWord; a word that differs in any bit matches none of them.
constexpr std::uint32_t kComboDownPressed = 0x20280000;
constexpr std::uint32_t kComboEnterPressed = 0x200D0000;
constexpr std::uint32_t kComboEscapePressed = 0x201B0000;
} // namespace

LComboSlider::LComboSlider(const ControlRCPtr& parent, const String& name) : LDropDownControl(parent, name) {}

LComboSlider::~LComboSlider() = default;

NVRESULT LComboSlider::OnNotification(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LDropDownControl>(mComboHandlers, sender, notification);
}

NVRESULT LComboSlider::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                              const wchar_t* id)
{
    EraseOwnHandlers(mComboHandlers, distributor, id);
    return LDropDownControl::OnDistributorGoingAway(distributor, id);
}

RCPtr<LSlider> LComboSlider::GetSlider() const
{
    return mDropDownPanel ? DynamicCast<LSlider>(mDropDownPanel->FindChildByName(String(L"slider")))
                          : RCPtr<LSlider>();
}

NVRESULT LComboSlider::Initialize()
{
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    // Without a panel this returns success with no handlers, and every drop-down method then
    // returns early.
    mDropDownPanel = DynamicCast<LPanel>(FindChildByName(String(L"dropDownPanel")));
    if (!mDropDownPanel)
        return S_OK;
    mDropDownPanel->SetVisible(false);
    mComboHandlers = MakeRC<OwnHandlers>(this);
    if (const ControlRCPtr slider = mDropDownPanel->FindChildByName(String(L"slider")))
    {
        // The child is registered even if it is not an LSlider; GetSlider then returns null, so
        // its reports are ignored.
        if (mComboHandlers->RegisterForNotification(&LComboSlider::OnSliderValueChange,
                                                    NotificationDistributorRCPtr(slider.Get()),
                                                    NID_VALUE_CHANGE) < 0)
            return E_FAIL;
        if (const RCPtr<LSlider> typed = DynamicCast<LSlider>(slider))
            typed->mNotifyValueAtDragEnd = true;
    }
    return S_OK;
}

NVRESULT LComboSlider::OnCreated()
{
    if (mDropDownPanel)
        mDropDownPanel->SetVisible(false);
    return S_OK;
}

double LComboSlider::SetValue(double value)
{
    const ControlRCPtr hold(this);
    if (const RCPtr<LSlider> slider = GetSlider())
    {
        mSettingSlider = true;
        slider->SetValue(value);
        mSettingSlider = false;
    }
    // Calls LControl's SetValue directly, skipping any LDropDownControl version.
    return LControl::SetValue(value);
}

void LComboSlider::OnValueChanged()
{
    const ControlRCPtr hold(this);
    if (const RCPtr<LSlider> slider = GetSlider())
    {
        mSettingSlider = true;
        slider->SetValue(GetValue());
        mSettingSlider = false;
    }
    SetText(ComboValue::FormatValue(*this));
}

NVRESULT LComboSlider::OnSliderValueChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const RCPtr<LSlider> slider = GetSlider();
    // Returns 1 both when it ignores the report and when it acts on it.
    if (mSettingSlider || !slider)
        return 1;
    const ControlRCPtr hold(this);
    const double value = slider->GetValue();
    // For example, a combo at 0.4 and a slider reporting 0.4 repost the value; a report of 0.5
    // sets 0.5 on the combo.
    if (value == GetValue())
        PostNotificationNamed(NID_VALUE_CHANGE,
                              LValueParam::Create(GetValue(), NormalizedToValue(GetValue())));
    else
        LControl::SetValue(value);
    return 1;
}

void LComboSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LDropDownControl::OnConditionsChanged(conditions);
    // The look is chosen after the base has handled the change, from the open state at that
    // moment.
    SelectLook(ComboValue::LookFor(*this, IsDropDownOpen()));
}

NVRESULT LComboSlider::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const std::uint32_t word = key->GetKeyWord();
    // These keys only open; on an already open drop-down they still return S_OK.
    if (word == kComboDownPressed || word == kComboEnterPressed)
    {
        if (!IsDropDownOpen())
            ShowDropDown(true);
        return S_OK;
    }
    if (word == kComboEscapePressed)
    {
        if (IsDropDownOpen())
            ShowDropDown(false);
        return S_OK;
    }
    return 1;
}

NVRESULT LComboSlider::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (key && key->GetKeyWord() == kComboEscapePressed)
        ShowDropDown(false);
    return S_OK;
}

bool LComboSlider::IsDropDownOpen()
{
    return mDropDownPanel && mDropDownPanel->IsVisible(false);
}

void LComboSlider::ShowDropDown(bool show)
{
    if (!mDropDownPanel)
        return;
    const ControlRCPtr hold(this);
    if (show)
        ComboValue::PlaceDropDown(*this, *mDropDownPanel, 0);
    mDropDownPanel->SetVisible(show);
    // Chosen after the visibility change, so LookFor sees the new open state.
    SelectLook(ComboValue::LookFor(*this, IsDropDownOpen()));
}
} // namespace NV

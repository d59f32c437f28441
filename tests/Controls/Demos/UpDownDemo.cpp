// upDownDemo: a level in decibels with one decimal place and a MIDI channel, each a numeric
// up-down, and a three-state button. An up-down shows its number from the first change after it
// is built, so that its owner's range and places come first: the setup gives each its number.
// The window's title names both numbers as they change, which lets a driver check what a step
// did to them ("Level -5.0 dB, channel 12.").
#include "ControlBase/IRootWindow.h"
#include "Controls/LNumericUpDown.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
using String = NV::StringT<wchar_t, char>;

NV::LNumericUpDown* FindUpDown(const NV::ControlRCPtr& panel, const wchar_t* name)
{
    const NV::ControlRCPtr control = panel ? panel->FindChildByName(name) : NV::ControlRCPtr();
    return dynamic_cast<NV::LNumericUpDown*>(control.Get());
}

// The title for the numbers the demo's up-downs hold now.
void ShowNumbersInTitle(const NV::LControl& anyControl)
{
    const NV::RCPtr<NV::IRootWindow> window = anyControl.GetTopRootWindowRef();
    const NV::ControlRCPtr demo = window ? window->GetRootControl() : NV::ControlRCPtr();
    const NV::ControlRCPtr panel = demo ? demo->FindChildByName(L"panel") : NV::ControlRCPtr();
    NV::LNumericUpDown* level = FindUpDown(panel, L"level");
    NV::LNumericUpDown* channel = FindUpDown(panel, L"channel");
    if (level == nullptr || channel == nullptr)
        return;
    window->SetWindowTitle(String(L"Level ") + level->FormatValueText() + String(L" dB, channel ") +
                           channel->FormatValueText() + String(L"."));
}

class LTitleWriter : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr&) override
    {
        if (const auto* control = dynamic_cast<const NV::LControl*>(sender.Get()))
            ShowNumbersInTitle(*control);
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
};

void SetUp(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const auto writer = NV::MakeRC<LTitleWriter>();
    const struct
    {
        const wchar_t* name;
        double number;
    } numbers[] = {{L"level", -6.0}, {L"channel", 10.0}};
    for (const auto& number : numbers)
    {
        if (NV::LNumericUpDown* upDown = FindUpDown(panel, number.name))
        {
            upDown->SetValueAndRead(number.number);
            // The receiver is live and the name a constant: nothing here can be refused.
            static_cast<void>(upDown->RegisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(writer),
                                                              NV::NID_VALUE_CHANGE));
        }
    }
    ShowNumbersInTitle(*demo);
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"upDownDemo", &SetUp);
} // namespace

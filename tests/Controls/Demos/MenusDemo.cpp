// menusDemo: a menu bar whose two menus, File and Edit, come from its own texts. What the user
// chooses shows in the line below the bar: the window hears the menus' commands and writes the
// chosen entry there.
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationReceiver.h"
#include "SkinModel/LMenuDescriptor.h"
#include "tests/Controls/Demos/DemoSetup.h"

namespace
{
constexpr const wchar_t* kCommands[] = {L"NID_DEMO_NEW", L"NID_DEMO_OPEN", L"NID_DEMO_SAVE",
                                        L"NID_DEMO_CUT", L"NID_DEMO_COPY", L"NID_DEMO_PASTE"};

// Writes the chosen entry into the line below the bar. It keeps no reference to the window's
// controls: it finds the line through the window that delivers the command.
class LChoiceWriter : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        auto* window = dynamic_cast<NV::IRootWindow*>(sender.Get());
        const auto* choice =
            notification ? dynamic_cast<const NV::LMenuActivationParam*>(notification->GetPayload().Get())
                         : nullptr;
        const NV::ControlRCPtr demo = window != nullptr ? window->GetRootControl() : NV::ControlRCPtr();
        const NV::ControlRCPtr panel = demo ? demo->FindChildByName(L"panel") : NV::ControlRCPtr();
        const NV::ControlRCPtr line = panel ? panel->FindChildByName(L"chosen") : NV::ControlRCPtr();
        if (line && choice != nullptr && choice->item)
            line->SetText(NV::LControl::String(L"Chosen: ") + choice->item->GetLabel());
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
    const NV::RCPtr<NV::IRootWindow> window = demo->GetTopRootWindowRef();
    if (!window)
        return;
    const auto writer = NV::MakeRC<LChoiceWriter>();
    for (const wchar_t* command : kCommands)
        // The receiver is live and the name a constant: nothing here can be refused.
        static_cast<void>(window->GetDistributor()->RegisterForNotification(
            NV::RCPtr<NV::LNotificationReceiver>(writer), command));
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"menusDemo", &SetUp);
} // namespace

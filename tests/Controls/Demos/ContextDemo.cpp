// contextDemo: a box whose right click shows the unit's menu in the skin's "contextMenu" popup: two
// commands with key chords (the application's hot keys), a separator, a checked entry, a submenu
// of ports and an entry that cannot be chosen. The label under the box says what was chosen last,
// in the menu or by its key chord.
#include "Application/LFrameworkApp.h"
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/LNotificationReceiver.h"
#include "SkinModel/LMenuDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "tests/Controls/Demos/DemoSetup.h"

#include <cstdint>

namespace
{
using String = NV::StringT<wchar_t, char>;

// The label under the box names the entry, and so does the window's title, which lets a driver
// check the choice ("Chosen: Check now").
void ShowChoice(const NV::ControlRCPtr& label, const String& entry)
{
    const String text = String(L"Chosen: ") + entry;
    label->SetText(text);
    if (const NV::RCPtr<NV::IRootWindow> window = label->GetTopRootWindowRef())
        window->SetWindowTitle(text);
}

// Receives the box's menu choices and names the chosen entry.
class LChoiceLabel : public NV::LNotificationReceiver
{
public:
    explicit LChoiceLabel(const NV::ControlRCPtr& label) : mLabel(label) {}
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* chosen =
            notification ? dynamic_cast<const NV::LMenuActivationParam*>(notification->GetPayload().Get())
                         : nullptr;
        if (chosen && chosen->item && mLabel)
            ShowChoice(mLabel, chosen->item->GetLabel());
        return S_OK;
    }
    // It is registered with no distributor: nothing to give up.
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr&, const wchar_t*) override
    {
        return S_OK;
    }

private:
    const NV::ControlRCPtr mLabel;
};

// Hears the commands of the key chords, which the application's hot keys post to its notification
// center, and names the entry of that command, as a choice in the menu does. It holds
// no control: it finds the label in the main window.
class LChordLabel : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        NV::LFrameworkApp* application = NV::LFrameworkApp::GetFrameworkApp();
        const NV::RCPtr<NV::LRootWindow> window = application ? application->GetRootWindow(0) : nullptr;
        const NV::ControlRCPtr demo = window ? window->GetRootControl() : NV::ControlRCPtr();
        const NV::ControlRCPtr panel = demo ? demo->FindChildByName(L"panel") : NV::ControlRCPtr();
        const NV::ControlRCPtr choice = panel ? panel->FindChildByName(L"choice") : NV::ControlRCPtr();
        const NV::ControlRCPtr area = panel ? panel->FindChildByName(L"area") : NV::ControlRCPtr();
        const NV::RCPtr<NV::LMenuDescriptor> menu = area ? area->GetContextMenuRef() : nullptr;
        if (!choice || !menu || !notification)
            return S_OK;
        for (std::uint32_t i = 0; i < menu->GetItemCount(); ++i)
        {
            const NV::RCPtr<NV::LMenuItemDescriptor> item = menu->GetItem(i);
            if (item && item->GetCommand() == String(notification->GetID()))
                ShowChoice(choice, item->GetLabel());
        }
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
};

NV::RCPtr<NV::LMenuDescriptor> UnitMenu()
{
    auto menu = NV::MakeRC<NV::LMenuDescriptor>();
    menu->InsertNewItem(0, L"Check now", L"NID_DEMO_CHECK", true, false);
    menu->InsertNewItem(1, L"Save the log", L"NID_DEMO_SAVE", true, false);
    menu->InsertSeparator(2);
    menu->InsertNewItem(3, L"Verify every region", L"NID_DEMO_VERIFY", true, true);
    auto ports = NV::MakeRC<NV::LMenuItemDescriptor>(L"Port", L"", true, false, false);
    ports->InsertNewItem(0, L"KRT25 In", L"NID_DEMO_PORT_IN", true, false);
    ports->InsertNewItem(1, L"KRT25 Out", L"NID_DEMO_PORT_OUT", true, true);
    menu->InsertItem(4, ports);
    menu->InsertSeparator(5);
    menu->InsertNewItem(6, L"Restore the factory image", L"NID_DEMO_RESTORE", false, false);
    return menu;
}

void SetUpContext(const NV::ControlRCPtr& demo, std::uint32_t)
{
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    const NV::ControlRCPtr area = panel ? panel->FindChildByName(L"area") : NV::ControlRCPtr();
    const NV::ControlRCPtr choice = panel ? panel->FindChildByName(L"choice") : NV::ControlRCPtr();
    if (!area || !choice)
        return;
    // The key chords the menu shows are those the application's hot keys bind.
    if (NV::LGlobalHotKeyManager* keys = NV::GetGlobalHotKeys())
    {
        keys->BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_R")), L"NID_DEMO_CHECK");
        keys->BindKey(NV::KeyCode::Parse(String(L"Ctrl+VKEY_S")), L"NID_DEMO_SAVE");
        const auto chords = NV::MakeRC<LChordLabel>();
        for (const wchar_t* command : {L"NID_DEMO_CHECK", L"NID_DEMO_SAVE"})
            // The receiver is live and the name a constant: nothing here can be refused.
            static_cast<void>(NV::GetNotificationDistributor()->RegisterForNotification(
                NV::RCPtr<NV::LNotificationReceiver>(chords), command));
    }
    area->SetMenuCommandReceiver(NV::MakeRC<LChoiceLabel>(choice));
    area->SetContextMenu(UnitMenu());
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"contextDemo", &SetUpContext);
} // namespace

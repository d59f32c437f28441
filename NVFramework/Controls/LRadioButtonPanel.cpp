/*
 * Builds one radio group from the panel's button children at Initialize, switches the first button
 * on, and turns each later switch-on into a selection report. Initialize must run before any
 * report, since it creates the handler object and subscribes to each button's value change.
 * mSelecting mutes OnButtonValueChange while Initialize makes its own first selection.
 */
#include "Controls/LRadioButtonPanel.h"

#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LHolder.h"

namespace NV
{
LRadioButtonPanel::LRadioButtonPanel(const ControlRCPtr& parent, const String& name) : LPanel(parent, name) {}

NVRESULT LRadioButtonPanel::OnNotification(const NotificationDistributorRCPtr& sender,
                                           const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LPanel>(mGroupHandlers, sender, notification);
}

NVRESULT LRadioButtonPanel::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                   const wchar_t* id)
{
    EraseOwnHandlers(mGroupHandlers, distributor, id);
    return LPanel::OnDistributorGoingAway(distributor, id);
}

RCPtr<LButton> LRadioButtonPanel::GetButtonAt(std::uint32_t index) const
{
    // An index past the group gives a null pointer.
    return index < mButtons.size() ? mButtons[index] : RCPtr<LButton>();
}

NVRESULT LRadioButtonPanel::Initialize()
{
    const NVRESULT result = LPanel::Initialize();
    mGroupHandlers = MakeRC<OwnHandlers>(this);
    // Without handlers the panel has no group and returns the base result.
    if (!mGroupHandlers)
        return result;
    // Keeps a reference to the panel for the duration of the loop.
    const ControlRCPtr hold(this);
    const ChildControlList& children = GetChildren();
    for (std::uint32_t i = 0; i < children.Count(); ++i)
    {
        const RCPtr<LButton> button = DynamicCast<LButton>(children.GetAt(i, kTabOrder));
        if (!button)
            continue;
        button->SetRadio(true);
        button->SetAutoValueSet(true);
        mButtons.push_back(button);
        const NotificationDistributorRCPtr distributor(static_cast<LNotificationDistributor*>(button.Get()));
        // A failed subscription stops the build: buttons already taken stay radio buttons in the
        // group, and the first one is not switched on.
        if (mGroupHandlers->RegisterForNotification(&LRadioButtonPanel::OnButtonValueChange, distributor,
                                                    NID_VALUE_CHANGE) < 0)
            return E_FAIL;
    }
    // The skin's own values do not count: the first button is the selection to begin with, and
    // switching it on switches the others off.
    if (!mButtons.empty())
    {
        mSelecting = true;
        mButtons.front()->SetChecked(true);
        mSelecting = false;
    }
    return S_OK;
}

NVRESULT LRadioButtonPanel::OnButtonValueChange(const NotificationDistributorRCPtr& sender,
                                                const ConstNotificationRCPtr&)
{
    if (mSelecting)
        return 0;
    const auto* button = dynamic_cast<const LButton*>(sender.Get());
    // Changes to off report nothing, so only a switch on makes a report.
    if (button == nullptr || !button->IsOn())
        return 0;
    // The index is that of the first group button found on, searched in Tab order; if none is on,
    // kNoSelection is posted.
    std::uint32_t selected = kNoSelection;
    for (std::uint32_t i = 0; i < mButtons.size(); ++i)
    {
        if (mButtons[i]->IsOn())
        {
            selected = i;
            break;
        }
    }
    PostNotificationNamed(NID_SELECTION_CHANGE, MakeRC<LHolder<unsigned int>>(selected));
    return 0;
}
} // namespace NV

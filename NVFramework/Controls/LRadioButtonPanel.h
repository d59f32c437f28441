#pragma once
// LRadioButtonPanel: a panel whose buttons form one radio group. The buttons are its ordinary
// button children, taken in Tab order when the panel is initialised; each becomes a radio button
// that sets its own value when clicked, and the first of them starts switched on. Every later
// change of the selection is reported as "NID_SELECTION_CHANGE" with the index (in that order)
// of the button that is on, as an LHolder<unsigned int>. Children that are not buttons stay in
// the panel outside the group, and buttons added after the initialisation are not part of it.
#include "Controls/LButton.h"
#include "Controls/LPanel.h"

#include <cstdint>
#include <vector>

namespace NV
{
class LRadioButtonPanel : public LPanel
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.RadioButtonPanel";
    // The index reported when no button of the group is on.
    static constexpr std::uint32_t kNoSelection = 0xFFFFFFFF;

    LRadioButtonPanel(const ControlRCPtr& parent, const String& name);

    // Once created, the panel's group handlers first, then the panel's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The panel's, then the group built and its first button switched on, without a report.
    NVRESULT Initialize() override;

    // A button of the group changed its value: one that turned on reports the selection. 0.
    NVRESULT OnButtonValueChange(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);

    // The group, in the Tab order it was built in.
    std::uint32_t GetButtonCount() const { return static_cast<std::uint32_t>(mButtons.size()); }
    RCPtr<LButton> GetButtonAt(std::uint32_t index) const;

private:
    using OwnHandlers = LNotificationHandler<LRadioButtonPanel>;

    RCPtr<OwnHandlers> mGroupHandlers;
    std::vector<RCPtr<LButton>> mButtons;
    // Set while Initialize switches the first button on.
    bool mSelecting = false;
};
} // namespace NV

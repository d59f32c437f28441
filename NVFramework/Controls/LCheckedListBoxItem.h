#pragma once
// LCheckedListBoxItem: the row control of a checked list box (and of the popup menu built on it):
// a list box row with a child button named "checkBox" that shows the item's check flag, or in
// its place the item's icon.
//
// The row only shows: the checked list box wires the check box's notifications to itself and
// sets its value, icon and visibility from the item the row is bound to. A row without an item
// hides its check box. While the pointer rests on the check box the row keeps its hover look, as
// the pointer has left the row for its child.
//
// User-interface thread only.
#include "Controls/LButton.h"
#include "Controls/LListBoxItem.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LBitmap;

class LCheckedListBoxItem : public LListBoxItem
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.CheckedListBoxItem";
    // The name of the check box among the row's children.
    static constexpr const wchar_t* kCheckBoxName = L"checkBox";

    LCheckedListBoxItem(const ControlRCPtr& parent, const String& name);

    // Once created, the row's own handlers first, then the list box item's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The control's own, then the check box's hover is heard, and the check box takes no focus
    // and shows the row's tool tip when it has none of its own.
    NVRESULT Initialize() override;
    // An empty record (the row below the last item) first takes the icon off the check box and
    // hides it.
    NVRESULT SetItemRecord(const ItemRecord& record, bool redraw) override;

    // --- The row's own operations --------------------------------------------------------------
    // Look lookIndex of the row alone at full weight: true when that succeeded.
    virtual bool SelectRowLook(std::uint32_t lookIndex);

    // The child "checkBox"; none when the skin gives the row none.
    RCPtr<LButton> GetCheckBox() const;
    // Once the row is created, the check box's look (SelectLook's answer); 1 before, or without a
    // check box.
    NVRESULT SelectCheckBoxLook(std::uint32_t lookIndex, bool redraw);
    // The check box's value 1 or 0.
    void SetCheckBoxChecked(bool checked);
    void ShowCheckBox(bool visible);
    // The bitmap in place of every look's own part of the check box, scaled uniformly to fit and
    // centred; an empty bitmap gives the looks their parts back. 0.
    NVRESULT SetCheckBoxIcon(const ConstRCPtr<LBitmap>& bitmap);

    // The check box's hover changed: the row is hot exactly while the pointer has just come onto
    // the check box. 0, so that the list box item goes on with it.
    NVRESULT OnHoverChange(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);

private:
    using OwnHandlers = LNotificationHandler<LCheckedListBoxItem>;

    RCPtr<OwnHandlers> mCheckedItemHandlers;
};
} // namespace NV

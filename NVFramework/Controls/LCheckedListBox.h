#pragma once
// LCheckedListBox: a list box whose rows (LCheckedListBoxItem) each carry a check box and,
// optionally, an icon in its place. The popup menu derives from it, and so do the tree view and
// its rows.
//
// Every item has a check flag and an icon of its own besides the list box's item fields; the list
// box keeps them in records of its own, and every visible row's check box and icon follow the
// item the row shows. Shared icons, when there are any, are shown in place of the items' own,
// cyclically: item i shows shared icon i modulo their number. A skin made for the icon list
// ("Framework.ListBoxWithIcons") gives the list box a fourth look whose non-client parts are the
// shared icons; its check boxes are then passive (they show the icon, and a press on one is a
// press on its row).
//
// A click on a row's check box, with auto check on (the default), toggles the box, and the list
// box sets the item's flag, selects the item alone and posts "NID_ITEM_CHECK_CHANGE"; with auto
// check off the box stays as it is and the list box posts "NID_ITEM_CHECKBOX_CLICKED", leaving
// it to the owner to call SetItemChecked. Both carry an LIndexedDataWithValueParam with the item
// index and the check box's value. Checks set by the program (SetItemChecked) and the rows'
// refreshes post nothing.
//
// User-interface thread only.
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LIndexedDataParam.h"
#include "Controls/LListBox.h"
#include "Notification/LNotificationHandler.h"
#include "Utilities/Storage/ConstRCPtrArray.h"

#include <cstdint>
#include <vector>

namespace NV
{
class LBitmap;

// One item of a checked list box: the list box's fields, the check flag and the item's own icon.
struct CheckedItemRecord : ItemRecord
{
    bool checked = false;
    // May be empty.
    ConstRCPtr<LBitmap> icon;
};

class LCheckedListBox : public LListBox
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.CheckedListBox";
    // The look whose non-client parts are the shared icons of an icon list.
    static constexpr std::uint32_t kIconLook = 3;
    // The check-box size GetCheckBoxSize answers without rows.
    static constexpr std::int32_t kDefaultCheckBoxSize = 16;

    LCheckedListBox(const ControlRCPtr& parent, const String& name);
    ~LCheckedListBox() override;

    // The checked list box's own handlers first, then the list box's; none before it is created.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The handler table, then the list box's (which may make rows already); for this class
    // itself, not derived ones, an icon list's shared icons and passive check boxes. The list
    // box's answer.
    NVRESULT Initialize() override;

    // The record operations, on the checked records (the list box's own vector stays empty).
    std::uint32_t GetItemCount() override;
    // The list box's, then the checked items counted anew.
    std::int32_t SetItemCount(std::uint32_t count) override;
    // Exchanges two records whole, flag and icon included; both below the count. 0.
    NVRESULT SwapItems(std::uint32_t a, std::uint32_t b) override;
    ItemRecord& GetItemRecord(std::uint32_t index) override;
    // A record unchecked and without icon. 0.
    NVRESULT InsertItemRecord(std::uint32_t index) override;
    // Removes the record; a checked one leaves the checked count. 0.
    NVRESULT EraseItemRecord(std::uint32_t index) override;
    // The records are mCheckedItems (a class with records of its own answers false).
    bool HoldsItemRecords() override;
    // The list box's new row, its check box made passive or not and set to toggle by itself or
    // not, and heard by the list box as auto check is now.
    NVRESULT CreateItemControl() override;
    // The list box's, then the row's check box from the item's flag (silently) and its icon,
    // shown; a row below the last item has its check box cleared, without icon, and hidden.
    NVRESULT RefreshItem(std::uint32_t index, std::int32_t& row) override;

    // --- The checked list box's own operations, in their order ---------------------------------
    // Nothing when it is the setting already; else every row's check box toggles by itself or
    // not, and the list box hears its value changes or its clicks.
    virtual void SetAutoCheck(bool autoCheck);
    // The checked count from the records.
    virtual void RecountCheckedItems();
    // The record; the index must be below the count (another gets a blank record that is none of
    // the items).
    virtual CheckedItemRecord& GetCheckedItemRecord(std::uint32_t index);

    // False out of range.
    bool IsItemChecked(std::uint32_t index);
    // Stores the flag, moves the checked count and refreshes the item's row; posts nothing.
    // Nothing out of range or when the flag is that already.
    void SetItemChecked(std::uint32_t index, bool checked);
    // The item's own icon, shown unless shared icons take its place: E_FAIL out of range, else 0.
    NVRESULT SetItemIcon(std::uint32_t index, const ConstRCPtr<LBitmap>& bitmap);
    // The icon the item shows: the shared one when there are any, else its own; none out of
    // range.
    ConstRCPtr<LBitmap> GetItemIcon(std::uint32_t index);
    // The row in view position row as a checked row; none out of range or of another class.
    RCPtr<LCheckedListBoxItem> GetItemControlAt(std::uint32_t row) const;
    // The first row's check box size, rounded: 0. Without a row (or its check box) E_FAIL, the
    // size 16 x 16.
    NVRESULT GetCheckBoxSize(SizeT<std::int32_t>& size);
    // Every row's check box passive or not, the last row first.
    void SetPassiveCheckBoxes(bool passive);
    bool HasPassiveCheckBoxes() const { return mPassiveCheckBoxes; }
    bool IsAutoCheck() const { return mAutoCheck; }
    std::int32_t GetCheckedCount() const { return mCheckedCount; }
    const ConstRCPtrArray<LBitmap>& GetSharedIcons() const { return mSharedIcons; }

    // A row's check box changed its value (auto check on): the item's flag follows, the item is
    // selected alone, and "NID_ITEM_CHECK_CHANGE" is posted. 1.
    NVRESULT NotifyCheckChange(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);
    // A row's check box was clicked (auto check off): the item's flag is the box's value, the
    // item is selected alone, and "NID_ITEM_CHECKBOX_CLICKED" is posted. 1.
    NVRESULT NotifyCheckBoxClicked(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);

protected:
    using CheckedHandlers = LNotificationHandler<LCheckedListBox>;

    // The check box the list box hears as the auto-check setting says, and no longer the other
    // way.
    void WireCheckBox(const RCPtr<LButton>& checkBox);
    // Both handlers: the item of the sender's row, its flag from the box's value, the item
    // selected alone and the notification posted. countChange moves the checked count with the
    // flag.
    void ReportCheckBox(const NotificationDistributorRCPtr& sender, const wchar_t* name, bool countChange);
    // The check box's value set from the flag without the list box hearing it.
    void SetCheckBoxSilently(const RCPtr<LCheckedListBoxItem>& row, const RCPtr<LButton>& checkBox,
                             bool checked);

    RCPtr<CheckedHandlers> mCheckedHandlers;
    GapArray<CheckedItemRecord> mCheckedItems;
    bool mPassiveCheckBoxes = false;
    bool mAutoCheck = true;
    std::int32_t mCheckedCount = 0;
    // Counts the check flags SetItemChecked changed: a class that keeps what follows from them
    // (a tree's collapsed branches) knows whether they changed since.
    std::uint64_t mCheckRevision = 0;
    ConstRCPtrArray<LBitmap> mSharedIcons;
};
} // namespace NV

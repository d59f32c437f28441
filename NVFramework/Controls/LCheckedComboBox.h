#pragma once
// LCheckedComboBox: a combo box whose list is a checked list box ("Framework.CheckedComboBox",
// "Framework.ComboBoxWithIcons"): the user ticks any number of items in the open list. The
// closed field shows through its looks whether any item is ticked, and an optional child button
// "checkBox" shows the selected item's icon and, when it is a three-state multi-state button,
// whether none, some or all items are ticked (states 0, 1 and 2).
//
// Looks: 0 to 6 as the combo box's while no item is ticked, 7 to 13 the same seven states while
// at least one is.
//
// With shared item icons (an icon list) the check box is transparent to the mouse: a press on it
// is a press on the field.
//
// Besides what the combo box posts, it posts the list's "NID_ITEM_CHECK_CHANGE" again with the
// list's payload. Ticks set by the program (SetItemChecked) post nothing.
#include "Controls/LCheckedListBox.h"
#include "Controls/LComboBox.h"

#include <cstdint>

namespace NV
{
class LBitmap;
class LButton;

class LCheckedComboBox : public LComboBox
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.CheckedComboBox";
    static constexpr const wchar_t* kIconsClassName = L"Framework.ComboBoxWithIcons";
    static constexpr const wchar_t* kCheckBoxName = L"checkBox";

    LCheckedComboBox(const ControlRCPtr& parent, const String& name);
    ~LCheckedComboBox() override;

    // --- Overrides -------------------------------------------------------------------------------
    // The checked combo box's handlers first, then the combo box's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The combo box's, with a checked list required (E_FAIL without); the check box takes its
    // parent's tool tip and, with shared item icons, lets the mouse through.
    NVRESULT Initialize() override;
    // The selected item's icon in the check box, then the combo box's.
    NVRESULT OnCreated() override;
    // The combo box's, then the look (also without list).
    std::int32_t SetItemCount(std::uint32_t count) override;
    // With a check box: its value 1 when the item is ticked, else 0, and the item's icon in all
    // its looks (no icon for an index outside the list); then the combo box's.
    NVRESULT SetSelectedIndex(std::int32_t index) override;
    // The combo box's look choice, moved up by 7 while an item is ticked.
    void UpdateLook() override;

    // --- The checked combo box's own operation ---------------------------------------------------
    // Ticks the item or not, silently. When the ticked count changed, a three-state check box
    // shows the overall state, and the look follows when the count went to or from 0 (or, with
    // a multi-state check box, to or from all). Nothing without checked list.
    virtual void SetItemChecked(std::uint32_t index, bool checked);

    // --- Queries and helpers --------------------------------------------------------------------
    // The direct child "checkBox" as a button; none when absent.
    RCPtr<LButton> FindCheckBox() const;
    bool HasMultiStateCheckBox() const;
    // The size of the first item's check box, rounded (16 by 16 when it cannot be measured):
    // E_FAIL without checked list or items.
    NVRESULT GetCheckBoxSize(SizeT<std::int32_t>& size);
    // Hands the bitmap to the item; the check box shows it when the item is the selected one.
    // E_FAIL without checked list or out of range.
    NVRESULT SetItemIcon(std::uint32_t index, const ConstRCPtr<LBitmap>& bitmap);
    bool IsItemChecked(std::uint32_t index);
    std::int32_t GetCheckedCount() const;
    const RCPtr<LCheckedListBox>& GetCheckedList() const { return mCheckedList; }
    bool ShowsItemIcons() const { return mShowItemIcons; }
    // Sets what Initialize sets for an icon list, for a box whose owner gives the items their
    // icons: the check box shows them and lets the mouse through to the field, or not.
    void SetShowItemIcons(bool show);

    // The list's "NID_ITEM_CHECK_CHANGE": the overall state, the look, and the notification
    // posted again. 1.
    NVRESULT OnItemCheckChange(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);

protected:
    using CheckedHandlers = LNotificationHandler<LCheckedComboBox>;

    // A three-state check box shows 0 with no item ticked (or no items), 1 with all, else 0.5.
    void ShowOverallTick();
    // The icon in every look of the check box; none empties them.
    void ShowIcon(const ConstRCPtr<LBitmap>& icon);

    RCPtr<CheckedHandlers> mCheckedHandlers;
    RCPtr<LCheckedListBox> mCheckedList;
    bool mShowItemIcons = false;
};
} // namespace NV

#pragma once
// LPopupMenu: a menu (LMenuDescriptor) shown as a list of rows, whose choice becomes a command
// notification. It is a checked list box in hover-select mode: the row under the pointer is the
// selection, a release over a row or Enter activates it, and the popup's height follows its rows.
// Its rows (LMenuListBoxItem) show the entry's label, its check mark (the passive check box
// "checkBox") and its key chord (the label "hotKeyLabel").
//
// An entry with entries of its own opens a submenu: another popup, made from this popup's own
// descriptor as its child "submenu" and placed beside the entry's row. The open popups form a
// chain from the top-level popup down to the deepest open submenu. Resting on an entry for more
// than 250 ms switches the open submenu to that entry's (or closes it for a plain entry); Right
// opens at once, Left closes, Escape closes the whole chain (with auto close off, only a menu
// bar's menu closes on it, through its title; a combo menu's elsewhere ignores it).
//
// Choosing an entry hides the popup, posts "NID_ITEM_ACTIVATED" on the top-level popup and hands
// the entry's command, with an LMenuActivationParam (the entry and its index), to the owner (a
// root window's queue, which delivers it at idle) or, without an owner, to the first ancestor
// that is not a popup. With auto close (the default) the chain then closes and the top-level
// popup leaves its parent; the combo menu turns auto close off and closes its popup itself.
//
// Each time a popup shows, the control that answers its commands (the owner's updater, or one made
// for the receiving ancestor) may change the entries' enabled and checked marks and labels.
//
// User-interface thread only.
#include "ControlBase/IPopupMenu.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Notification/LNotificationHandler.h"
#include "SkinModel/LMenuDescriptor.h"

#include <cstdint>

namespace NV
{
class LNotificationQueue;

// The row of a popup menu: a checked list box row under its own class name; the popup does all
// the menu's work on it.
class LMenuListBoxItem : public LCheckedListBoxItem
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.MenuItem";
    using LCheckedListBoxItem::LCheckedListBoxItem;
};

class LPopupMenu : public LCheckedListBox, public IPopupMenu
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.PopupMenu";
    // The rest on an entry after which the open submenu switches, in milliseconds.
    static constexpr std::uint32_t kSubmenuDelayMs = 250;
    static constexpr const wchar_t* kSubmenuName = L"submenu";
    static constexpr const wchar_t* kHotKeyLabelName = L"hotKeyLabel";

    LPopupMenu(const ControlRCPtr& parent, const String& name);
    ~LPopupMenu() override;

    // The popup's own handlers first, then the checked list box's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // A popup that has or contains the focus already closes its chain (unless a submenu change is
    // under way, or auto close is off), then the control's focus.
    NVRESULT SetFocus(bool forward) override;
    // A top-level popup closes its chain once the focus has left it and its submenus; a hidden one
    // closes its submenus; one that shows updates its entries' states. The list box's look
    // switching does not run.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The list box's; with a menu the rows are built again.
    NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // A press on a row never moves the focus: 0, nothing done.
    NVRESULT RequestFocusFromChild(const ControlRCPtr& child) override;
    // A press dragged out of the popup onto another popup of its chain continues there.
    void MoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    // Left, Right and Escape without modifiers (always taken, 0); every other key the list box's.
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    // The submenu switch once its wait is over.
    void OnIdle() override;
    // The checked list box's (E_FAIL when it fails), hover-select mode, passive check boxes, and
    // the menu of the popup's string table: the rows' build, E_INVALIDARG for no menu, 1 without
    // a table.
    NVRESULT Initialize() override;
    // Unclipped and hidden, the size limits, the item margin measured anew. 0.
    NVRESULT OnCreated() override;

    // The list box's operations.
    // The current item's entry: with a submenu open, a rest on it keeps it, on another entry
    // switches after the wait; a submenu's change of item keeps its entry selected in the parent.
    void OnSelectionChanged() override;
    // A plain entry or one with a command is chosen (ActivateItem): true. An entry that only opens
    // a submenu opens it and selects its first item: false, the popup stays.
    bool ConfirmActivation() override;
    NVRESULT CreateItemControl() override;
    // The checked list box's, then the row's key chord, separator, enabled state and check mark.
    NVRESULT RefreshItem(std::uint32_t index, std::int32_t& row) override;
    // Rows of the row height, separators of the separator height.
    std::int32_t GetContentHeight() override;
    // Enabled entries that are not separators.
    bool IsItemSelectable(std::uint32_t index) override;
    // The order of a menu's rows is the menu's: E_NOTIMPL.
    NVRESULT SwapItems(std::uint32_t a, std::uint32_t b) override;

    // --- The popup's own operations ------------------------------------------------------------
    // The width an item's row needs: its text and its key chord, each in its font, plus the
    // margin; 0 without a menu or past the end.
    virtual std::int32_t MeasureItemWidth(std::uint32_t index);

    using LListBox::ActivateItem;
    // E_INVALIDARG for none; else the rows of a deep copy of the menu, whose result it answers.
    NVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) override;
    // Commands go to the queue from now on: E_INVALIDARG for none, E_FAIL when the popup has an
    // owner already (it stays); else 0.
    NVRESULT SetOwner(const RCPtr<LNotificationQueue>& queue);
    // The same for any receiver (a control's menu-command receiver): the commands go to it at once.
    NVRESULT SetCommandReceiver(const RCPtr<LNotificationReceiver>& receiver) override;
    // Shows the popup at the pointer, inside the root window's client area, and focuses it. 0.
    NVRESULT ShowAt() override;
    // Sends the entry's command (see above). 0.
    NVRESULT ActivateItem(const RCPtr<LMenuItemDescriptor>& item);
    // Opens the submenu of the entry at the index: E_INVALIDARG when it has none; else 0.
    NVRESULT OpenSubmenu(std::uint32_t index);
    // Closes the open submenu and those below it. 0.
    NVRESULT CloseSubmenu();
    // Closes the whole chain; the top-level popup leaves its parent and answers that removal's
    // result, a submenu answers 0.
    NVRESULT CloseMenuChain();
    // The row as a menu row; none when there is no such row.
    RCPtr<LMenuListBoxItem> GetMenuItemControlAt(std::uint32_t row) const;
    // The popup is one of this popup's open submenus (downwards) or one of its popup ancestors.
    bool IsInMenuChain(const LPopupMenu* popup) const;
    // The updater whose control answers the state queries (the menu bar gives its own).
    void SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater) { mUpdater = updater; }
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdater() const { return mUpdater; }

    const RCPtr<LMenuDescriptor>& GetMenu() const { return mMenu; }
    const RCPtr<LPopupMenu>& GetOpenSubmenu() const { return mOpenSubmenu; }
    const RCPtr<LMenuDescriptor>& GetOpenSubmenuItem() const { return mOpenSubmenuItem; }
    const RCPtr<LNotificationReceiver>& GetOwner() const { return mOwner; }
    bool IsAutoClose() const { return mAutoClose; }
    void SetAutoClose(bool autoClose) { mAutoClose = autoClose; }
    bool IsClosed() const { return mClosed; }
    bool IsSubmenuTimerArmed() const { return mTimerArmed; }
    std::int32_t GetSeparatorHeight() const { return mSeparatorHeight; }

    // A row's hover changed: an entry's extra text shows on the status bar while the pointer
    // rests on it. 0.
    NVRESULT OnItemHoverChange(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);

protected:
    using PopupHandlers = LNotificationHandler<LPopupMenu>;

    // The rows from the menu: 0, 1 without a row.
    NVRESULT BuildItems();
    // Every entry's key chord that the menu leaves empty, from the local then the global hot
    // keys of its command: 0, E_FAIL without a menu or a receiver.
    NVRESULT FillHotKeyTexts(const RCPtr<LMenuDescriptor>& menu);
    // The menu stored (a clone, or the parent's entry for a submenu), its key chords and rows.
    NVRESULT LoadMenu(const RCPtr<LMenuDescriptor>& menu);
    // The entries' states from the control behind the updater, on showing.
    void UpdateState();
    // The minimum width and height when the skin gives none.
    void ApplySizeLimits();
    // The owner, else the first ancestor that is not a popup; none.
    RCPtr<LNotificationReceiver> FindCommandReceiver() const;
    // The first ancestor that is not a popup; none.
    ControlRCPtr FindOwningControl() const;
    LPopupMenu* GetParentPopup() const;
    LPopupMenu* GetTopPopup();
    // Gives the focus back to the control that had it before the menu bar above took it.
    void ReturnFocusFromMenuBar();
    // Whether a menu bar is among the control's ancestors.
    static bool IsInMenuBar(const LControl& control);
    // The entry of the item; none out of range.
    RCPtr<LMenuItemDescriptor> EntryAt(std::int32_t index) const;
    // The item the entry is; -1.
    std::int32_t IndexOfEntry(const LMenuDescriptor* entry) const;
    void ArmSubmenuTimer();
    void DisarmSubmenuTimer();
    // Selects item 0 of the open submenu and gives it the focus.
    void EnterSubmenu();

    RCPtr<PopupHandlers> mPopupHandlers;
    RCPtr<LMenuDescriptor> mMenu;
    RCPtr<LPopupMenu> mOpenSubmenu;
    RCPtr<LMenuDescriptor> mOpenSubmenuItem;
    RCPtr<LNotificationReceiver> mOwner;
    RCPtr<LMenuItemUpdater> mUpdater;
    bool mTimerArmed = false;
    std::uint32_t mTimerStart = 0;
    bool mIgnoreNextFocus = false;
    bool mAutoClose = true;
    bool mClosed = false;
    std::int32_t mSeparatorHeight = 0;
    std::int32_t mSeparatorCount = 0;
};
} // namespace NV

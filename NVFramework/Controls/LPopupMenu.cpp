/*
 * Shows a menu descriptor's entries as the rows of a checked list box and runs them as a popup
 * menu. Submenus are child popups of the same kind, opened by Right, by choosing an entry that
 * only holds a submenu, or by the pointer resting on an entry for longer than the submenu delay,
 * which the idle timer measures. Choosing an entry posts its command to the owner's receiver, or
 * else to the nearest ancestor that is not a popup, and with auto-close closes the whole chain
 * from its top. mIgnoreNextFocus lets one focus change pass without closing the chain. mClosed
 * keeps a chain from being closed twice.
 */
#include "Controls/LPopupMenu.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "ControlBase/IRootWindow.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LComboMenu.h"
#include "Controls/LMainMenu.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationQueue.h"
#include "Notification/NotificationNames.h"
#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookTextDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "System/LKeyParam.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
// Key words of the keys the popup takes itself, without modifiers.
constexpr std::uint32_t kPopupLeftKeyWord = 0x20250000;
constexpr std::uint32_t kPopupRightKeyWord = 0x20270000;
constexpr std::uint32_t kPopupEscapeKeyWord = 0x201B0000;

// The check box's looks: off, on, and on under the pointer.
constexpr std::uint32_t kCheckOffLook = 0;
constexpr std::uint32_t kCheckOnLook = 7;
constexpr std::uint32_t kCheckOnHoverLook = 8;

// Between the check box's right edge and the text, besides the row's own margins.
constexpr std::int32_t kCheckToTextGap = 20;

// The part whose colour a look paints its label with; none without a label.
RCPtr<LVisualPart> LabelPartOf(const RCPtr<LLook>& look)
{
    // Without a look there is no label part, and the caller keeps the hot-key label's own colours.
    if (!look)
        return RCPtr<LVisualPart>();
    ConstRCPtr<LVisualPart> part = look->GetTextPart();
    // A look with no text part of its own falls back to the part named by its descriptor's
    // effective text.
    if (!part && look->GetDescriptor())
    {
        const ConstRCPtr<LLookTextDescriptor> text = look->GetDescriptor()->GetEffectiveText();
        if (text && text->GetPart())
            part = text->GetPart()->GetVisualPart();
    }
    // The const is cast away only so that the part fits the RCPtr<LVisualPart> that SetLookSource
    // takes.
    return RCPtr<LVisualPart>(const_cast<LVisualPart*>(part.Get()));
}
} // namespace

LPopupMenu::LPopupMenu(const ControlRCPtr& parent, const String& name) : LCheckedListBox(parent, name) {}

LPopupMenu::~LPopupMenu() = default;

NVRESULT LPopupMenu::OnNotification(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification)
{
    // The popup's own handler set, which holds the rows' hover registrations from
    // CreateItemControl, goes first in the dispatch, with LCheckedListBox as the base the call
    // names.
    return DispatchToOwnHandlers<LCheckedListBox>(mPopupHandlers, sender, notification);
}

NVRESULT LPopupMenu::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id)
{
    // Registrations held on a distributor that goes away are dropped before the list box drops its
    // own.
    EraseOwnHandlers(mPopupHandlers, distributor, id);
    return LCheckedListBox::OnDistributorGoingAway(distributor, id);
}

// --- Set-up -----------------------------------------------------------------------------------------

NVRESULT LPopupMenu::Initialize()
{
    // Made first: rows the list box makes in its Initialize are wired through it.
    mPopupHandlers = MakeRC<PopupHandlers>(this);
    // The handlers above must exist before this call, because CreateItemControl registers each new
    // row with them and skips the registration while they are null.
    if (LCheckedListBox::Initialize() < 0)
        return E_FAIL;
    // The skin's minimum width and height may be unset before the string-table menu is built, so
    // the popup's own width and row height fill them here.
    ApplySizeLimits();
    mFocusBoundary = true;
    // With hover selection, moving the pointer over rows changes the selection, which drives
    // OnSelectionChanged and so the submenu timer.
    SetHoverSelect(true);
    SetPassiveCheckBoxes(true);

    const RCPtr<LStringTable> table = GetStringTable();
    // A popup without a string table ends its set-up here with 1 and gets its menu later through
    // SetMenuDescriptor.
    if (!table)
        return 1;
    Array<Pair<String, String>> entries;
    table->GetAllEntries(entries);
    const RCPtr<LMenuDescriptor> menu = BuildMenuFromEntries(entries);
    if (!menu)
        return E_INVALIDARG;
    // A clone is loaded, so the later edits of UpdateState and FillHotKeyTexts touch only the
    // popup's own copy.
    return LoadMenu(menu->CloneMenu());
}

NVRESULT LPopupMenu::OnCreated()
{
    LCheckedListBox::OnCreated();
    // Submenus lie outside the popup's rectangle.
    SetClip(false);
    // Hidden until ShowAt, or OpenSubmenu for a submenu, shows it.
    SetVisible(false);
    ApplySizeLimits();
    // -1 marks the width margin as unmeasured, so the next BuildItems measures it again from a row
    // control that now exists.
    mItemWidthMargin = -1;
    return S_OK;
}

void LPopupMenu::ApplySizeLimits()
{
    SizeLimit minimum;
    SizeLimit maximum;
    // A limit counts as unset only when it has no reference and no offset; any limit the skin gave
    // is left as it is.
    const auto unset = [](const SizeLimit& limit)
    {
        return !limit.useReference && limit.absOffset == 0.0;
    };
    // Axis 0 takes the width as its minimum and axis 1 the row height. With a row height of 22 and
    // no skin minimum, the popup is never shorter than one row.
    if (GetSizeLimits(0, minimum, maximum) >= 0 && unset(minimum))
    {
        minimum.absOffset = mWidth;
        SetSizeLimits(0, minimum, maximum);
    }
    if (GetSizeLimits(1, minimum, maximum) >= 0 && unset(minimum))
    {
        minimum.absOffset = mRowHeight;
        SetSizeLimits(1, minimum, maximum);
    }
}

NVRESULT LPopupMenu::CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const NVRESULT result = LCheckedListBox::CreateFromDescriptor(descriptor);
    // Creating from a descriptor replaces the row controls, so an already loaded menu is laid out
    // anew and no stale selection is carried over.
    if (result >= 0 && mMenu)
    {
        ClearSelection();
        BuildItems();
    }
    return result;
}

NVRESULT LPopupMenu::RequestFocusFromChild(const ControlRCPtr&)
{
    // The popup keeps the focus itself: a row's request is answered with S_OK and changes nothing.
    return S_OK;
}

// --- The menu and its rows -------------------------------------------------------------------------

NVRESULT LPopupMenu::SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu)
        return E_INVALIDARG;
    // The caller's descriptor is cloned, so enabling, checking and the hot-key texts written later
    // never reach it.
    return LoadMenu(menu->CloneMenu());
}

// The menu is taken as given, without a clone: OpenSubmenu relies on this to let a submenu work on
// its parent's entry itself.
NVRESULT LPopupMenu::LoadMenu(const RCPtr<LMenuDescriptor>& menu)
{
    const ControlRCPtr hold(this);
    // The selection and the open submenu refer to the old menu's indexes and entries, so both go
    // before mMenu is replaced.
    ClearSelection();
    CloseSubmenu();
    mMenu = menu;
    // The hot-key texts are filled before the rows are built, because the row widths include them.
    FillHotKeyTexts(mMenu);
    return BuildItems();
}

NVRESULT LPopupMenu::SetOwner(const RCPtr<LNotificationQueue>& queue)
{
    if (!queue)
        return E_INVALIDARG;
    // Commands then reach the owner through the queue's posting receiver.
    return SetCommandReceiver(RCPtr<LNotificationReceiver>(queue->GetPostingReceiver()));
}

NVRESULT LPopupMenu::SetCommandReceiver(const RCPtr<LNotificationReceiver>& receiver)
{
    if (!receiver)
        return E_INVALIDARG;
    // An owner can be set only once; a second call gets E_FAIL and the first receiver stays.
    if (mOwner)
        return E_FAIL;
    mOwner = receiver;
    if (mMenu)
    {
        // The hot-key texts depend on the receiver (global keys only for an owner, local ones of
        // the owning control otherwise), so they are filled and the rows rebuilt again.
        FillHotKeyTexts(mMenu);
        BuildItems();
    }
    return S_OK;
}

RCPtr<LMenuItemDescriptor> LPopupMenu::EntryAt(std::int32_t index) const
{
    // Null for any index outside the menu, including -1 when nothing is selected, so callers pass
    // mEndIndex unchecked.
    if (!mMenu || index < 0 || static_cast<std::uint32_t>(index) >= mMenu->GetItemCount())
        return RCPtr<LMenuItemDescriptor>();
    return mMenu->GetItem(static_cast<std::uint32_t>(index));
}

std::int32_t LPopupMenu::IndexOfEntry(const LMenuDescriptor* entry) const
{
    if (!mMenu || entry == nullptr)
        return -1;
    for (std::uint32_t i = 0; i < mMenu->GetItemCount(); ++i)
    {
        // Entries are matched by identity, not by content; -1 when the entry is not in this menu.
        if (mMenu->GetItem(i).Get() == entry)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

NVRESULT LPopupMenu::BuildItems()
{
    // Without a menu there is nothing to lay out, and S_OK is returned.
    if (!mMenu)
        return S_OK;
    const ControlRCPtr hold(this);
    const std::uint32_t count = mMenu->GetItemCount();
    SetItemCount(count);
    const RCPtr<LMenuListBoxItem> last =
        GetRowCount() > 0 ? GetMenuItemControlAt(GetRowCount() - 1) : RCPtr<LMenuListBoxItem>();
    // No row control exists yet, so nothing can be measured: 1, and the item fields stay unset
    // until a later build.
    if (!last)
        return 1;
    // The margin is measured once from the last row: the check box's right edge plus the scaled
    // gap on the left, and what the hot-key label leaves of the row on the right. A box at x 4
    // with width 16 at scale 1.5 gives 4 + 16 + 30 = 50; a row 300 wide whose label ends at 290
    // adds 10, for a margin of 60.
    if (mItemWidthMargin < 0)
    {
        // Left of the text the check box and a gap, right of it what the key chord leaves over.
        const RCPtr<LButton> checkBox = last->GetCheckBox();
        const ControlRCPtr hotKey = last->FindChildByName(String(kHotKeyLabelName));
        const RectT<double> box = checkBox ? checkBox->GetRect() : RectT<double>{};
        const RectT<double> label = hotKey ? hotKey->GetRect() : RectT<double>{};
        const RectT<double> row = last->GetRect();
        // The gap is in the window's pixels, as the check box and label already are.
        mItemWidthMargin = TruncToInt32(box.x + box.width + kCheckToTextGap * GetEffectiveScale()) +
                           (hotKey ? TruncToInt32(row.width - (label.x + label.width)) : 0);
    }
    // The separator count and the widest width are gathered again from the entries on each build.
    mSeparatorHeight = last->GetSeparatorHeight();
    mSeparatorCount = 0;
    mMaxItemWidth = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const RCPtr<LMenuItemDescriptor> entry = mMenu->GetItem(i);
        if (!entry)
            continue;
        // Null entries are skipped, and their items keep whatever fields they had.
        SetItemFields(i, ItemData(entry), 0.0, entry->HasSubmenu(), entry->IsSeparator());
        SetItemChecked(i, entry->IsChecked());
        SetItemSeparator(i, entry->IsSeparator());
        if (entry->IsSeparator())
            ++mSeparatorCount;
        if (const RCPtr<LListBoxItem> row = GetItemControl(i))
            row->CalculatePlacement();
        // Each row is measured after its placement is calculated, so the widest width grows entry
        // by entry.
        mMaxItemWidth = std::max(mMaxItemWidth, MeasureItemWidth(i));
    }
    // The rows took the widest width known while the entries were set, which left out the last
    // entry's.
    UpdateClientExtent();
    // The popup becomes as wide as the content origin plus the widest row.
    SetWidthFromContent(TruncToInt32(GetContentOrigin().x) + mMaxItemWidth);
    // The rows are bound again from the first item, now that every item's fields are set.
    BindItemControls(0);
    return S_OK;
}

std::int32_t LPopupMenu::MeasureItemWidth(std::uint32_t index)
{
    const RCPtr<LMenuItemDescriptor> entry = EntryAt(static_cast<std::int32_t>(index));
    // 0 without an entry or a row control, so a missing row does not widen the popup.
    if (!entry || GetRowCount() == 0)
        return 0;
    const RCPtr<LMenuListBoxItem> last = GetMenuItemControlAt(GetRowCount() - 1);
    const ConstRCPtr<LRenderer> renderer = GetApplicationRenderer();
    if (!last || !renderer)
        return 0;
    const ItemData& data = GetItemData(index);
    // Both texts are measured in the fonts of the last row, whose controls all rows share in look.
    float width = renderer->MeasureString(data ? data->ToString() : String(), last->FontRef()).width;
    if (const ControlRCPtr hotKey = last->FindChildByName(String(kHotKeyLabelName)))
        width += renderer->MeasureString(entry->GetHotKeyText(), hotKey->FontRef()).width;
    // A 120.4 label and a 40 key chord round to 160; with a margin of 60 the item is 220 wide.
    return RoundToInt32(static_cast<double>(width)) + mItemWidthMargin;
}

std::int32_t LPopupMenu::GetContentHeight()
{
    const auto count = static_cast<std::int32_t>(GetItemCount());
    // Separators take their own height and every other item a full row: 10 items with 2
    // separators, rows of 22 and separators of 8 give 8 × 22 + 2 × 8 = 192.
    return (count - mSeparatorCount) * mRowHeight + mSeparatorCount * mSeparatorHeight;
}

bool LPopupMenu::IsItemSelectable(std::uint32_t index)
{
    const RCPtr<LMenuItemDescriptor> entry = EntryAt(static_cast<std::int32_t>(index));
    // Only enabled entries that are not separators can be selected; indexes outside the menu
    // cannot.
    return entry && entry->IsEnabled() && !entry->IsSeparator();
}

NVRESULT LPopupMenu::SwapItems(std::uint32_t, std::uint32_t)
{
    // Rows keep the menu's order: swapping is refused with E_NOTIMPL.
    return E_NOTIMPL;
}

RCPtr<LMenuListBoxItem> LPopupMenu::GetMenuItemControlAt(std::uint32_t row) const
{
    // Null when the row control is not a menu row.
    const RCPtr<LListBoxItem> control = GetItemControl(row);
    return RCPtr<LMenuListBoxItem>(dynamic_cast<LMenuListBoxItem*>(control.Get()));
}

NVRESULT LPopupMenu::CreateItemControl()
{
    const NVRESULT result = LCheckedListBox::CreateItemControl();
    // Only a row made by this call, which is the last one, gets the hover registration that drives
    // the status bar text.
    if (result == S_OK && GetRowCount() > 0 && mPopupHandlers)
    {
        const RCPtr<LListBoxItem> row = GetItemControl(GetRowCount() - 1);
        if (row && mPopupHandlers->RegisterForNotification(
                       &LPopupMenu::OnItemHoverChange,
                       NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(row.Get())),
                       NID_HOVER_CONDITION_CHANGE) < 0)
            return E_FAIL;
    }
    return result;
}

NVRESULT LPopupMenu::RefreshItem(std::uint32_t index, std::int32_t& row)
{
    const NVRESULT result = LCheckedListBox::RefreshItem(index, row);
    // A row of -1 means the item is not shown, and nothing more is done.
    if (result < 0 || row < 0)
        return result;
    const ControlRCPtr hold(this);
    const RCPtr<LMenuListBoxItem> control = GetMenuItemControlAt(static_cast<std::uint32_t>(row));
    if (!control)
        return result;
    const ControlRCPtr hotKey = control->FindChildByName(String(kHotKeyLabelName));
    const RCPtr<LMenuItemDescriptor> entry =
        IsValidIndex(index) ? EntryAt(static_cast<std::int32_t>(index)) : RCPtr<LMenuItemDescriptor>();
    // An index with no entry shows as a disabled row with no key chord, the first row look and an
    // unchecked box.
    if (entry)
    {
        if (hotKey)
            hotKey->SetText(entry->GetHotKeyText());
        control->SetSeparator(entry->IsSeparator());
        control->SetEnabled(entry->IsEnabled());
        // A checked entry shows the hover look while the pointer is over its row; an unchecked one
        // always shows the off look.
        std::uint32_t look = kCheckOffLook;
        if (entry->IsChecked())
            look = control->IsMouseOver() ? kCheckOnHoverLook : kCheckOnLook;
        control->SelectCheckBoxLook(look, true);
    }
    else
    {
        if (hotKey)
            hotKey->SetText(String());
        control->SetEnabled(false);
        control->SelectRowLook(0);
        control->SelectCheckBoxLook(kCheckOffLook, true);
    }
    // The key chord is written in the colour of the row's text, highlighted or not.
    if (hotKey)
    {
        // The colour source comes from the row's current look, so the key chord changes colour
        // with the row's text when the row is highlighted.
        if (const RCPtr<LVisualPart> part = LabelPartOf(control->GetLook(-1)))
            hotKey->SetLookSource(part, -1);
    }
    return result;
}

// --- Key chords and states ----------------------------------------------------------------------------

ControlRCPtr LPopupMenu::FindOwningControl() const
{
    // A submenu's parent is a popup, so every popup of a chain finds the same non-popup ancestor
    // as its top.
    for (ControlRCPtr ancestor = mParent; ancestor; ancestor = ancestor->GetParent())
    {
        if (dynamic_cast<LPopupMenu*>(ancestor.Get()) == nullptr)
            return ancestor;
    }
    return ControlRCPtr();
}

RCPtr<LNotificationReceiver> LPopupMenu::FindCommandReceiver() const
{
    // An owner set through SetOwner or SetCommandReceiver takes precedence over the owning
    // control.
    if (mOwner)
        return mOwner;
    const ControlRCPtr control = FindOwningControl();
    return RCPtr<LNotificationReceiver>(control.Get());
}

NVRESULT LPopupMenu::FillHotKeyTexts(const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu || !FindCommandReceiver())
        return E_FAIL;
    // With an owner the keys are read from the global hot keys, which are only asked while the
    // popup is in a root window.
    if (mOwner && !GetTopRootWindowRef())
        return E_FAIL;
    // Local hot keys only of the control the commands go to.
    const ControlRCPtr owning = mOwner ? ControlRCPtr() : FindOwningControl();
    LGlobalHotKeyManager* global = GetGlobalHotKeys();
    struct Filler
    {
        const ControlRCPtr& owning;
        LGlobalHotKeyManager* global;
        // The menu is walked recursively. An entry that already has a key text or has no command
        // is left alone; otherwise the owning control's local key wins over the first global key
        // of the command.
        void Fill(const LMenuDescriptor& menu) const
        {
            for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i)
            {
                const RCPtr<LMenuItemDescriptor>& entry = menu.GetItem(i);
                if (!entry)
                    continue;
                if (entry->HasSubmenu())
                {
                    // An entry that holds a submenu is itself that submenu's menu descriptor.
                    Fill(*entry);
                    continue;
                }
                if (!entry->GetHotKeyText().IsEmpty())
                    continue;
                const String& command = entry->GetCommand();
                if (command.IsEmpty())
                    continue;
                if (owning && owning->HasLocalHotKey(command.GetBuffer()))
                {
                    entry->SetHotKeyText(
                        KeyCode::ToString(owning->GetLocalHotKey(command.GetBuffer()).keyWord));
                }
                else if (global != nullptr && global->HasCommand(command.GetBuffer()))
                {
                    const Array<KeyCode> keys = global->GetKeysForCommand(command.GetBuffer());
                    if (keys.GetCount() > 0)
                        entry->SetHotKeyText(KeyCode::ToString(keys.GetAt(0)->keyWord));
                }
            }
        }
    };
    Filler{owning, global}.Fill(*menu);
    return S_OK;
}

void LPopupMenu::UpdateState()
{
    if (!mMenu)
        return;
    if (!mUpdater)
    {
        // The updater is made once, by the owning control, and only when the popup has no owner;
        // OpenSubmenu hands it down to submenus.
        if (const ControlRCPtr control = FindOwningControl(); control && !mOwner)
            mUpdater = control->CreateMenuItemUpdater();
    }
    if (!mUpdater)
        return;
    const ControlRCPtr hold(this);
    ClearSelection();
    const ControlRCPtr answering = mUpdater->GetControl();
    // Submenus and separators are skipped: only command entries are asked for their state.
    for (std::uint32_t i = mMenu->GetItemCount(); i-- > 0;)
    {
        const RCPtr<LMenuItemDescriptor> entry = EntryAt(static_cast<std::int32_t>(i));
        if (!entry || entry->HasSubmenu() || entry->IsSeparator())
            continue;
        MenuItemState state;
        // The state starts as the menu's stored info, which the answering control may then change
        // for the entry's command.
        mMenu->GetItemInfo(i, state);
        if (answering)
            answering->QueryMenuItemState(mMenu, static_cast<std::int32_t>(i), entry->GetCommand(), state);
        const bool labelChanged = !(state.label == entry->GetLabel());
        // An entry whose enabled, checked and label states all stay the same is neither stored nor
        // refreshed.
        if (state.enabled == entry->IsEnabled() && state.checked == entry->IsChecked() && !labelChanged)
            continue;
        entry->SetEnabled(state.enabled);
        entry->SetChecked(state.checked);
        SetItemChecked(i, state.checked);
        if (labelChanged)
        {
            entry->SetLabel(state.label);
            // A new label can change the widest row, so the whole layout is built again.
            BuildItems();
        }
        std::int32_t row = -1;
        RefreshItem(i, row);
    }
}

// --- Submenus ---------------------------------------------------------------------------------------

LPopupMenu* LPopupMenu::GetParentPopup() const
{
    // Non-null only for a submenu, whose parent is the popup that opened it.
    return dynamic_cast<LPopupMenu*>(mParent.Get());
}

LPopupMenu* LPopupMenu::GetTopPopup()
{
    LPopupMenu* top = this;
    while (LPopupMenu* parent = top->GetParentPopup())
        top = parent;
    return top;
}

bool LPopupMenu::IsInMenuChain(const LPopupMenu* popup) const
{
    if (popup == nullptr)
        return false;
    // The chain is this popup's open submenus downwards and its parents upwards; the popup itself
    // is not found in either walk.
    for (const LPopupMenu* below = mOpenSubmenu.Get(); below != nullptr; below = below->mOpenSubmenu.Get())
    {
        if (below == popup)
            return true;
    }
    for (const LPopupMenu* above = GetParentPopup(); above != nullptr; above = above->GetParentPopup())
    {
        if (above == popup)
            return true;
    }
    return false;
}

void LPopupMenu::ArmSubmenuTimer()
{
    // Armed again, the wait starts anew.
    mTimerStart = GetApplicationMilliseconds();
    // The flag keeps RequestIdle and ReleaseIdle paired: each request is released exactly once by
    // DisarmSubmenuTimer.
    if (!mTimerArmed)
    {
        mTimerArmed = true;
        RequestIdle();
    }
}

void LPopupMenu::DisarmSubmenuTimer()
{
    if (!mTimerArmed)
        return;
    mTimerArmed = false;
    ReleaseIdle();
}

void LPopupMenu::OnIdle()
{
    LCheckedListBox::OnIdle();
    // Waits until more than kSubmenuDelayMs have passed since the timer was armed.
    if (!mTimerArmed || GetApplicationMilliseconds() - mTimerStart <= kSubmenuDelayMs)
        return;
    const ControlRCPtr hold(this);
    // The open submenu closes in any case, which disarms the timer. A plain entry resting under
    // the pointer thus closes a submenu after the delay, and an entry with a submenu opens its
    // own.
    CloseSubmenu();
    const RCPtr<LMenuItemDescriptor> entry = EntryAt(mEndIndex);
    if (entry && entry->HasSubmenu())
        OpenSubmenu(static_cast<std::uint32_t>(mEndIndex));
}

void LPopupMenu::OnSelectionChanged()
{
    LCheckedListBox::OnSelectionChanged();
    const RCPtr<LMenuItemDescriptor> entry = EntryAt(mEndIndex);
    if (!entry)
        return;
    const ControlRCPtr hold(this);
    // The entry whose submenu this is stays the parent's selection.
    if (LPopupMenu* parent = GetParentPopup())
    {
        // While the pointer moves inside a submenu, the parent's selection goes back to the entry
        // that opened it, and its timer stops so that it does not close this submenu.
        const std::int32_t opened = parent->IndexOfEntry(parent->mOpenSubmenuItem.Get());
        if (opened >= 0 && parent->GetEndIndex() != opened)
        {
            parent->SetSelectionRange(static_cast<std::uint32_t>(opened), -1, true);
            parent->DisarmSubmenuTimer();
        }
    }
    if (!entry->HasSubmenu())
    {
        // Resting on a plain entry while a submenu is open closes that submenu after the delay.
        if (mOpenSubmenu)
            ArmSubmenuTimer();
        return;
    }
    // The entry whose submenu is already open needs no timer.
    if (entry.Get() == mOpenSubmenuItem.Get())
    {
        DisarmSubmenuTimer();
        return;
    }
    // Only the pointer resting on the entry opens its submenu, not a key that moved to it.
    const std::int32_t shownIn = RowOfItem(static_cast<std::uint32_t>(mEndIndex));
    const RCPtr<LListBoxItem> row =
        shownIn >= 0 ? GetItemControl(static_cast<std::uint32_t>(shownIn)) : RCPtr<LListBoxItem>();
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!row || !rootWindow)
        return;
    const PointT<double> origin = row->GetOriginInRoot();
    const PointT<std::int32_t> pointer = rootWindow->GetMousePosition();
    const RectT<double> rect = row->GetRect();
    // The pointer must lie inside the row's rectangle in root coordinates; otherwise a key moved
    // the selection and the timer is not armed.
    if (pointer.x >= origin.x && pointer.y >= origin.y && pointer.x < origin.x + rect.width &&
        pointer.y < origin.y + rect.height)
        ArmSubmenuTimer();
}

NVRESULT LPopupMenu::OpenSubmenu(std::uint32_t index)
{
    const RCPtr<LMenuItemDescriptor> entry = EntryAt(static_cast<std::int32_t>(index));
    if (!entry || !entry->HasSubmenu())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    // Only one submenu is open at a time.
    CloseSubmenu();
    LControlFactory* factory = GetControlFactory();
    if (factory == nullptr || !mDescriptor)
        return E_FAIL;
    // The layout is copied, so the placement the submenu gets below does not change this popup's
    // descriptor.
    const RCPtr<LLayoutDescriptor> layout =
        mDescriptor->GetLayout() ? mDescriptor->GetLayout()->Copy() : MakeRC<LLayoutDescriptor>();
    const RCPtr<LControlDescriptor> descriptor =
        factory->DeriveDescriptor(mDescriptor, layout, String(kSubmenuName));
    // The submenu closed before leaves at once, so that the new one can take its name.
    ProcessPendingRemovals();
    // Creating and showing the child can move the focus, which would otherwise make SetFocus close
    // the chain.
    mIgnoreNextFocus = true;
    const ControlRCPtr control = factory->CreateControl(descriptor, hold);
    const RCPtr<LPopupMenu> submenu(dynamic_cast<LPopupMenu*>(control.Get()));
    if (!submenu)
    {
        // A created control that is not a popup is detached, and nothing stays open.
        if (control)
            control->Detach();
        return E_FAIL;
    }
    mOpenSubmenu = submenu;
    mOpenSubmenuItem = RCPtr<LMenuDescriptor>(entry);

    // The parent's entry is the submenu's menu itself, not a copy.
    submenu->mOwner = mOwner;
    submenu->mAutoClose = mAutoClose;
    submenu->LoadMenu(RCPtr<LMenuDescriptor>(entry));

    // Beside the entry's row, inside the root window where it can be.
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    const RectT<std::int32_t> client = rootWindow ? rootWindow->GetWindowRectCached() : RectT<std::int32_t>{};
    const RectT<double> row = GetItemRect(index);
    const PointT<double> origin = GetOriginInRoot();
    const RectT<double> own = submenu->GetRect();
    const std::int64_t ox = RoundToInt32(origin.x);
    const std::int64_t oy = RoundToInt32(origin.y);
    const std::int64_t sw = RoundToInt32(own.width);
    const std::int64_t sh = RoundToInt32(own.height);
    const std::int64_t rowRight = TruncToInt32(RoundToInt32(row.x) + RoundToInt32(row.width));
    // The submenu goes right of the row. If it would pass the root window's right edge it flips to
    // the left by its own width, and goes back to the right if that passes the left edge. With an
    // origin at 900, a row ending at 200, a width of 150 and a client 1200 wide, 1250 > 1200 gives
    // x = -150, at 750 in the window.
    std::int64_t x = rowRight;
    if (ox + x + sw > client.width)
        x = -sw;
    if (ox + x < 0)
        x = rowRight;
    std::int64_t y = RoundToInt32(row.y);
    // Vertically the submenu moves up until its bottom fits, but never above the root window's
    // top.
    if (oy + y + sh > client.height)
        y = client.height - oy - sh;
    if (oy + y < 0)
        y = 0;
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        PositionPlacement position;
        PlacementReference size;
        if (submenu->GetPlacement(axis, position, size) < 0)
            continue;
        position.relOffset = 0.0f;
        // The offsets are relative to this popup, the submenu's parent.
        position.absOffset = static_cast<double>(axis == 0 ? x : y);
        submenu->SetPlacement(axis, position, size);
    }

    if (mUpdater)
        submenu->mUpdater = mUpdater;
    submenu->SetVisible(true);
    return S_OK;
}

void LPopupMenu::EnterSubmenu()
{
    if (!mOpenSubmenu)
        return;
    const RCPtr<LPopupMenu> submenu = mOpenSubmenu;
    // The submenu's first item is selected, so keys go on from its top.
    if (submenu->GetItemCount() > 0)
        submenu->SetSelectionRange(0, -1, true);
    // The keys go on in the submenu.
    if (!submenu->HasFocus())
        submenu->SetFocus(true);
}

NVRESULT LPopupMenu::CloseSubmenu()
{
    DisarmSubmenuTimer();
    if (mOpenSubmenu)
    {
        const ControlRCPtr hold(this);
        const RCPtr<LPopupMenu> submenu = mOpenSubmenu;
        // Hiding the submenu hands the focus back to this popup, and that SetFocus must not close
        // the chain.
        mIgnoreNextFocus = true;
        // Deeper submenus close first, so the whole lower chain goes.
        submenu->CloseSubmenu();
        submenu->SetVisible(false);
        RemoveChild(ControlRCPtr(submenu));
        mOpenSubmenu = nullptr;
    }
    // Cleared even without an open submenu, so OnSelectionChanged no longer treats the entry as
    // opened.
    mOpenSubmenuItem = nullptr;
    return S_OK;
}

NVRESULT LPopupMenu::CloseMenuChain()
{
    // Each popup on the way up is marked, so that ActivateItem, SetFocus, Escape and condition
    // changes do not close the chain again.
    mClosed = true;
    if (LPopupMenu* parent = GetParentPopup())
    {
        parent->CloseMenuChain();
        return S_OK;
    }
    const ControlRCPtr hold(this);
    DisarmSubmenuTimer();
    CloseSubmenu();
    // Only the top popup removes itself; its submenus go through CloseSubmenu.
    return mParent ? mParent->RemoveChild(hold) : S_OK;
}

// --- Choosing ---------------------------------------------------------------------------------------

bool LPopupMenu::ConfirmActivation()
{
    const RCPtr<LMenuItemDescriptor> entry = EntryAt(mEndIndex);
    // Nothing selected counts as a finished choice: true.
    if (!entry)
        return true;
    // An entry with a command is activated even when it also holds a submenu.
    if (!entry->HasSubmenu() || !entry->GetCommand().IsEmpty())
    {
        if (LPopupMenu* parent = GetParentPopup())
            parent->mIgnoreNextFocus = true;
        ActivateItem(entry);
        return true;
    }
    // An entry that only holds a submenu opens it, as Right does; the popup stays.
    if (entry.Get() != mOpenSubmenuItem.Get() && OpenSubmenu(static_cast<std::uint32_t>(mEndIndex)) >= 0)
        EnterSubmenu();
    // false: the popup stays open, with the submenu entered.
    return false;
}

NVRESULT LPopupMenu::ActivateItem(const RCPtr<LMenuItemDescriptor>& item)
{
    const ControlRCPtr hold(this);
    // The focus goes back first, so that the menu's own focus loss comes before the command.
    ReturnFocusFromMenuBar();
    if (mAutoClose && !mClosed)
        SetVisible(false);
    if (const RCPtr<LNotificationReceiver> receiver = FindCommandReceiver(); receiver && item)
    {
        // -1 when the selection is outside the menu.
        const std::int32_t index = IsValidIndex(mEndIndex) ? mEndIndex : -1;
        LPopupMenu* top = GetTopPopup();
        const ControlRCPtr holdTop(top);
        // The top popup reports the activation, whichever popup of the chain was chosen in.
        top->PostNotificationNamed(NID_ITEM_ACTIVATED);
        const RCPtr<LMenuActivationParam> param = LMenuActivationParam::Create(item, index);
        // The command is the notification's name, and its payload carries the entry and its index.
        PostNamedNotification(receiver, item->GetCommand().GetBuffer(), RCPtr<LRefCountedObject>(param));
    }
    if (mAutoClose && !mClosed)
        CloseMenuChain();
    return S_OK;
}

bool LPopupMenu::IsInMenuBar(const LControl& control)
{
    // True when any ancestor, at any depth, is a main menu.
    for (ControlRCPtr ancestor = control.GetParent(); ancestor; ancestor = ancestor->GetParent())
        if (dynamic_cast<LMainMenu*>(ancestor.Get()) != nullptr)
            return true;
    return false;
}

void LPopupMenu::ReturnFocusFromMenuBar()
{
    // Out of the menu bar, the focus goes back where the user was working.
    for (ControlRCPtr ancestor = mParent; ancestor; ancestor = ancestor->GetParent())
    {
        // Only the nearest main menu ancestor is used. Its edit target takes the focus only while
        // it sits in a root window.
        if (dynamic_cast<LMainMenu*>(ancestor.Get()) == nullptr)
            continue;
        const ControlRCPtr target = ancestor->GetEditTarget();
        if (target && target->GetTopRootWindowRef())
            target->SetFocus(true);
        break;
    }
}

// --- Focus, conditions, keys and the pointer --------------------------------------------------------

NVRESULT LPopupMenu::SetFocus(bool forward)
{
    const ControlRCPtr hold(this);
    // A popup that already holds or contains the focus and is focused again closes the chain,
    // unless one focus change was announced through mIgnoreNextFocus.
    if ((mHasFocus || mContainsFocus) && !mIgnoreNextFocus && mAutoClose && !mClosed)
        CloseMenuChain();
    // The flag spares a single call only.
    mIgnoreNextFocus = false;
    return LCheckedListBox::SetFocus(forward);
}

void LPopupMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // The list box's look switching is left out: a menu shows no focus.
    LScrollView::OnConditionsChanged(conditions);
    if (!conditions)
        return;
    const ControlRCPtr hold(this);
    const std::uint32_t before = conditions->oldConditions;
    const std::uint32_t now = conditions->newConditions;
    const bool submenu = GetParentPopup() != nullptr;
    const std::uint32_t focus = kHasFocus | kContainsFocus;
    // Only a top popup closes the chain when it loses the focus, and only while it is visible with
    // a size. A submenu that takes the focus leaves the top containing it, so moving into a
    // submenu closes nothing.
    if (((before ^ now) & focus) != 0 && !submenu && (now & focus) == 0 && IsVisible(false) && mWidth > 0 &&
        mHeight > 0 && mAutoClose && !mClosed)
        CloseMenuChain();
    if ((before & kVisible) != 0 && (now & kVisible) == 0)
    {
        // A hidden top popup closes its submenus; a hidden submenu has already been closed by its
        // parent.
        if (!submenu)
            CloseSubmenu();
    }
    else if ((before & kVisible) == 0 && (now & kVisible) != 0)
    {
        // The entries' states are asked for anew on each show.
        UpdateState();
    }
}

NVRESULT LPopupMenu::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    // A null key is passed on unhandled: 1.
    if (!key)
        return 1;
    const ControlRCPtr hold(this);
    switch (key->GetKeyWord())
    {
    case kPopupLeftKeyWord:
        // In a submenu, Left closes this popup through its parent; in a top popup it is taken and
        // does nothing.
        if (LPopupMenu* parent = GetParentPopup())
        {
            const ControlRCPtr holdParent(parent);
            parent->CloseSubmenu();
            // Hiding this popup gave the parent the focus already, unless it had none to give.
            if (!parent->HasFocus())
                parent->SetFocus(true);
        }
        return S_OK;
    case kPopupRightKeyWord:
        // Right opens the selected entry's submenu and moves the keys into it; on any other entry
        // it is taken and does nothing.
        if (const RCPtr<LMenuItemDescriptor> entry = EntryAt(mEndIndex); entry && entry->HasSubmenu())
        {
            if (OpenSubmenu(static_cast<std::uint32_t>(mEndIndex)) >= 0)
                EnterSubmenu();
        }
        return S_OK;
    case kPopupEscapeKeyWord:
        if (mAutoClose && !mClosed)
        {
            CloseMenuChain();
        }
        else if (const RCPtr<LComboMenu> title = DynamicCast<LComboMenu>(GetTopPopup()->GetParent());
                 title && IsInMenuBar(*title))
        {
            // A menu of the bar closes through its title, which keeps the chain: the focus goes
            // back where the user was working, as after a choice, and the title closes its menu.
            // A combo menu out of any bar keeps its menu open: only the title closes it.
            const ControlRCPtr holdTitle(title);
            ReturnFocusFromMenuBar();
            if (title->IsDropDownOpen())
                title->ShowDropDown(false);
        }
        return S_OK;
    default:
        return LCheckedListBox::OnKeyHook(key);
    }
}

void LPopupMenu::MoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    LCheckedListBox::MoveHook(point);
    // Only a left drag captured by this popup is handed on, and only once the pointer leaves the
    // popup's own rectangle.
    if (!point || !mCapture || !mLeftDragging)
        return;
    if (point->x >= 0 && point->y >= 0 && point->x < mWidth && point->y < mHeight)
        return;
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    if (!rootWindow)
        return;
    const ControlRCPtr hold(this);
    const PointT<double> origin = GetOriginInRoot();
    PointT<std::int32_t> local;
    // The point is local to this popup, so the popup's origin turns it into root coordinates.
    const ControlRCPtr under = rootWindow->FindControlAt(
        {RoundToInt32(origin.x + point->x), RoundToInt32(origin.y + point->y)}, local, false);
    // A title of the menu bar takes the press over and opens its own menu.
    if (const RCPtr<LComboMenu> title = DynamicCast<LComboMenu>(under))
    {
        title->BeginMouseCapture(LMouseButtonParam::kLeft, 0, 0);
        return;
    }
    // The nearest popup at or above the control under the pointer takes the press over when it
    // belongs to this chain.
    for (ControlRCPtr control = under; control; control = control->GetParent())
    {
        auto* popup = dynamic_cast<LPopupMenu*>(control.Get());
        if (popup == nullptr)
            continue;
        if (popup != this && IsInMenuChain(popup))
            popup->BeginMouseCapture(LMouseButtonParam::kLeft, 0, 0);
        break;
    }
}

NVRESULT LPopupMenu::ShowAt()
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    // Without a root window nothing is shown and S_OK is returned.
    if (!rootWindow)
        return S_OK;
    const ControlRCPtr hold(this);
    const PointT<std::int32_t> pointer = rootWindow->GetMousePosition();
    const RectT<std::int32_t> client = rootWindow->GetWindowRectCached();
    const std::int32_t extent[] = {client.width, client.height};
    const std::int32_t size[] = {RoundToInt32(mWidth), RoundToInt32(mHeight)};
    const std::int32_t at[] = {pointer.x, pointer.y};
    // Where the parent's client area begins in the root window: its place and its look's client
    // offset. The placement below is docked, which already keeps it in view of the parent's
    // scrolled content, so the scroll offset does not enter here.
    PointT<double> parentContent{0.0, 0.0};
    if (mParent)
    {
        const PointT<double> origin = mParent->GetOriginInRoot();
        const PointT<double> clientOffset = mParent->GetClientOffset();
        parentContent = {origin.x + clientOffset.x, origin.y + clientOffset.y};
    }
    const double contentOrigin[] = {parentContent.x, parentContent.y};
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        // The corner starts at the pointer, moves back until the popup fits, and never goes below
        // 0: a pointer at 700 with a height of 200 in a client 800 high puts the top at 600.
        std::int64_t v = at[axis];
        if (v + size[axis] > extent[axis])
            v = static_cast<std::int64_t>(extent[axis]) - size[axis];
        if (v < 0)
            v = 0;
        PositionPlacement position;
        PlacementReference placementSize;
        if (GetPlacement(axis, position, placementSize) < 0)
            continue;
        // The corner, measured from the parent's client area whatever rule the skin gave the
        // popup: the content origin above is that area's.
        position.anchor = 0.0f;
        position.kind = ReferenceKind::Client;
        position.relOffset = 0.0f;
        // The root position is turned into an offset from the parent's client area.
        position.absOffset = static_cast<double>(v - RoundToInt32(contentOrigin[axis]));
        position.docked = true;
        SetPlacement(axis, position, placementSize);
    }
    SetVisible(true);
    // The popup takes the focus, so that keys reach it and a later focus loss closes it.
    if (!mHasFocus)
        SetFocus(true);
    return S_OK;
}

// --- The status bar ---------------------------------------------------------------------------------

NVRESULT LPopupMenu::OnItemHoverChange(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr& notification)
{
    auto* row = dynamic_cast<LMenuListBoxItem*>(sender.Get());
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get()) : nullptr;
    // 0 is returned on every path, whatever the notification holds.
    if (row == nullptr || conditions == nullptr)
        return 0;
    // Only a change of the hot condition counts: rising shows the entry's extra text, falling
    // restores the status bar.
    const bool rose = (conditions->newConditions & kHot) != 0 && (conditions->oldConditions & kHot) == 0;
    const bool fell = (conditions->newConditions & kHot) == 0 && (conditions->oldConditions & kHot) != 0;
    if (rose)
    {
        const std::int32_t index = IndexOfItemControl(ControlRCPtr(row));
        const RCPtr<LMenuItemDescriptor> entry =
            IsValidIndex(index) ? EntryAt(index) : RCPtr<LMenuItemDescriptor>();
        // An entry without extra text leaves the status bar as it is.
        if (entry && !entry->GetExtraText().IsEmpty())
            GetApplicationServices().SetStatusBarText(entry->GetExtraText(), false);
    }
    else if (fell)
    {
        GetApplicationServices().RestoreStatusBarText(false);
    }
    return 0;
}
} // namespace NV

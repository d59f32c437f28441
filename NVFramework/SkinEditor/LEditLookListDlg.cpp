/*
 * Edits a control's look list as a two-column table: FillLookList turns each entry into a row
 * holding a label and an LLookChoice, which offers the named looks and remembers the row's handle,
 * and GetLookList turns the rows back into handles. Every edit reads the whole list back with
 * GetLookList, changes it, rebuilds every row with FillLookList using the stored mControl, then
 * restores a selection. InitializeEditor subscribes the buttons and the list's right click. The
 * right click shows a menu built from the current rows, and its requests return through
 * OnNotification to OnLookMenuCommand.
 */
#include "SkinEditor/LEditLookListDlg.h"

#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <vector>

namespace NV
{
namespace
{
using String = LEditLookListDlg::String;

// The name a row shows for a look handle: its base look's, none for an empty entry.
String ChosenName(const RCPtr<LLookDescriptor>& look)
{
    // An empty handle and a handle without a base both count as an empty entry.
    if (!look || !look->GetBase())
        return String(LEditLookListDlg::kNoLookName);
    return look->GetBase()->GetName();
}
} // namespace

LEditLookListDlg::LEditLookListDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LEditLookListDlg::GetChildTable()
{
    // Static, so the returned table stays valid after the call; each entry names the child that
    // BindChildren stores into the member.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LEditLookListDlg::mAddButton>(kAddButtonName),
        EditorControl::Child<&LEditLookListDlg::mRemoveButton>(kRemoveButtonName),
        EditorControl::Child<&LEditLookListDlg::mList>(kListName)};
    return children;
}

NVRESULT LEditLookListDlg::InitializeEditor()
{
    BindChildren(GetChildTable());
    // Only children that were found are subscribed, so a skin lacking one leaves that action
    // unavailable while initialization still returns S_OK.
    if (mAddButton)
        SubscribeIfPresent(&LEditLookListDlg::OnButtonClick, ControlRCPtr(mAddButton), NID_LEFT_CLICK);
    if (mRemoveButton)
        SubscribeIfPresent(&LEditLookListDlg::OnButtonClick, ControlRCPtr(mRemoveButton), NID_LEFT_CLICK);
    if (mList)
        SubscribeIfPresent(&LEditLookListDlg::OnItemRightClick, ControlRCPtr(mList), NID_ITEM_RIGHT_CLICK);
    return S_OK;
}

NVRESULT LEditLookListDlg::OnNotification(const NotificationDistributorRCPtr& sender,
                                          const ConstNotificationRCPtr& notification)
{
    // The popup hands a chosen entry to the dialog with no sender; whoever sends one of the
    // menu's requests, the dialog acts on it.
    if (IsCreated() && notification &&
        (notification->IsNamed(kInsertLookRequest) || notification->IsNamed(kRemoveLookRequest) ||
         notification->IsNamed(kCopyToLookRequest) || notification->IsNamed(kCopyFromLookRequest)))
    {
        // Keeps a reference to the dialog for the rest of the command, which rebuilds every row.
        const ControlRCPtr hold(this);
        OnLookMenuCommand(sender, notification);
        return S_OK;
    }
    return LEditorControl::OnNotification(sender, notification);
}

// --- Rows ----------------------------------------------------------------------------------------

LEditLookListDlg::String LEditLookListDlg::RowLabel(std::uint32_t index)
{
    if (mControl)
        return mControl->GetLookIndexName(index);
    // Without a control the index is printed with two digits, e.g. index 3 gives "Look Index 03:".
    return String::Format(kLabelFormat, index);
}

NVRESULT LEditLookListDlg::FillLookList(const LookList& looks, const ControlRCPtr& control)
{
    const ControlRCPtr hold(this);
    mControl = control;
    if (!mList)
        return S_OK;
    // Rows are rebuilt from scratch, so the earlier selection is lost; the edit methods restore
    // one afterwards.
    mList->RemoveAllItems();

    // The named looks, content-derived ones left out; an empty entry offers "no look" first.
    LLookDescriptorBase::Names named;
    LLookDescriptorBase::GetNamedLookNames(named, false);

    const std::uint32_t count = looks.GetCount();
    mList->SetRowCount(count);
    // Walks from the last index down; i-- > 0 stops after 0 without wrapping the unsigned counter,
    // and a count of 0 runs no iteration.
    for (std::uint32_t i = count; i-- > 0;)
    {
        const RCPtr<LLookDescriptor>& look = *looks.GetAt(i);
        const auto choice = MakeRC<LLookChoice>(look);
        // Row 0 always needs a look: "no look" is offered there only to show an empty entry
        // truthfully, so that OK alone never assigns one.
        if (i > 0 || ChosenName(look) == String(kNoLookName))
            choice->Append(MakeWrapperStringable(String(kNoLookName)));
        // Example: with named looks A and B, row 2 offers "< No Look Defined >", A, B, while row 0
        // holding A offers only A and B.
        for (std::uint32_t n = 0; n < named.GetCount(); ++n)
            choice->Append(MakeWrapperStringable(*named.GetAt(n)));
        // The chosen text starts as the filled look's base name, which GetLookList later compares
        // with to keep the same handle.
        choice->SetName(ChosenName(look));

        RCPtrArray<LTaggableObject> cells;
        cells.Append(MakeWrapperStringable(RowLabel(i)));
        cells.Append(RCPtr<LTaggableObject>(choice));
        mList->SetRowData(i, cells);
    }
    // Selecting row 0 here gives RemoveLook its fallback when the old row no longer exists.
    if (count > 0)
        SelectOnly(0);
    if (mRemoveButton)
        mRemoveButton->SetEnabled(count >= 2);
    return S_OK;
}

NVRESULT LEditLookListDlg::GetLookList(RCPtr<LookList>& looks)
{
    // An array passed in is reused and cleared; an empty reference gets a new one.
    if (!looks)
        looks = LookList::Create();
    looks->Clear();
    if (!mList)
        return S_OK;
    const std::int32_t count = mList->GetItemCount();
    for (std::int32_t row = 0; row < count; ++row)
    {
        const auto r = static_cast<std::uint32_t>(row);
        // Column 1 is the choice column; its text is the name the combo editor wrote back.
        const String name = mList->GetCellText(1, r);
        RCPtr<LLookDescriptor> look;
        // Example: a row filled from a handle on base Foo and still showing Foo returns that
        // handle; switched to Bar, it returns a new descriptor on Bar, or an empty entry when
        // FindByName finds no Bar.
        const auto* choice = dynamic_cast<const LLookChoice*>(mList->GetCellData(1, r).Get());
        if (name == String(kNoLookName))
        {
            // An empty entry, whatever a look of that name may be.
        }
        else if (choice != nullptr && choice->GetLook() && ChosenName(choice->GetLook()) == name)
        {
            // Still the look the row came with: the same handle, overrides and all.
            look = choice->GetLook();
        }
        else if (const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindByName(name, true))
        {
            look = LLookDescriptor::Create(ConstRCPtr<LLookDescriptorBase>(base));
        }
        // Each row appends exactly one entry, empty ones included, so entry i always comes from
        // row i.
        looks->Append(look);
    }
    return S_OK;
}

std::int32_t LEditLookListDlg::SelectedRow()
{
    if (!mList)
        return -1;
    const std::vector<std::uint32_t>& rows = mList->GetSelectedRows();
    // With several rows selected, the first in GetSelectedRows' order counts.
    return rows.empty() ? -1 : static_cast<std::int32_t>(rows.front());
}

void LEditLookListDlg::SelectOnly(std::uint32_t row)
{
    // A row past the end is ignored, which leaves FillLookList's row-0 selection in place after
    // removing the last row.
    if (mList && row < static_cast<std::uint32_t>(mList->GetItemCount()))
        mList->SetSelection(row, -1, true);
}

// --- Edits ---------------------------------------------------------------------------------------

NVRESULT LEditLookListDlg::InsertLook()
{
    const std::int32_t selected = SelectedRow();
    if (selected < 0)
        return E_FAIL;
    const auto s = static_cast<std::uint32_t>(selected);
    RCPtr<LookList> looks;
    GetLookList(looks);
    // The handle itself is inserted, so both rows share the look and its overrides; e.g. [A,B]
    // with row 1 selected becomes [A,B,B].
    looks->InsertAt(s, *looks->GetAt(s));
    const NVRESULT result = FillLookList(*looks, mControl);
    // FillLookList selected row 0; this moves the selection back to s.
    SelectOnly(s);
    return result;
}

NVRESULT LEditLookListDlg::RemoveLook()
{
    const std::int32_t selected = SelectedRow();
    if (selected < 0)
        return E_FAIL;
    const auto s = static_cast<std::uint32_t>(selected);
    RCPtr<LookList> looks;
    GetLookList(looks);
    RCPtr<LLookDescriptor> removed;
    looks->RemoveAt(s, removed);
    const NVRESULT result = FillLookList(*looks, mControl);
    // Example: [A,B,C] with row 2 selected becomes [A,B]; row 2 no longer exists, so row 0 stays
    // selected.
    SelectOnly(s);
    return result;
}

NVRESULT LEditLookListDlg::CopyLook(std::uint32_t source, std::uint32_t target)
{
    if (!mList)
        return E_FAIL;
    const auto count = static_cast<std::uint32_t>(mList->GetItemCount());
    // Checked against the rows before they are read back, so both GetAt calls below stay in range.
    if (source >= count || target >= count)
        return E_INVALIDARG;
    const std::int32_t selected = SelectedRow();
    RCPtr<LookList> looks;
    GetLookList(looks);
    *looks->GetAt(target) = *looks->GetAt(source);
    const NVRESULT result = FillLookList(*looks, mControl);
    if (selected >= 0)
        SelectOnly(static_cast<std::uint32_t>(selected));
    return result;
}

// --- Menu ----------------------------------------------------------------------------------------

RCPtr<LMenuDescriptor> LEditLookListDlg::BuildLookContextMenu()
{
    auto menu = MakeRC<LMenuDescriptor>();
    const std::int32_t selected = SelectedRow();
    // Without a selection the menu stays empty, since every entry acts on the selected row.
    if (selected < 0)
        return menu;
    menu->InsertNewItem(menu->GetItemCount(), String(kInsertItemText), String(kInsertLookRequest), true,
                        false);
    menu->InsertNewItem(menu->GetItemCount(), String(kRemoveItemText), String(kRemoveLookRequest), true,
                        false);
    auto copyTo = MakeRC<LMenuItemDescriptor>(String(kCopyToMenuText), String(), true, false, false);
    auto copyFrom = MakeRC<LMenuItemDescriptor>(String(kCopyFromMenuText), String(), true, false, false);
    const auto count = static_cast<std::uint32_t>(mList->GetItemCount());
    for (std::uint32_t r = 0; r < count; ++r)
    {
        // Column 0 holds the row labels; each submenu entry's index is its row, which
        // OnLookMenuCommand reads back as the target or source.
        const String label = mList->GetCellText(0, r);
        // Copying a row onto itself is disabled.
        const bool enabled = r != static_cast<std::uint32_t>(selected);
        copyTo->InsertNewItem(r, label, String(kCopyToLookRequest), enabled, false);
        copyFrom->InsertNewItem(r, label, String(kCopyFromLookRequest), enabled, false);
    }
    if (copyTo->GetItemCount() > 0)
    {
        menu->InsertSeparator(menu->GetItemCount());
        menu->InsertItem(menu->GetItemCount(), copyTo);
        menu->InsertItem(menu->GetItemCount(), copyFrom);
    }
    return menu;
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LEditLookListDlg::OnButtonClick(const NotificationDistributorRCPtr& sender,
                                         const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    // Both buttons share this handler; the sender is compared with each button to tell them apart.
    if (mAddButton && sender.Get() == static_cast<LNotificationDistributor*>(mAddButton.Get()))
        InsertLook();
    else if (mRemoveButton && sender.Get() == static_cast<LNotificationDistributor*>(mRemoveButton.Get()))
        RemoveLook();
    return 1;
}

NVRESULT LEditLookListDlg::OnItemRightClick(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    ShowContextMenu(BuildLookContextMenu());
    return 1;
}

NVRESULT LEditLookListDlg::OnLookMenuCommand(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    if (!notification)
        return 1;
    const ControlRCPtr hold(this);
    // The payload carries the activated entry's index; insert and remove ignore it, while the copy
    // requests need it and a selected row.
    const auto* param = dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get());
    const std::int32_t selected = SelectedRow();
    if (notification->IsNamed(kInsertLookRequest))
    {
        InsertLook();
    }
    else if (notification->IsNamed(kRemoveLookRequest))
    {
        RemoveLook();
    }
    else if (param != nullptr && param->index >= 0 && selected >= 0)
    {
        const auto row = static_cast<std::uint32_t>(param->index);
        const auto s = static_cast<std::uint32_t>(selected);
        // Copy To makes the clicked row take the selected row's look; Copy From does the reverse.
        if (notification->IsNamed(kCopyToLookRequest))
            CopyLook(s, row);
        else if (notification->IsNamed(kCopyFromLookRequest))
            CopyLook(row, s);
    }
    return 1;
}
} // namespace NV

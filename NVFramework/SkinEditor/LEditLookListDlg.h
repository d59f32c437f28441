#pragma once
// LEditLookListDlg: the skin editor's sub-dialog that edits one look list of a control (the look
// for each look index, in index order) as a table of rows. Row i shows the name of look index i
// and, in its second column, the look chosen for it from the named looks; rows can be inserted
// (a copy of the selected row after it), removed, and made to take another row's look, through
// the two buttons and a context menu. The opener fills it, runs it modally and, after OK, reads
// the edited list back; nothing else leaves the dialog.
//
// Each row's choice item remembers the look handle it was filled from. A row whose chosen name is
// still that look's name reads back as that very handle, so that the overrides a control's look
// list carries survive an OK without edits, and travel with a row when it is copied or inserted;
// only a row given another name reads back as a new handle on the named base look. An empty
// entry shows "< No Look Defined >" (row 0 included) and reads back empty.
//
// The choice is made by the row's "editable" combo-box editor, which the editor skin gives the
// second column's rows: it offers the choice item's names and writes the chosen one back as the
// item's own text.
//
// User-interface thread only, as all of the editor.
#include "ControlBase/LControl.h"
#include "Controls/LButton.h"
#include "Controls/LDialog.h"
#include "Controls/LMultiColumnListBox.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/LRCPtrArray.h"

#include <cstdint>

namespace NV
{
class LEditLookListDlg : public LEditorControl<LDialog, LEditLookListDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogEditLookList";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogEditLookList";

    static constexpr const wchar_t* kAddButtonName = L"buttonAddLook";
    static constexpr const wchar_t* kRemoveButtonName = L"buttonRemoveLook";
    static constexpr const wchar_t* kListName = L"multiColumnListBoxLooksLookNames";

    // The choice that stands for an empty entry.
    static constexpr const wchar_t* kNoLookName = L"< No Look Defined >";
    // A row's label without a running control.
    static constexpr const wchar_t* kLabelFormat = L"Look Index %02u:";

    // The context menu's entries and their notifications, delivered to the dialog.
    static constexpr const wchar_t* kInsertItemText = L"Insert After";
    static constexpr const wchar_t* kRemoveItemText = L"Remove Selected";
    static constexpr const wchar_t* kCopyToMenuText = L"Copy Look To (Replaces Look)";
    static constexpr const wchar_t* kCopyFromMenuText = L"Copy Look From (Replaces Look)";
    static constexpr const wchar_t* kInsertLookRequest = L"NID_INSERT_LOOK_REQ";
    static constexpr const wchar_t* kRemoveLookRequest = L"NID_REMOVE_LOOK_REQ";
    static constexpr const wchar_t* kCopyToLookRequest = L"NID_COPY_TO_LOOK_REQ";
    static constexpr const wchar_t* kCopyFromLookRequest = L"NID_COPY_FROM_LOOK_REQ";

    using LookList = LRCPtrArray<LLookDescriptor>;

    // The item of a row's second column: the names offered for the row, its own text the chosen
    // one, and the look handle the row was filled from (empty for an empty entry).
    class LLookChoice : public LRCPtrArray<LTaggableObject>
    {
    public:
        explicit LLookChoice(const RCPtr<LLookDescriptor>& look) : mLook(look) {}
        const RCPtr<LLookDescriptor>& GetLook() const { return mLook; }

    private:
        RCPtr<LLookDescriptor> mLook;
    };

    LEditLookListDlg(const ControlRCPtr& parent, const String& name);

    // Once created, the four menu requests go to OnLookMenuCommand whatever their sender; the
    // rest to the editor's dispatch.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;

    // Stores the control (used only for the row labels; may be empty) and builds one row per
    // entry of the list, from the last to the first; row 0 ends selected, and the remove button is
    // enabled from two rows on. 0.
    NVRESULT FillLookList(const LookList& looks, const ControlRCPtr& control);
    // Makes the array when the reference is empty, clears it and fills it from the rows, first to
    // last (see above for what each row gives). 0.
    NVRESULT GetLookList(RCPtr<LookList>& looks);

    // With the selected row s: the look of row s inserted at s, so that rows s and s + 1 hold it;
    // row s selected. E_FAIL, nothing changed, without a selected row.
    NVRESULT InsertLook();
    // With the selected row s: row s removed; row s selected again when there still is one, else
    // row 0. E_FAIL, nothing changed, without a selected row.
    NVRESULT RemoveLook();
    // Row `target` takes the look of row `source`; the selection stays. E_INVALIDARG, nothing
    // changed, for a row that does not exist.
    NVRESULT CopyLook(std::uint32_t source, std::uint32_t target);

    // The context menu for the selected row (empty without one): insert and remove, a separator,
    // and two submenus with an entry per row (labelled as the row, the selected row's disabled)
    // that copy the selected row's look to that row, or that row's look to the selected one.
    RCPtr<LMenuDescriptor> BuildLookContextMenu();

    // --- Handlers (each 1) ------------------------------------------------------------------
    // "NID_LEFT_CLICK" of the add and remove buttons.
    NVRESULT OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // "NID_ITEM_RIGHT_CLICK" of the list: the context menu, shown in the dialog.
    NVRESULT OnItemRightClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // The four menu notifications delivered to the dialog; a copy entry's index in its submenu is
    // the row.
    NVRESULT OnLookMenuCommand(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    const RCPtr<LMultiColumnListBox>& GetList() const { return mList; }
    const RCPtr<LButton>& GetAddButton() const { return mAddButton; }
    const RCPtr<LButton>& GetRemoveButton() const { return mRemoveButton; }

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    // The only selected row; -1 when none is (or the list is missing).
    std::int32_t SelectedRow();
    void SelectOnly(std::uint32_t row);
    // The row's label: the control's name for the index, else the numbered text.
    String RowLabel(std::uint32_t index);

    RCPtr<LButton> mAddButton;
    RCPtr<LButton> mRemoveButton;
    RCPtr<LMultiColumnListBox> mList;
    ControlRCPtr mControl;
};
} // namespace NV

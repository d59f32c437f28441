#pragma once
// LAppChildrenPanel: the application editor's list of the top-level controls of
// the skin it shows, one row per control (its class, its name) in the skin's
// order. Its buttons add a control, change the class, name and skin of the
// selected one, and remove it; its context menu opens the control edit dialog
// of the selected control, alone or with the control in a window of its own.
//
// The panel edits the skin it is given in place (the editor's working copy) and
// tells the editor after each change with "NID_VALUE_CHANGE", once; the list is
// then filled again and row 0 selected. An edited control keeps its place in
// the skin, so that an edit that changes nothing leaves the working copy equal
// to what it was.
//
// Add and edit run the child control dialog. A control given no skin there gets
// a new skin of its own, owned by its class and named "<class>:<name>", with
// one look: the first named look registered (an empty look when there is none).
// A chosen skin is attached as a copy.
//
// The context menu comes from the panel's "CONTEXT_MENU" string-table entries;
// its choices arrive without a sender and are acted on by their command.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LSkinDescriptor.h"

#include <cstdint>

namespace NV
{
class LAddEditControlDlg;

class LAppChildrenPanel : public LEditorControl<LPanel, LAppChildrenPanel>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.AppChildrenPanel";

    static constexpr const wchar_t* kListName = L"multiColumnListBox";
    static constexpr const wchar_t* kAddButtonName = L"buttonAddChild";
    static constexpr const wchar_t* kEditButtonName = L"buttonEditChild";
    static constexpr const wchar_t* kRemoveButtonName = L"buttonRemoveChild";
    static constexpr const wchar_t* kClassColumnHeader = L"Control Class";
    static constexpr const wchar_t* kNameColumnHeader = L"Control Name";
    static constexpr const wchar_t* kRemovePrompt = L"Are you sure you want to remove Control: %s";
    static constexpr const wchar_t* kRemoveCaption = L"Remove Control";
    // Where a refused routing of a context-menu command is reported from.
    static constexpr const char* kSource = "NVFramework/Controls/AppChildrenPanel";
    static constexpr int kItemRoutingLine = 67;
    static constexpr int kSubItemRoutingLine = 74;

    LAppChildrenPanel(const ControlRCPtr& parent, const String& name);

    // The skin becomes the panel's, and the list one row per top-level control in
    // its order; row 0 selected when there are any. Edit and remove are enabled
    // exactly with a selected row. 0; E_INVALIDARG for no skin, nothing changed.
    NVRESULT FillList(const RCPtr<LAppSkin>& skin);

    // The skin for a control added or changed through the dialog: a copy of the
    // class's chosen skin, or with no skin chosen a new one of the class named
    // "<class>:<name>" with one look.
    static RCPtr<LSkinDescriptor> MakeControlSkin(const String& className, const String& controlName,
                                                  const String& skinName);

    // --- Handlers
    // ----------------------------------------------------------------------------
    // "NID_LEFT_CLICK" of the three buttons: remove, or add or edit through the
    // dialog. 1.
    NVRESULT OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // "NID_SELECTION_CHANGE" of the list: edit and remove follow. 0.
    NVRESULT OnListSelectionChange(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& n);
    // "NID_ITEM_RIGHT_CLICK" of the list: the row selected, then the context
    // menu. 1.
    NVRESULT OnItemRightClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // A context-menu choice: the control edit dialog of the selected row's
    // control, also in a window of its own for "NID_MENU_GOTO_CONTROL". 1.
    NVRESULT OnMenuCommand(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    const RCPtr<LAppSkin>& GetSkin() const { return mSkin; }
    const RCPtr<LMultiColumnListBox>& GetList() const { return mList; }
    const RCPtr<LButton>& GetAddButton() const { return mAddButton; }
    const RCPtr<LButton>& GetEditButton() const { return mEditButton; }
    const RCPtr<LButton>& GetRemoveButton() const { return mRemoveButton; }

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    void RouteContextMenu();
    // The selected row; -1 without one (or without the list).
    std::int32_t SelectedRow();
    void EnableRowButtons();
    void RemoveSelected();
    void AddOrEdit(bool edit);
    // The skin name of the last top-level control of that name and class; empty
    // without one.
    String FindControlSkinName(const String& className, const String& controlName) const;

    RCPtr<LMultiColumnListBox> mList;
    RCPtr<LButton> mAddButton;
    RCPtr<LButton> mEditButton;
    RCPtr<LButton> mRemoveButton;
    RCPtr<LAppSkin> mSkin;
};
} // namespace NV

/*
 * Shows an app skin's child controls as rows of class and name, and lets the user add, edit and
 * remove them or jump to a control's editor. FillList keeps the skin in mSkin and rebuilds the
 * rows in the skin's control order. Each change is made on the skin's descriptors, followed by
 * PostValueChange and a refill of the list. Adding and editing run LAddEditControlDlg with every
 * control's name as a sibling and build the chosen skin descriptor through MakeControlSkin.
 * Context-menu commands are routed by name to OnMenuCommand, which passes the selected control's
 * name to the editor dialog.
 */
#include "SkinEditor/LAppChildrenPanel.h"

#include "Application/LFrameworkApp.h"
#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Platform/MessageBox.h"
#include "SkinEditor/LAddEditControlDlg.h"
#include "SkinEditor/LAppSkinEditorDlg.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/InternString.h"
#include "Utilities/Storage/RCPtrArray.h"

namespace NV
{
namespace
{
using String = LAppChildrenPanel::String;

// True only when the notification came from that button; a missing button never matches.
bool IsFromChildrenPanelButton(const NotificationDistributorRCPtr& sender, const RCPtr<LButton>& button)
{
    return button && sender.Get() == static_cast<LNotificationDistributor*>(button.Get());
}
} // namespace

LAppChildrenPanel::LAppChildrenPanel(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LAppChildrenPanel::GetChildTable()
{
    // Static, so the table outlives the call that returns it. Each entry ties a child name to the
    // member that BindChildren fills.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAppChildrenPanel::mList>(kListName),
        EditorControl::Child<&LAppChildrenPanel::mAddButton>(kAddButtonName),
        EditorControl::Child<&LAppChildrenPanel::mEditButton>(kEditButtonName),
        EditorControl::Child<&LAppChildrenPanel::mRemoveButton>(kRemoveButtonName)};
    return children;
}

NVRESULT LAppChildrenPanel::InitializeEditor()
{
    // A missing child leaves its feature off, the panel still made.
    BindChildren(GetChildTable(), MissingChild::kLeaveEmpty);
    if (mList)
    {
        // Column 0 holds the class and column 1 the name; FillList, RemoveSelected, AddOrEdit and
        // OnMenuCommand read cells by these indices.
        mList->SetColumnHeaderText(0, String(kClassColumnHeader));
        mList->SetColumnHeaderText(1, String(kNameColumnHeader));
    }
    // A missing source is refused by the subscription and skipped.
    for (const RCPtr<LButton>* button : {&mAddButton, &mEditButton, &mRemoveButton})
        SubscribeIfPresent(&LAppChildrenPanel::OnButtonClick, ControlRCPtr(*button), NID_LEFT_CLICK);
    SubscribeIfPresent(&LAppChildrenPanel::OnListSelectionChange, ControlRCPtr(mList), NID_SELECTION_CHANGE);
    SubscribeIfPresent(&LAppChildrenPanel::OnItemRightClick, ControlRCPtr(mList), NID_ITEM_RIGHT_CLICK);
    RouteContextMenu();
    return S_OK;
}

void LAppChildrenPanel::RouteContextMenu()
{
    RCPtrArray<LMenuDescriptor, 1, 0> menus;
    GetContextMenuItems(menus);
    // Commands are routed only when there is exactly one context menu; with none or several the
    // panel has no context menu.
    if (menus.GetCount() != 1)
        return;
    const RCPtr<LMenuDescriptor> menu = *menus.GetAt(0);
    SetContextMenu(menu);
    // The popup hands a choice to the panel without a sender: each command is
    // routed by itself.
    const auto route = [this](const RCPtr<LMenuItemDescriptor>& item, int line)
    {
        // Separators and items without a command are skipped. A failed registration throws, and
        // the line constant tells the two call sites apart.
        if (!item || item->IsSeparator() || item->GetCommand().IsEmpty())
            return;
        if (!GetEditorHandlers()->Add(nullptr, InternString(item->GetCommand().GetBuffer()),
                                      &LAppChildrenPanel::OnMenuCommand))
            ThrowIfFailed(E_FAIL, "NV::LAppChildrenPanel::Initialize", kSource, line);
    };
    for (std::uint32_t i = 0; i < menu->GetItemCount(); ++i)
    {
        const RCPtr<LMenuItemDescriptor>& item = menu->GetItem(i);
        // Only one submenu level is walked: an item with a submenu has its entries routed, but not
        // itself.
        if (item && item->HasSubmenu())
        {
            for (std::uint32_t j = 0; j < item->GetItemCount(); ++j)
                route(item->GetItem(j), kSubItemRoutingLine);
        }
        else
        {
            route(item, kItemRoutingLine);
        }
    }
}

// --- The list
// ------------------------------------------------------------------------------------

NVRESULT LAppChildrenPanel::FillList(const RCPtr<LAppSkin>& skin)
{
    // A null skin fails before anything changes, mSkin included.
    if (!skin)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    // The skin is kept even when there is no list, so later changes still have a skin to work on.
    mSkin = skin;
    if (!mList)
        return S_OK;
    mList->RemoveAllItems();
    const LAppSkin::Controls& controls = skin->GetControls();
    for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
    {
        const LControlDescriptor* control = controls.GetAt(i)->Get();
        RCPtrArray<LTaggableObject> cells;
        cells.Append(MakeWrapperStringable(control ? control->GetClassName() : String()));
        cells.Append(MakeWrapperStringable(control ? control->GetName() : String()));
        // Each row is inserted at the end, so rows follow the skin's control order.
        mList->InsertRow(static_cast<std::uint32_t>(mList->GetItemCount()), cells);
    }
    // The first row is selected only when rows exist and none is selected yet, so Edit and Remove
    // have a target.
    if (controls.GetCount() > 0 && SelectedRow() < 0)
        mList->SetSelection(0, -1, true);
    EnableRowButtons();
    return S_OK;
}

std::int32_t LAppChildrenPanel::SelectedRow()
{
    if (!mList)
        return -1;
    const std::vector<std::uint32_t>& rows = mList->GetSelectedRows();
    // The first selected row, or -1 when none is selected or there is no list.
    return rows.empty() ? -1 : static_cast<std::int32_t>(rows.front());
}

void LAppChildrenPanel::EnableRowButtons()
{
    const bool selected = SelectedRow() >= 0;
    for (const RCPtr<LButton>* button : {&mEditButton, &mRemoveButton})
        if (*button)
            (*button)->SetEnabled(selected);
}

String LAppChildrenPanel::FindControlSkinName(const String& className, const String& controlName) const
{
    // Reads mSkin unchecked; its caller AddOrEdit returns earlier when no skin is set.
    const LAppSkin::Controls& controls = mSkin->GetControls();
    // Searches from the last control back, so when class and name appear twice the later control's
    // skin is returned. The result is empty when nothing matches or the control has no skin.
    for (std::uint32_t i = controls.GetCount(); i-- > 0;)
    {
        const LControlDescriptor* control = controls.GetAt(i)->Get();
        if (control && control->GetName() == controlName && control->GetClassName() == className)
            return control->GetSkin() ? control->GetSkin()->GetSkinName() : String();
    }
    return String();
}

RCPtr<LSkinDescriptor> LAppChildrenPanel::MakeControlSkin(const String& className, const String& controlName,
                                                          const String& skinName)
{
    // A chosen skin is copied from the registered skins. An empty name, or a copy that fails,
    // falls through to a new skin.
    if (!skinName.IsEmpty())
    {
        // The dialog offers only skins registered for the class; one gone meanwhile
        // is made anew.
        if (RCPtr<LSkinDescriptor> copy = LSkinDescriptor::CopySkinDescriptor(className, skinName))
            return copy;
    }
    // The new skin is named class, colon, name; for example, class "Button" and name "ok" give
    // "Button:ok".
    String name(className);
    name.Append(String(L":"));
    name.Append(controlName);
    const RCPtr<LSkinDescriptor> skin =
        LSkinDescriptor::Create(name, className, String(), String(), String());
    LLookDescriptorBase::Names looks;
    LLookDescriptorBase::GetNamedLookNames(looks, false);
    RCPtr<LLookDescriptor> look;
    // The look list always gets one entry: a look made from the first named look, or an empty
    // entry when there is none or it cannot be found.
    if (looks.GetCount() > 0)
    {
        if (const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindByName(*looks.GetAt(0), true))
            look = LLookDescriptor::Create(ConstRCPtr<LLookDescriptorBase>(base));
    }
    const RCPtr<LSkinDescriptor::LookList> list = LSkinDescriptor::LookList::Create();
    list->Append(look);
    skin->SetLookList(list);
    return skin;
}

// --- Changes
// -------------------------------------------------------------------------------------

void LAppChildrenPanel::RemoveSelected()
{
    const std::int32_t row = SelectedRow();
    // Nothing happens without a selected row or a skin.
    if (row < 0 || !mSkin)
        return;
    const String name = mList->GetCellText(1, static_cast<std::uint32_t>(row));
    // The name goes in as it stands: it is no format of its own.
    String question(kRemovePrompt);
    // Only the first "%s" in the prompt is replaced.
    question.Replace(String(L"%s"), name, 1);
    LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp();
    // Without an app, or with any answer but Yes, the skin stays unchanged.
    if (app == nullptr ||
        app->ShowMessageBox(question, String(kRemoveCaption), Platform::MB_YESNO) != Platform::IDYES)
        return;
    // The control is looked up again by name, so a name that is no longer in the skin removes
    // nothing.
    const std::int32_t index = mSkin->FindControlIndex(name);
    if (index < 0)
        return;
    RCPtr<LControlDescriptor> removed;
    mSkin->GetControls().RemoveItem(static_cast<std::uint32_t>(index), removed);
    // The change is posted before the refill, and the refill rebuilds every row and sets the
    // buttons again.
    PostValueChange();
    FillList(mSkin);
}

void LAppChildrenPanel::AddOrEdit(bool edit)
{
    if (!mSkin)
        return;
    LAddEditControlDlg::ChildControl old;
    String oldSkin;
    // Editing needs a selected row; the old class and name come from its cells, and the old skin
    // from the last control that matches them.
    if (edit)
    {
        const std::int32_t row = SelectedRow();
        if (row < 0)
            return;
        old.className = mList->GetCellText(0, static_cast<std::uint32_t>(row));
        old.controlName = mList->GetCellText(1, static_cast<std::uint32_t>(row));
        oldSkin = FindControlSkinName(old.className, old.controlName);
    }
    LAddEditControlDlg::Names siblings;
    const LAppSkin::Controls& controls = mSkin->GetControls();
    // Every control's name goes in as a sibling, including the edited one's own name, which the
    // dialog receives before the siblings.
    for (std::uint32_t i = 0; i < controls.GetCount(); ++i)
    {
        const LControlDescriptor* control = controls.GetAt(i)->Get();
        siblings.Append(control ? control->GetName() : String());
    }
    LAddEditControlDlg::ChildControl chosen;
    // The panel changes nothing when the dialog is cancelled or fails.
    if (!LAddEditControlDlg::Run(siblings, edit ? &old : nullptr, oldSkin, chosen))
        return;
    const String& className = chosen.className;
    const String& controlName = chosen.controlName;
    // The skin descriptor is built first, since the add path and the edit path both attach it.
    const RCPtr<LSkinDescriptor> skin = MakeControlSkin(className, controlName, chosen.skinName);

    // An edit whose old name is empty takes the add path and appends a new control instead.
    if (edit && !old.controlName.IsEmpty())
    {
        // The control stays where it is in the skin: its place is part of the
        // skin's content.
        const std::int32_t index = mSkin->FindControlIndex(old.controlName);
        // A name that is no longer found leaves the controls as they are.
        if (index >= 0)
        {
            const RCPtr<LControlDescriptor> control = *controls.GetAt(static_cast<std::uint32_t>(index));
            if (control)
            {
                control->SetClassName(className);
                control->SetName(controlName);
                control->SetSkin(skin);
            }
        }
    }
    else
    {
        // A new control gets an empty layout and is appended, so its row comes last after the
        // refill.
        const RCPtr<LControlDescriptor> control =
            LControlDescriptor::Create(className, controlName, ConstRCPtr<LAppSkin>(mSkin));
        control->SetLayout(MakeRC<LLayoutDescriptor>());
        control->SetSkin(skin);
        mSkin->GetControls().Append(control);
    }
    PostValueChange();
    FillList(mSkin);
}

// --- Handlers
// ------------------------------------------------------------------------------------

NVRESULT
LAppChildrenPanel::OnButtonClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    // Remove goes to RemoveSelected, Edit opens the dialog for editing, and any other sender, Add
    // included, opens it for adding.
    if (IsFromChildrenPanelButton(sender, mRemoveButton))
        RemoveSelected();
    else
        AddOrEdit(IsFromChildrenPanelButton(sender, mEditButton));
    return 1;
}

NVRESULT
LAppChildrenPanel::OnListSelectionChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    EnableRowButtons();
    return 0;
}

NVRESULT LAppChildrenPanel::OnItemRightClick(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    const ControlRCPtr hold(this);
    // The right-clicked row is selected first, so the menu's commands act on that row.
    EditorControl::SelectRightClickedRow(mList.Get(), notification);
    ShowContextMenu(mContextMenu);
    return 1;
}

NVRESULT
LAppChildrenPanel::OnMenuCommand(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification)
{
    const auto* param =
        notification ? dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get()) : nullptr;
    // A missing notification, payload or item gives an empty command, which matches neither go-to
    // command.
    const String command = param != nullptr && param->item ? param->item->GetCommand() : String();
    const bool gotoChild = command == String(NID_MENU_GOTO_CHILD);
    if (!gotoChild && !(command == String(NID_MENU_GOTO_CONTROL)))
        return 1;
    const std::int32_t row = SelectedRow();
    // Acting needs both a selected row and a top-level control that is the skin editor dialog.
    auto* editor = dynamic_cast<LAppSkinEditorDlg*>(GetTopLevelControl());
    if (row < 0 || editor == nullptr)
        return 1;
    const ControlRCPtr hold(this);
    // Holds both the panel and the editor dialog alive while the control editor opens.
    const ControlRCPtr holdEditor(editor);
    // The flag is true for the go-to-control command and false for the go-to-child command.
    editor->OpenControlEditor(mList->GetCellText(1, static_cast<std::uint32_t>(row)), !gotoChild);
    return 1;
}
} // namespace NV

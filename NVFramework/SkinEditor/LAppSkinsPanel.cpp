/*
 * Builds the skins panel from the editor skin and keeps its list, its buttons and the descriptor
 * passed to FillList in step. Each row's column-0 cell holds the skin object itself, so
 * SkinIndexOfRow finds a row's skin by identity, and every handler that touches the descriptor
 * goes through that lookup. Until FillList has stored a descriptor, SkinIndexOfRow gives -1 and
 * every button action does nothing. The mFilling flag keeps selections that the panel makes from
 * being posted as NID_SELECTION_CHANGE. Load, Remove, Add and Edit change the shared descriptor or
 * the running application directly, then post NID_VALUE_CHANGE.
 */
#include "SkinEditor/LAppSkinsPanel.h"

#include "Application/LFrameworkApp.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Settings/IIniFileManager.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LAddEditAppSkinDlg.h"
#include "Utilities/Storage/RCPtrArray.h"

namespace NV
{
namespace
{
using String = LAppSkinsPanel::String;

// The message-box type of the removal question (Yes and No) and its Yes.
constexpr std::uint32_t kYesNo = 4;
constexpr std::int32_t kYes = 6;
// The user-settings key that holds the current skin index; RemoveSkin rewrites it when the skin on
// screen moves down by one.
const wchar_t* const kCurrentSkinIndexKey = L"CurrentSkinIndex";

// ".A.B" for the suffixes A and B; empty without suffixes.
String SuffixText(const AppSkinName& name)
{
    // Example: suffixes "HD" and "Dark" give ".HD.Dark".
    String text;
    for (std::uint32_t i = 0; i < name.suffixes.GetCount(); ++i)
    {
        text.Append(String(L"."));
        text.Append(*name.suffixes.GetAt(i));
    }
    return text;
}

// A missing button never matches, so a null sender cannot be taken for an absent button.
bool IsFromSkinsPanelButton(const NotificationDistributorRCPtr& sender, const RCPtr<LButton>& button)
{
    return button && sender.Get() == static_cast<const LNotificationDistributor*>(button.Get());
}
} // namespace

LAppSkinsPanel::LAppSkinsPanel(const ControlRCPtr& parent, const String& name) : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LAppSkinsPanel::GetChildTable()
{
    // Built once; each entry binds the child of that name to its member.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAppSkinsPanel::mList>(kListName),
        EditorControl::Child<&LAppSkinsPanel::mAddButton>(kAddButtonName),
        EditorControl::Child<&LAppSkinsPanel::mEditButton>(kEditButtonName),
        EditorControl::Child<&LAppSkinsPanel::mRemoveButton>(kRemoveButtonName),
        EditorControl::Child<&LAppSkinsPanel::mLoadButton>(kLoadButtonName)};
    return children;
}

NVRESULT LAppSkinsPanel::InitializeEditor()
{
    // Held on while binding and subscribing, so any selection notification raised meanwhile is not
    // posted.
    mFilling = true;
    // A missing child leaves its feature off, the panel still made.
    BindChildren(GetChildTable(), MissingChild::kLeaveEmpty);
    if (mList)
    {
        mList->SetColumnHeaderText(0, String(kNameHeader));
        mList->SetColumnHeaderText(1, String(kSuffixesHeader));
    }
    // A missing source is refused by the subscription and skipped.
    for (const RCPtr<LButton>* button : {&mAddButton, &mEditButton, &mRemoveButton, &mLoadButton})
        SubscribeIfPresent(&LAppSkinsPanel::OnButtonClick, ControlRCPtr(*button), NID_LEFT_CLICK);
    SubscribeIfPresent(&LAppSkinsPanel::OnSelectionChange, ControlRCPtr(mList), NID_SELECTION_CHANGE);
    mFilling = false;
    return S_OK;
}

// --- Rows ----------------------------------------------------------------------------------------

std::int32_t LAppSkinsPanel::CurrentSkinIndex()
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    // -1 without a framework application; FillList then selects nothing and UpdateButtons treats
    // no skin as the one on screen.
    return app != nullptr ? app->GetPreferredSkinIndex() : -1;
}

std::int32_t LAppSkinsPanel::SkinCount() const
{
    return mDescriptor ? static_cast<std::int32_t>(mDescriptor->GetSkins().GetCount()) : 0;
}

std::int32_t LAppSkinsPanel::SkinIndexOfRow(std::int32_t row)
{
    // Guards against a missing list or descriptor and against rows outside the list, including -1
    // for no selection.
    if (!mList || !mDescriptor || row < 0 || row >= mList->GetItemCount())
        return -1;
    // A click on a column header sorts the rows: the row's own skin is looked up, not assumed.
    const LTaggableObject* cell = mList->GetCellData(0, static_cast<std::uint32_t>(row)).Get();
    const LApplicationDescriptor::Skins& skins = mDescriptor->GetSkins();
    // Linear search by object identity. Example: after sorting by name, row 0 may hold skin 2, and
    // this returns 2. A row whose cell holds no skin matches nothing and gives -1.
    for (std::uint32_t i = 0; i < skins.GetCount(); ++i)
    {
        if (cell != nullptr && static_cast<const LTaggableObject*>(skins.GetAt(i)->Get()) == cell)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

NVRESULT LAppSkinsPanel::FillList(const RCPtr<LApplicationDescriptor>& descriptor)
{
    // Keeps the panel alive while list calls may run handlers that release it.
    const ControlRCPtr hold(this);
    // Restores the caller's flag afterwards, so a FillList run inside another filling stretch
    // leaves the flag on.
    const bool previous = mFilling;
    mFilling = true;
    mDescriptor = descriptor;
    if (mList)
    {
        mList->RemoveAllItems();
        // Read once, so the marked row and the selected row agree.
        const std::int32_t current = CurrentSkinIndex();
        const std::int32_t count = SkinCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            const RCPtr<LAppSkin>& skin = *mDescriptor->GetSkins().GetAt(static_cast<std::uint32_t>(i));
            RCPtrArray<LTaggableObject> row;
            // The skin object itself is the cell data that SkinIndexOfRow compares against.
            row.Append(RCPtr<LTaggableObject>(skin));
            row.Append(MakeWrapperStringable(skin ? SuffixText(skin->GetName()) : String()));
            const std::int32_t at = mList->GetItemCount();
            mList->InsertRow(static_cast<std::uint32_t>(at), row);
            mList->SetRowAlternate(static_cast<std::uint32_t>(at), i == current);
        }
        // Rows were just inserted in descriptor order, so row index equals skin index here.
        if (count > 0 && current >= 0)
            SelectOnly(current);
    }
    // Called explicitly because the selection made while filling is not passed through
    // OnSelectionChange's posting.
    UpdateButtons();
    mFilling = previous;
    return S_OK;
}

void LAppSkinsPanel::SelectOnly(std::int32_t row)
{
    // A row the list does not have selects nothing.
    if (mList && row >= 0)
        mList->SetSelection(static_cast<std::uint32_t>(row), -1, true);
}

std::int32_t LAppSkinsPanel::GetSelectedSkinIndex()
{
    return mList ? SkinIndexOfRow(mList->GetSelectedIndex()) : -1;
}

RCPtr<LAppSkin> LAppSkinsPanel::GetSelectedSkin()
{
    const std::int32_t index = GetSelectedSkinIndex();
    if (index < 0)
        return RCPtr<LAppSkin>();
    return *mDescriptor->GetSkins().GetAt(static_cast<std::uint32_t>(index));
}

const AppSkinName& LAppSkinsPanel::GetSelectedSkinName()
{
    static const AppSkinName kNone;
    const RCPtr<LAppSkin> skin = GetSelectedSkin();
    return skin ? skin->GetName() : kNone;
}

void LAppSkinsPanel::UpdateButtons()
{
    const std::int32_t row = mList ? mList->GetSelectedIndex() : -1;
    const std::int32_t skin = SkinIndexOfRow(row);
    bool editable = false;
    bool loadable = false;
    if (skin >= 0)
    {
        // The editor's own skin goes by its name alone, whatever its suffixes.
        const String name = mList->GetCellText(0, static_cast<std::uint32_t>(row));
        const bool editorSkin = !name.IsEmpty() && name == String(kEditorSkinName);
        // Edit and Remove stay off for the skin on screen; Load stays on for it.
        editable = !editorSkin && skin != CurrentSkinIndex();
        loadable = !editorSkin;
    }
    for (const RCPtr<LButton>* button : {&mEditButton, &mRemoveButton})
        if (*button)
            (*button)->SetEnabled(editable);
    if (mLoadButton)
        mLoadButton->SetEnabled(loadable);
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LAppSkinsPanel::OnSelectionChange(const NotificationDistributorRCPtr&,
                                           const ConstNotificationRCPtr& notification)
{
    const ControlRCPtr hold(this);
    // Only a user selection with a row is posted; a cleared selection just updates the buttons.
    if (!mFilling && mList && mList->GetSelectedIndex() >= 0)
        PostNotificationNamed(NID_SELECTION_CHANGE,
                              notification ? notification->GetPayload() : RCPtr<LRefCountedObject>());
    UpdateButtons();
    return S_OK;
}

NVRESULT LAppSkinsPanel::OnButtonClick(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    if (IsFromSkinsPanelButton(sender, mLoadButton))
        LoadSelectedSkin();
    else if (IsFromSkinsPanelButton(sender, mRemoveButton))
        AskToRemoveSelectedSkin();
    else if (IsFromSkinsPanelButton(sender, mAddButton))
        AddOrEditSkin(true);
    else if (IsFromSkinsPanelButton(sender, mEditButton))
        AddOrEditSkin(false);
    // Returns 1 whichever button sent the click, including one matching no button.
    return 1;
}

// --- Load and remove -----------------------------------------------------------------------------

void LAppSkinsPanel::LoadSelectedSkin()
{
    const std::int32_t skin = GetSelectedSkinIndex();
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (skin < 0 || app == nullptr)
        return;
    // Takes the skin index, not the row, which may differ after sorting.
    app->SetSkin(skin);
    const std::int32_t selected = mList->GetSelectedIndex();
    const std::int32_t rows = mList->GetItemCount();
    // The alternate mark moves to the selected row, which now holds the skin on screen.
    for (std::int32_t row = 0; row < rows; ++row)
        mList->SetRowAlternate(static_cast<std::uint32_t>(row), row == selected);
    // The row loaded is the skin on screen now: it can no longer be edited or removed.
    UpdateButtons();
    PostNotificationNamed(NID_VALUE_CHANGE);
}

void LAppSkinsPanel::AskToRemoveSelectedSkin()
{
    // The row is captured here because RemoveSkin takes a row index and maps it to a skin itself.
    const std::int32_t row = mList ? mList->GetSelectedIndex() : -1;
    const RCPtr<LAppSkin> skin = GetSelectedSkin();
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (!skin || app == nullptr)
        return;
    const String text = skin->GetName().ToString();
    const String question = String::Format(kRemoveQuestion, text.GetBuffer());
    if (app->ShowMessageBox(question, String(kRemoveCaption), kYesNo) == kYes)
        RemoveSkin(row);
}

NVRESULT LAppSkinsPanel::RemoveSkin(std::int32_t index)
{
    const ControlRCPtr hold(this);
    const std::int32_t skin = SkinIndexOfRow(index);
    // Example: with two skins the first can be removed; with one skin the call fails and nothing
    // changes.
    if (skin < 0 || SkinCount() <= 1)
        return E_FAIL;
    const std::int32_t current = CurrentSkinIndex();
    RCPtr<LAppSkin> removed;
    // The descriptor loses the skin at the skin index and the list loses the row at the row index;
    // the two differ once the rows are sorted.
    mDescriptor->GetSkins().RemoveItem(static_cast<std::uint32_t>(skin), removed);
    mList->RemoveRow(static_cast<std::uint32_t>(index));
    // The index moves with the skin on screen before the selection moves, so that the buttons,
    // and the editor that follows the selection, see which skin is on screen now.
    if (skin < current)
    {
        LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
        if (app != nullptr && app->GetControlFactory())
            app->GetControlFactory()->SetCurrentSkinIndex(current - 1);
        const std::int32_t handle = app != nullptr ? app->GetSettingsHandle(1) : 0;
        // A zero handle means there is no settings file to write, so only the factory is updated.
        if (handle != 0)
        {
            if (IIniFileManager* settings = app->GetSettingsInterface())
                settings->SetInt(handle, String(kCurrentSkinIndexKey), current - 1);
        }
    }
    // Example: removing row 3 selects row 2; removing row 0 selects the new row 0.
    SelectOnly(index > 0 ? index - 1 : 0);
    PostNotificationNamed(NID_VALUE_CHANGE);
    return S_OK;
}

// --- Add and edit --------------------------------------------------------------------------------

NVRESULT LAppSkinsPanel::AddOrEditSkin(bool add)
{
    const std::int32_t index = GetSelectedSkinIndex();
    // Both need the selected skin: an add copies it, an edit renames it.
    if (index < 0)
        return E_FAIL;
    // Opened as an owned editor window; a failure leaves the descriptor untouched.
    const RCPtr<LAddEditAppSkinDlg> dialog = OpenEditorWindow<LAddEditAppSkinDlg>(
        String(LAddEditAppSkinDlg::kDialogName), EditorWindowKind::kOwned);
    if (!dialog)
        return E_FAIL;
    // One name per skin in descriptor order, with an empty name for a null skin, so the dialog can
    // check the new name against every existing one.
    LAddEditAppSkinDlg::Names names;
    const LApplicationDescriptor::Skins& skins = mDescriptor->GetSkins();
    for (std::uint32_t i = 0; i < skins.GetCount(); ++i)
    {
        const RCPtr<LAppSkin>& skin = *skins.GetAt(i);
        names.Append(skin ? skin->GetName() : AppSkinName());
    }
    // -1 asks for a new name; otherwise it passes the index of the skin being renamed.
    dialog->Prepare(names, add ? -1 : index);
    // Only result 1 goes on; any other result, such as a cancel, changes nothing.
    if (dialog->RunModal() != 1)
        return E_FAIL;
    AppSkinName name;
    if (dialog->GetAppSkinName(name) < 0)
        return E_FAIL;

    // Re-read after the modal run because it picks the source of the copy or the skin to rename.
    RCPtr<LAppSkin> skin = *mDescriptor->GetSkins().GetAt(static_cast<std::uint32_t>(index));
    if (!skin)
        return E_FAIL;
    if (add)
    {
        // The selected skin keeps its name; its copy takes the new name and is appended after the
        // last skin.
        skin = LAppSkin::Copy(ConstRCPtr<LAppSkin>(skin));
        if (!skin)
            return E_FAIL;
        skin->SetAppSkinName(name);
        mDescriptor->GetSkins().Append(skin);
    }
    else
    {
        skin->SetAppSkinName(name);
    }
    // The refill moves the selection back to the skin on screen; the post carries the added or
    // renamed skin as its payload.
    FillList(mDescriptor);
    PostNotificationNamed(NID_VALUE_CHANGE, RCPtr<LRefCountedObject>(skin));
    return S_OK;
}
} // namespace NV

/*
 * Runs the modal dialog that asks for a child control's class, name and skin. Run opens the window
 * and loads it with the edited child, the sibling names and the preselected skin; after OK it
 * reads the three answers back. InitializeEditor fills the class combo from the registered
 * descriptors and wires three notifications. A class change refills the skin list with that
 * class's skins. A name change enables OK only for a non-empty name not among the siblings. The
 * closing check refuses an OK that leaves the name, the class or an offered skin unchosen.
 */
#include "SkinEditor/LAddEditControlDlg.h"

#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinModel/LControlDescriptor.h"

namespace NV
{
LAddEditControlDlg::LAddEditControlDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

bool LAddEditControlDlg::Run(const Names& siblings, const ChildControl* edited, const String& selectedSkin,
                             ChildControl& answer)
{
    const RCPtr<LAddEditControlDlg> dialog =
        OpenEditorWindow<LAddEditControlDlg>(String(kDialogName), EditorWindowKind::kOwned);
    if (!dialog)
        return false;
    // SetClassAndName runs first because selecting the class refills the skin list, which
    // SelectSkin then searches; in the other order the chosen skin would be replaced by the
    // refill.
    if (edited != nullptr)
        dialog->SetClassAndName(edited->className, edited->controlName);
    dialog->SetSiblingNames(siblings);
    dialog->SelectSkin(selectedSkin);
    if (dialog->RunModal() != 1)
        return false;
    ChildControl chosen;
    // On failure answer is left untouched, since only the local chosen is filled before the copy.
    if (dialog->GetClassAndName(chosen.className, chosen.controlName) < 0)
        return false;
    // Its result is ignored: a class without skins gives an empty skin name, which the caller
    // receives as it is.
    dialog->GetSkinName(chosen.skinName);
    answer = chosen;
    return true;
}

EditorControl::ChildTable LAddEditControlDlg::GetChildTable()
{
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAddEditControlDlg::mClassCombo>(kClassComboName),
        EditorControl::Child<&LAddEditControlDlg::mNameBox>(kNameBoxName),
        EditorControl::Child<&LAddEditControlDlg::mSkinList>(kSkinListName),
        EditorControl::Child<&LAddEditControlDlg::mOKButton>(kOKButtonName)};
    return children;
}

NVRESULT LAddEditControlDlg::InitializeEditor()
{
    BindChildren(GetChildTable());
    if (mClassCombo)
    {
        // Typed text can become an entry only when the combo has a text box to type in.
        if (mClassCombo->HasTextBox())
            mClassCombo->EnableAddTypedText();
        // After whatever entries the layout gives the combo.
        Names classes;
        LControlDescriptor::GetClassNames(classes);
        for (std::uint32_t i = 0; i < classes.GetCount(); ++i)
            mClassCombo->AddItemText(*classes.GetAt(i));
    }
    if (mNameBox)
        mNameBox->SetCharacterFilter(String(kNameCharacters), true);

    // A missing source is refused by the subscription and skipped.
    SubscribeIfPresent(&LAddEditControlDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);
    SubscribeIfPresent(&LAddEditControlDlg::OnClassSelectionChange, ControlRCPtr(mClassCombo),
                       NID_SELECTION_CHANGE);
    SubscribeIfPresent(&LAddEditControlDlg::OnNameTextChange, ControlRCPtr(mNameBox),
                       NID_TEXTBOX_TEXT_CHANGE);

    // The dialog's own handlers hear nothing before it is made: the skin list is filled here.
    if (mClassCombo)
        mClassCombo->SetSelectedIndex(0);
    // The list follows what the class field shows, which may be typed text rather than the entry
    // just selected.
    FillSkinList(ClassText());
    // OK starts disabled; only OnNameTextChange enables it.
    if (mOKButton)
        mOKButton->SetEnabled(false);
    return S_OK;
}

// --- Reading the children -------------------------------------------------------------------------

LAddEditControlDlg::String LAddEditControlDlg::ClassText() const
{
    if (!mClassCombo)
        return String();
    // What the field shows: a text the user emptied leaves the combo's own text as it was.
    if (const RCPtr<LTextBox> box = mClassCombo->GetTextBox())
        return box->GetText();
    return mClassCombo->GetText();
}

LAddEditControlDlg::String LAddEditControlDlg::NameText() const
{
    return mNameBox ? mNameBox->GetText() : String();
}

std::int32_t LAddEditControlDlg::SelectedSkinIndex() const
{
    if (!mSkinList)
        return -1;
    const std::vector<std::uint32_t>& selected = mSkinList->GetSelectedIndices();
    if (selected.empty() || selected.front() >= mSkinList->GetItemCount())
        return -1;
    return static_cast<std::int32_t>(selected.front());
}

void LAddEditControlDlg::SelectFirstSkin()
{
    if (mSkinList && mSkinList->GetItemCount() > 0)
        mSkinList->SetSelectionRange(0, -1, true);
}

// --- Filling and reading back ---------------------------------------------------------------------

NVRESULT LAddEditControlDlg::FillSkinList(const String& className)
{
    if (!mSkinList)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // The selection is cleared before the items are removed; the first new skin is then selected
    // whatever SetItemTexts returned, and that result is passed on.
    mSkinList->ClearSelection();
    mSkinList->RemoveAllItems();
    Names skins;
    LControlDescriptor::GetSkinNames(className, skins);
    const NVRESULT result = mSkinList->SetItemTexts(skins);
    SelectFirstSkin();
    return result;
}

NVRESULT LAddEditControlDlg::SetClassAndName(const String& className, const String& controlName)
{
    const ControlRCPtr hold(this);
    String caption;
    if (const RCPtr<LStringTable> table = GetStringTable())
        table->GetString(kEditCaptionId, caption);
    // The edit caption is set even when a name is empty and E_FAIL follows.
    SetText(caption);
    if (className.IsEmpty() || controlName.IsEmpty())
        return E_FAIL;
    if (mClassCombo)
    {
        const RCPtr<LListBox>& list = mClassCombo->GetListBox();
        std::int32_t index = list ? list->FindItemByText(className, true) : -1;
        // A class that no entry shows is added, so an edited child whose class is not registered
        // still appears selected.
        if (index < 0)
            index = mClassCombo->AddItemText(className);
        // Another entry selected refills the skin list through the combo's notification.
        if (index >= 0)
            mClassCombo->SetSelectedIndex(index);
    }
    if (mNameBox)
        mNameBox->SetText(controlName);
    return S_OK;
}

void LAddEditControlDlg::SetSiblingNames(const Names& names)
{
    mSiblingNames = names;
}

NVRESULT LAddEditControlDlg::SelectSkin(const String& skinName)
{
    // An empty name changes nothing and gives S_FALSE; a name not in the list selects the first
    // skin instead and gives E_FAIL.
    if (skinName.IsEmpty())
        return S_FALSE;
    if (mSkinList && mSkinList->SelectItemByText(skinName, -1, true) >= 0)
        return S_OK;
    SelectFirstSkin();
    return E_FAIL;
}

NVRESULT LAddEditControlDlg::GetClassAndName(String& className, String& controlName)
{
    if (!mClassCombo)
        return E_FAIL;
    const String classText = ClassText();
    const String nameText = NameText();
    // On E_FAIL both outputs keep their previous values.
    if (classText.IsEmpty() || nameText.IsEmpty())
        return E_FAIL;
    className = classText;
    controlName = nameText;
    return S_OK;
}

bool LAddEditControlDlg::GetSkinName(String& skinName)
{
    const std::int32_t index = SelectedSkinIndex();
    const LListBox::ItemData& data =
        index >= 0 ? mSkinList->GetItemData(static_cast<std::uint32_t>(index)) : LListBox::ItemData();
    // The name comes from the item's data, not its shown text; the return value is true when no
    // skin name was found.
    skinName = data ? data->ToString() : String();
    return skinName.IsEmpty();
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LAddEditControlDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    auto* args = notification ? dynamic_cast<LCancelArgs*>(notification->GetPayload().Get()) : nullptr;
    if (args == nullptr || GetResult() != 1 || !mNameBox || !mClassCombo)
        return 1;
    String skin;
    GetSkinName(skin);
    // A class with no skins may close without one; when skins are offered, an OK with none
    // selected is refused, as is one with an empty name or class.
    const bool skinsOffered = mSkinList && mSkinList->GetItemCount() > 0;
    if ((skin.IsEmpty() && skinsOffered) || NameText().IsEmpty() || ClassText().IsEmpty())
        args->cancel = true;
    return 1;
}

NVRESULT LAddEditControlDlg::OnClassSelectionChange(const NotificationDistributorRCPtr&,
                                                    const ConstNotificationRCPtr&)
{
    FillSkinList(ClassText());
    return 1;
}

NVRESULT LAddEditControlDlg::OnNameTextChange(const NotificationDistributorRCPtr& sender,
                                              const ConstNotificationRCPtr&)
{
    // Only notifications sent by the name box itself are handled.
    if (!mNameBox || sender.Get() != static_cast<LNotificationDistributor*>(mNameBox.Get()))
        return 1;
    if (mOKButton)
    {
        const String name = NameText();
        // Example: with siblings "title" and "icon", typing "icon" disables OK and "icon2" enables
        // it.
        mOKButton->SetEnabled(!name.IsEmpty() && mSiblingNames.Find(name, false) < 0);
    }
    return 1;
}
} // namespace NV

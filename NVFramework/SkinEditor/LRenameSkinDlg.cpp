/*
 * Binds the dialog's six children from one table, then keeps the OK button and the window title in
 * step with its state. Prepare hides the action buttons and stores the kind and names, and
 * ShowActions shows or hides them; both recompute the title, as does the arrival of the root
 * window. FindExistingName checks the new name against the stored names with a linear, exact
 * comparison. That check runs at every text change to enable OK, and again when the opener reads
 * the answer through GetNewSkinName or GetNewSkinNameAndAction.
 */
#include "SkinEditor/LRenameSkinDlg.h"

#include "ControlBase/IRootWindow.h"
#include "Notification/NotificationNames.h"

namespace NV
{
LRenameSkinDlg::LRenameSkinDlg(const ControlRCPtr& parent, const String& name) : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LRenameSkinDlg::GetChildTable()
{
    // Static, so the table returned over this array stays valid after the call returns.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LRenameSkinDlg::mCurrentNameBox>(kCurrentNameBoxName),
        EditorControl::Child<&LRenameSkinDlg::mNewNameBox>(kNewNameBoxName),
        EditorControl::Child<&LRenameSkinDlg::mRenameAllButton>(kRenameAllButtonName),
        EditorControl::Child<&LRenameSkinDlg::mBranchButton>(kBranchButtonName),
        EditorControl::Child<&LRenameSkinDlg::mBranchAndRevertButton>(kBranchAndRevertButtonName),
        EditorControl::Child<&LRenameSkinDlg::mOKButton>(kOKButtonName)};
    return children;
}

NVRESULT LRenameSkinDlg::InitializeEditor()
{
    BindChildren(GetChildTable());
    // Each child is tested before use, so a skin lacking one simply skips that step.
    if (mCurrentNameBox)
        mCurrentNameBox->SetReadOnly(true);
    if (mNewNameBox)
        SubscribeIfPresent(&LRenameSkinDlg::OnNewNameChange, ControlRCPtr(mNewNameBox),
                           NID_TEXTBOX_TEXT_CHANGE);
    if (mRenameAllButton)
        mRenameAllButton->SetChecked(true);
    if (mOKButton)
        mOKButton->SetEnabled(false);
    return S_OK;
}

// --- Title ---------------------------------------------------------------------------------------

LRenameSkinDlg::String LRenameSkinDlg::BuildTitle() const
{
    // The branch button sets the title only while it is visible and has a nonzero area. A hidden
    // or zero-sized one falls through to the prefix and kind: the kind "Visual Part" gives "Rename
    // Visual Part".
    if (mBranchButton && mBranchButton->IsVisible(false))
    {
        const RectT<double> rect = mBranchButton->GetRect();
        if (rect.width > 0.0 && rect.height > 0.0)
            return String(kBranchTitle);
    }
    String title(kTitlePrefix);
    title.Append(mKind);
    return title;
}

void LRenameSkinDlg::ApplyTitle()
{
    const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef();
    // With no root window yet, nothing is set; ProcessRootWindowAquired applies the title once the
    // window comes.
    if (!rootWindow)
        return;
    const String title = BuildTitle();
    if (const ControlRCPtr root = rootWindow->GetRootControl())
        root->SetText(title);
    rootWindow->SetWindowTitle(title);
}

void LRenameSkinDlg::ProcessRootWindowAquired()
{
    ApplyTitle();
    LEditorControl::ProcessRootWindowAquired();
}

// --- Preparing and reading -----------------------------------------------------------------------

NVRESULT LRenameSkinDlg::Prepare(const String& kind, const String& currentName, const Names& existingNames)
{
    // Keeps the dialog referenced until the call ends, whatever the changes to its children set
    // off.
    const ControlRCPtr hold(this);
    for (const RCPtr<LButton>* button : {&mRenameAllButton, &mBranchButton, &mBranchAndRevertButton})
    {
        if (*button)
            (*button)->SetVisible(false);
    }
    mKind = kind;
    mExistingNames = existingNames;
    // Without the current name box the answer is E_FAIL, but the kind and names are already stored
    // and the title still follows.
    const NVRESULT result = mCurrentNameBox ? mCurrentNameBox->SetText(currentName) : E_FAIL;
    // Computed when the window came, the title did not know the kind yet.
    ApplyTitle();
    return result;
}

void LRenameSkinDlg::ShowActions(bool show)
{
    const ControlRCPtr hold(this);
    for (const RCPtr<LButton>* button : {&mRenameAllButton, &mBranchButton, &mBranchAndRevertButton})
    {
        if (*button)
            (*button)->SetVisible(show);
    }
    ApplyTitle();
}

LRenameSkinDlg::String LRenameSkinDlg::NewNameText() const
{
    return mNewNameBox ? mNewNameBox->GetText() : String();
}

std::int32_t LRenameSkinDlg::FindExistingName(const String& text) const
{
    for (std::uint32_t i = 0; i < mExistingNames.GetCount(); ++i)
    {
        if (*mExistingNames.GetAt(i) == text)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

NVRESULT LRenameSkinDlg::GetNewSkinName(String& name)
{
    name = NewNameText();
    // Only the duplicate test is made here, and the name is filled whichever way it comes out.
    return FindExistingName(name) < 0 ? S_OK : E_FAIL;
}

NVRESULT LRenameSkinDlg::GetNewSkinNameAndAction(String& name, std::int32_t& action)
{
    // The skin makes the three buttons one choice; "rename all" is what neither branch means.
    if (IsChecked(ControlRCPtr(mBranchButton)))
        action = 1;
    else if (IsChecked(ControlRCPtr(mBranchAndRevertButton)))
        action = 2;
    else
        action = 0;
    const String text = NewNameText();
    if (FindExistingName(text) >= 0)
        return E_FAIL;
    name = text;
    return S_OK;
}

NVRESULT LRenameSkinDlg::OnNewNameChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mOKButton)
    {
        const String text = NewNameText();
        // With the names {"Main", "Dark"}, typing "Dark" disables OK, while "dark" enables it,
        // since the comparison is exact.
        mOKButton->SetEnabled(!text.IsEmpty() && FindExistingName(text) < 0);
    }
    return 1;
}
} // namespace NV

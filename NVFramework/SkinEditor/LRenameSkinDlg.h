#pragma once
// LRenameSkinDlg: the skin editor's one dialog for every rename (a visual part, a non-client
// list, a look, a skin or a control class). It shows the current name read-only, takes a new name
// that must differ from every existing name of that kind (exactly, letter case counting), and
// for a skin also offers how the new name is applied: rename every use (action 0), branch a new
// skin (1), or branch and revert the others (2). It only collects the answer; the opener acts.
//
// OK is enabled only while the new name is not empty and taken by no existing name, checked at
// every change of the text. The title names the kind: "Rename " and the kind, or
// "Rename/Branch Skin" while the actions show; it follows Prepare and ShowActions.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LDialog.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LEditorControl.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LRenameSkinDlg : public LEditorControl<LDialog, LRenameSkinDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogRenameSkin";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogRenameSkin";

    static constexpr const wchar_t* kCurrentNameBoxName = L"textBoxCurrentSkinName";
    static constexpr const wchar_t* kNewNameBoxName = L"textBoxNewSkinName";
    // The three action buttons are one choice: they sit in a radio-button panel of their own.
    static constexpr const wchar_t* kRenameAllButtonName = L"panelRenameActions/buttonRenameAllInstances";
    static constexpr const wchar_t* kBranchButtonName = L"panelRenameActions/buttonBranchToNewSkin";
    static constexpr const wchar_t* kBranchAndRevertButtonName =
        L"panelRenameActions/buttonBranchAndRevertAllOthers";
    static constexpr const wchar_t* kOKButtonName = L"buttonOK";

    static constexpr const wchar_t* kTitlePrefix = L"Rename ";
    static constexpr const wchar_t* kBranchTitle = L"Rename/Branch Skin";

    using Names = StringArrayT<wchar_t, char>;

    LRenameSkinDlg(const ControlRCPtr& parent, const String& name);

    // The title for the dialog's window, then the control's own step.
    void ProcessRootWindowAquired() override;

    // Hides the three action buttons, stores the kind and a copy of the names, and shows the
    // current name: the text box's answer (S_OK, S_FALSE when unchanged). The title follows.
    NVRESULT Prepare(const String& kind, const String& currentName, const Names& existingNames);
    // Shows or hides the three action buttons together; the title follows.
    void ShowActions(bool show);
    // Fills the name with the new name box's text: 0 when no existing name has it, else E_FAIL.
    NVRESULT GetNewSkinName(String& name);
    // The action: 1 with the branch button checked, else 2 with branch-and-revert checked, else
    // 0. The name is filled only when no existing name has it (0); else E_FAIL, name untouched.
    NVRESULT GetNewSkinNameAndAction(String& name, std::int32_t& action);
    // The index of the first existing name equal to the text (exactly); -1 when none.
    std::int32_t FindExistingName(const String& text) const;

    // "NID_TEXTBOX_TEXT_CHANGE" of the new name box: OK follows the new name. 1.
    NVRESULT OnNewNameChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    // The title as it stands now (see above).
    String BuildTitle() const;
    const String& GetKind() const { return mKind; }

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    // The title set on the window's root control and the native window.
    void ApplyTitle();
    String NewNameText() const;

    RCPtr<LTextBox> mCurrentNameBox;
    RCPtr<LTextBox> mNewNameBox;
    RCPtr<LButton> mRenameAllButton;
    RCPtr<LButton> mBranchButton;
    RCPtr<LButton> mBranchAndRevertButton;
    RCPtr<LButton> mOKButton;
    String mKind;
    Names mExistingNames;
};
} // namespace NV

#pragma once
// LAddEditControlDlg: the skin editor's sub-dialog in which a child control is added to a control
// or a listed control is changed: its class, its name and the skin it is drawn with. Run fills
// it (SetClassAndName when editing, then SetSiblingNames and SelectSkin), runs it modally and,
// after OK, reads class, name and skin back; the opener builds or changes the descriptor itself.
//
// - The class is chosen in a combo box that lists the entries its layout gives, then the class
//   names of every registered control descriptor; a class typed there and confirmed is added and
//   selected. The skin list always shows the skins registered for the selected class, the first
//   one selected.
// - The name takes letters and digits only: any other typed character is refused.
// - OK is disabled until a name is typed, and then enabled exactly while the name is not empty
//   and equals no sibling's name, letter case ignored. When editing, the current name arrives
//   before the sibling names, so OK stays enabled for it until the name is typed again.
// - OK is refused (the dialog stays open, without a word) while the class or the name is empty,
//   or while skins are offered and none is selected.
//
// User-interface thread only, as all of the editor.
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LDialog.h"
#include "Controls/LListBox.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LEditorControl.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>

namespace NV
{
class LAddEditControlDlg : public LEditorControl<LDialog, LAddEditControlDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogAddEditChildControl";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogAddEditChildControl";

    static constexpr const wchar_t* kClassComboName = L"comboTextBoxControlClassName";
    static constexpr const wchar_t* kNameBoxName = L"textBoxControlName";
    static constexpr const wchar_t* kSkinListName = L"listBoxSkinName";
    static constexpr const wchar_t* kOKButtonName = L"buttonOK";
    // The caption when editing, from the dialog's own string table.
    static constexpr const wchar_t* kEditCaptionId = L"LABEL_EDIT_CHILD_DIALOG";
    // The characters a control name may hold.
    static constexpr const wchar_t* kNameCharacters =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

    using Names = StringArrayT<wchar_t, char>;

    LAddEditControlDlg(const ControlRCPtr& parent, const String& name);

    // A child control as the dialog shows and answers it.
    struct ChildControl
    {
        String className;
        String controlName;
        String skinName;
    };
    // The whole exchange, for every opener: opens the dialog as a sub-dialog of the editor skin,
    // fills it for a control among those siblings (edited: the class and name of the control being
    // changed, none when one is added; selectedSkin, when not empty, the skin entry selected) and
    // runs it. True after OK, with the class, the name and the skin chosen (empty for none); false
    // when the dialog does not open, is cancelled or lacks a class or a name.
    static bool Run(const Names& siblings, const ChildControl* edited, const String& selectedSkin,
                    ChildControl& answer);

    // The caption becomes the edit caption (empty without a string table). E_FAIL when the class
    // or the name is empty. Otherwise the class entry of exactly that text (the last one) is
    // selected, or the class is added and selected, and the name box shows the name, which sets
    // OK against the sibling names held now. 0.
    NVRESULT SetClassAndName(const String& className, const String& controlName);
    // The names the control's name must not repeat (a copy). OK is not set again until the name
    // changes.
    void SetSiblingNames(const Names& names);
    // Selects the skin entry of exactly that text: 0. With none, the first entry and E_FAIL. An
    // empty name changes nothing: 1.
    NVRESULT SelectSkin(const String& skinName);
    // The class combo's text and the name box's text, when both are not empty: 0. E_FAIL without
    // the class combo or with an empty text, the outputs untouched.
    NVRESULT GetClassAndName(String& className, String& controlName);
    // The selected skin entry's text, empty when none is selected. True when it is empty.
    bool GetSkinName(String& skinName);
    // The skin list made the skins registered for the class, the first selected: the list's
    // answer to the items.
    virtual NVRESULT FillSkinList(const String& className);

    // --- Handlers ----------------------------------------------------------------------------
    // "NID_DIALOG_CLOSING" of the dialog: refuses OK as said above. 1.
    NVRESULT OnDialogClosing(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    // "NID_SELECTION_CHANGE" of the class combo: the skin list follows. 1.
    NVRESULT OnClassSelectionChange(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& n);
    // "NID_TEXTBOX_TEXT_CHANGE" of the name box: OK follows the name. 1.
    NVRESULT OnNameTextChange(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);

    const RCPtr<LComboBox>& GetClassCombo() const { return mClassCombo; }
    const RCPtr<LTextBox>& GetNameBox() const { return mNameBox; }
    const RCPtr<LListBox>& GetSkinList() const { return mSkinList; }
    const Names& GetSiblingNames() const { return mSiblingNames; }

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    String ClassText() const;
    String NameText() const;
    // The first selected skin entry; -1 when none is (or there is no list).
    std::int32_t SelectedSkinIndex() const;
    void SelectFirstSkin();

    RCPtr<LComboBox> mClassCombo;
    RCPtr<LTextBox> mNameBox;
    RCPtr<LListBox> mSkinList;
    RCPtr<LButton> mOKButton;
    Names mSiblingNames;
};
} // namespace NV

#pragma once
// LAddEditStringTableEntryDlg: the small dialog in which the string property panel adds or edits
// one string-table entry: its identifier (chosen among every identifier the process has seen, or
// typed), the text for the panel's language and the help text for translators. It only collects
// the answer; the panel writes it into the table.
//
// Identifiers are kept in upper case: a typed one is upper-cased when the box confirms it and
// joins the combo box's list. OK with an empty identifier keeps the dialog open. In the value,
// the two-character sequences "\n" and "\t" stand for a line feed and a tab (a single-line box
// cannot take them otherwise); the help text is read as typed.
//
// The identifier check and the closing check are shared with the create-parameter dialog
// (LAddEditCreateParamEntryDlg), which keeps its identifiers the same way.
//
// User-interface thread only, as all of the editor.
#include "Controls/LComboBox.h"
#include "Controls/LDialog.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LEditorControl.h"
#include "Utilities/Storage/StringArrayT.h"

namespace NV
{
class LAddEditStringTableEntryDlg : public LEditorControl<LDialog, LAddEditStringTableEntryDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogAddEditStringTableEntry";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogAddEditStringTableEntry";

    static constexpr const wchar_t* kIdentifierComboName = L"comboTextBoxStringTableEntryID";
    static constexpr const wchar_t* kValueBoxName = L"textBoxStringTableEntryValue";
    static constexpr const wchar_t* kHelpBoxName = L"textBoxStringTableEntryHelp";
    // The dialog's own string-table text that captions it while editing.
    static constexpr const wchar_t* kEditCaptionId = L"LABEL_EDIT_STRING_TABLE_ENTRY";

    LAddEditStringTableEntryDlg(const ControlRCPtr& parent, const String& name);

    // Fills the dialog for editing: the caption from kEditCaptionId (empty without one), then
    // E_FAIL for an empty identifier; else the identifier selected (added at the end of the list
    // when no entry has exactly that text), the value and the help shown, 0.
    NVRESULT SetValues(const String& identifier, const String& value, const String& help);
    // E_FAIL, outputs untouched, without identifier combo or with an empty identifier. Else the
    // identifier, the value with "\n" and "\t" turned into line feed and tab, the help as typed;
    // 0.
    NVRESULT GetValues(String& identifier, String& value, String& help);

    // "NID_TEXTBOX_VALIDATING" of the identifier combo. 1.
    NVRESULT OnIdentifierValidating(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification);
    // "NID_DIALOG_CLOSING" of the dialog. 1.
    NVRESULT OnDialogClosing(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);

    const RCPtr<LComboBox>& GetIdentifierCombo() const { return mIdentifierCombo; }
    const RCPtr<LTextBox>& GetValueBox() const { return mValueBox; }
    const RCPtr<LTextBox>& GetHelpBox() const { return mHelpBox; }

    // --- Shared with the create-parameter dialog ---------------------------------------------------
    // The identifier the combo box holds: its text box's text when it has one (what the user sees
    // and confirms), else its own text; empty without combo box.
    static String IdentifierText(const RCPtr<LComboBox>& combo);
    // The combo box takes the identifiers to choose from, and a confirmed identifier it lacks
    // joins its list.
    static void PrepareIdentifierCombo(const RCPtr<LComboBox>& combo, const StringArrayT<wchar_t, char>& ids);
    // The validation's text upper-cased and accepted.
    static void UpperCaseIdentifier(const ConstNotificationRCPtr& notification);
    // Keeps the dialog open (the closing's cancel flag) when it ends with OK and the combo box
    // holds no identifier.
    static void RefuseEmptyIdentifier(const LDialog& dialog, const RCPtr<LComboBox>& combo,
                                      const ConstNotificationRCPtr& notification);
    // The entry of exactly that text selected; with none, the identifier appended and selected.
    static void SelectIdentifier(const RCPtr<LComboBox>& combo, const String& identifier);
    // The dialog's caption (its root control's text and its window's title) from its own string
    // table's text of that identifier; empty without.
    static void SetCaptionFromTable(LDialog& dialog, const wchar_t* id);
    // The text with each "\n" and "\t" turned into a line feed and a tab.
    static String UnescapeValue(const String& text);

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    RCPtr<LComboBox> mIdentifierCombo;
    RCPtr<LTextBox> mValueBox;
    RCPtr<LTextBox> mHelpBox;
};
} // namespace NV

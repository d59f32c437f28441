#pragma once
// LAddEditCreateParamEntryDlg: the small dialog in which the string property panel adds or edits
// one create parameter of a control: its identifier (chosen among every parameter name the
// process has seen, or typed), its type, and its value in an editor that fits the type: a
// False/True choice, an integer or a real number field, or a text box. It only collects the
// answer; the panel writes it into the table.
//
// The type combo box's entries are the type codes in order: 0 "Boolean", 1 "Integer", 2 "Real",
// 3 "String"; only the editor of the chosen type shows. Editing keeps a parameter's type: the
// type combo box is disabled then. Identifiers are kept in upper case and OK needs one, through
// the checks the string-table entry dialog shares.
//
// The value text read back: "False" for the Boolean choice's entry 0 and "True" for anything
// else (no entry chosen included), the integer in plain decimal, the real number with six
// decimals and a point whatever the locale, the text as typed.
//
// User-interface thread only, as all of the editor.
#include "Controls/LComboBox.h"
#include "Controls/LDialog.h"
#include "Controls/LNumericUpDown.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/LEditorControl.h"

#include <cstdint>

namespace NV
{
class LAddEditCreateParamEntryDlg : public LEditorControl<LDialog, LAddEditCreateParamEntryDlg>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.Skinning.DialogAddEditCreateParam";
    // Its name in the editor skin.
    static constexpr const wchar_t* kDialogName = L"dialogAddEditCreateParam";

    static constexpr const wchar_t* kIdentifierComboName = L"comboTextBoxParamID";
    static constexpr const wchar_t* kTypeComboName = L"comboBoxCreateParamType";
    static constexpr const wchar_t* kTextEditorName = L"textBoxParamValue";
    static constexpr const wchar_t* kBooleanEditorName = L"comboBoxParamValue";
    static constexpr const wchar_t* kIntegerEditorName = L"numericUpDownParamValueInt";
    static constexpr const wchar_t* kRealEditorName = L"numericUpDownParamValueReal";
    // The dialog's own string-table text that captions it while editing.
    static constexpr const wchar_t* kEditCaptionId = L"LABEL_EDIT_CREATE_PARAM";
    // The number fields' range: the 32-bit integers.
    static constexpr double kValueMinimum = -2147483648.0;
    static constexpr double kValueMaximum = 2147483647.0;
    static constexpr std::int32_t kRealDecimalPlaces = 4;

    LAddEditCreateParamEntryDlg(const ControlRCPtr& parent, const String& name);

    // Fills the dialog for editing: the caption from kEditCaptionId (empty without one), then
    // E_FAIL for an empty identifier or a type that is no type code (nothing else changed). Else
    // the value into the type's editor ("TRUE" in any case chooses True, else False; the number
    // the text begins with, 0 for none; the text), the type chosen and its combo box disabled,
    // and the identifier selected (added at the end when no entry has exactly that text); 0.
    NVRESULT SetValues(const String& identifier, const String& value, const std::int32_t& type);
    // E_FAIL, outputs untouched, without identifier combo, with an empty identifier or with no
    // type chosen; else identifier, value text and type code, 0.
    NVRESULT GetValues(String& identifier, String& value, std::int32_t& type);

    // "NID_SELECTION_CHANGE" of the type combo box: only the chosen type's editor shows. 1.
    NVRESULT OnTypeSelectionChange(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    // "NID_TEXTBOX_VALIDATING" of the identifier combo. 1.
    NVRESULT OnIdentifierValidating(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification);
    // "NID_DIALOG_CLOSING" of the dialog. 1.
    NVRESULT OnDialogClosing(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);

    // The number an up-down holds, as its text shows it: the value snapped to the places it
    // shows, so that a stored -3 never reads back as -2.9999999.
    static double ShownNumber(const LNumericUpDown& upDown);

    const RCPtr<LComboBox>& GetIdentifierCombo() const { return mIdentifierCombo; }
    const RCPtr<LComboBox>& GetTypeCombo() const { return mTypeCombo; }
    const RCPtr<LTextBox>& GetTextEditor() const { return mTextEditor; }
    const RCPtr<LComboBox>& GetBooleanEditor() const { return mBooleanEditor; }
    const RCPtr<LNumericUpDown>& GetIntegerEditor() const { return mIntegerEditor; }
    const RCPtr<LNumericUpDown>& GetRealEditor() const { return mRealEditor; }

    // The children the dialog finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    RCPtr<LComboBox> mIdentifierCombo;
    RCPtr<LTextBox> mTextEditor;
    RCPtr<LComboBox> mBooleanEditor;
    RCPtr<LNumericUpDown> mIntegerEditor;
    RCPtr<LNumericUpDown> mRealEditor;
    RCPtr<LComboBox> mTypeCombo;
};
} // namespace NV

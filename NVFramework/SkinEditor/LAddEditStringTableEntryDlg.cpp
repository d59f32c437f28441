/*
 * Builds and drives the string-table entry dialog, and holds the static helpers that both entry
 * dialogs use for identifiers, captions and the closing check. InitializeEditor binds the three
 * children, loads every identifier in gStringIDs into the combo box and subscribes the validation
 * and closing handlers. SetValues fills the dialog for editing and GetValues reads it back,
 * unescaping only the value. The helpers take the combo box or the dialog as an argument, keep no
 * state of their own and each returns quietly when the combo box is missing.
 */
#include "SkinEditor/LAddEditStringTableEntryDlg.h"

#include "ControlBase/IRootWindow.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Settings/LStringTable.h"

#include <string>

namespace NV
{
LAddEditStringTableEntryDlg::LAddEditStringTableEntryDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LAddEditStringTableEntryDlg::GetChildTable()
{
    // Static, so the table outlives the call that returns it. Each entry ties a child name to the
    // member that BindChildren fills.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAddEditStringTableEntryDlg::mIdentifierCombo>(kIdentifierComboName),
        EditorControl::Child<&LAddEditStringTableEntryDlg::mValueBox>(kValueBoxName),
        EditorControl::Child<&LAddEditStringTableEntryDlg::mHelpBox>(kHelpBoxName)};
    return children;
}

NVRESULT LAddEditStringTableEntryDlg::InitializeEditor()
{
    BindChildren(GetChildTable());
    StringArrayT<wchar_t, char> ids;
    // The global identifiers are copied one by one into the array type that PrepareIdentifierCombo
    // takes.
    for (std::uint32_t i = 0; i < gStringIDs.GetCount(); ++i)
        ids.Append(*gStringIDs.GetAt(i));
    PrepareIdentifierCombo(mIdentifierCombo, ids);
    // Up and Down leave the help box for the dialog; Left and Right stay its caret's.
    if (mHelpBox)
        mHelpBox->SetKeepsUpDownKeys(false);
    SubscribeIfPresent(&LAddEditStringTableEntryDlg::OnIdentifierValidating, ControlRCPtr(mIdentifierCombo),
                       NID_TEXTBOX_VALIDATING);
    SubscribeIfPresent(&LAddEditStringTableEntryDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);
    return S_OK;
}

// --- Filling and reading -------------------------------------------------------------------------

NVRESULT LAddEditStringTableEntryDlg::SetValues(const String& identifier, const String& value,
                                                const String& help)
{
    // Keeps the dialog alive through its reference count while the calls below run.
    const ControlRCPtr hold(this);
    // The caption is set before the empty-identifier check, so even a failed call shows the edit
    // caption.
    SetCaptionFromTable(*this, kEditCaptionId);
    if (identifier.IsEmpty())
        return E_FAIL;
    SelectIdentifier(mIdentifierCombo, identifier);
    if (mValueBox)
        mValueBox->SetText(value);
    if (mHelpBox)
        mHelpBox->SetText(help);
    return S_OK;
}

NVRESULT LAddEditStringTableEntryDlg::GetValues(String& identifier, String& value, String& help)
{
    const String id = IdentifierText(mIdentifierCombo);
    if (id.IsEmpty())
        return E_FAIL;
    identifier = id;
    // Only the value is unescaped; the help text is returned exactly as typed.
    value = UnescapeValue(mValueBox ? mValueBox->GetText() : String());
    help = mHelpBox ? mHelpBox->GetText() : String();
    return S_OK;
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LAddEditStringTableEntryDlg::OnIdentifierValidating(const NotificationDistributorRCPtr&,
                                                             const ConstNotificationRCPtr& notification)
{
    UpperCaseIdentifier(notification);
    return 1;
}

NVRESULT LAddEditStringTableEntryDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                                      const ConstNotificationRCPtr& notification)
{
    RefuseEmptyIdentifier(*this, mIdentifierCombo, notification);
    return 1;
}

// --- Shared with the create-parameter dialog -------------------------------------------------------

LAddEditStringTableEntryDlg::String LAddEditStringTableEntryDlg::IdentifierText(const RCPtr<LComboBox>& combo)
{
    if (!combo)
        return String();
    // The text box's text is preferred because that is what the user types and confirms; the
    // combo's own text is the fallback.
    if (const RCPtr<LTextBox> box = combo->GetTextBox())
        return box->GetText();
    return combo->GetText();
}

void LAddEditStringTableEntryDlg::PrepareIdentifierCombo(const RCPtr<LComboBox>& combo,
                                                         const StringArrayT<wchar_t, char>& ids)
{
    if (!combo)
        return;
    // Adding typed text is switched on only when there is a text box to type into. The list is
    // filled either way.
    if (combo->HasTextBox())
        combo->EnableAddTypedText();
    combo->SetItems(ids);
}

void LAddEditStringTableEntryDlg::UpperCaseIdentifier(const ConstNotificationRCPtr& notification)
{
    auto* params =
        notification ? dynamic_cast<LTextValidationParams*>(notification->GetPayload().Get()) : nullptr;
    if (params == nullptr)
        return;
    // For example, "label_ok" becomes "LABEL_OK", and accept is set so the upper-cased text is
    // taken.
    params->text = params->text.ToUpper();
    params->accept = true;
}

void LAddEditStringTableEntryDlg::RefuseEmptyIdentifier(const LDialog& dialog, const RCPtr<LComboBox>& combo,
                                                        const ConstNotificationRCPtr& notification)
{
    auto* args = notification ? dynamic_cast<LCancelArgs*>(notification->GetPayload().Get()) : nullptr;
    // Cancels only when all of these hold: a cancel payload, dialog result 1, a combo box present
    // and an empty identifier. Any other result, or a missing combo, lets the dialog close.
    if (args != nullptr && dialog.GetResult() == 1 && combo && IdentifierText(combo).IsEmpty())
        args->cancel = true;
}

void LAddEditStringTableEntryDlg::SelectIdentifier(const RCPtr<LComboBox>& combo, const String& identifier)
{
    if (!combo || !combo->GetListBox())
        return;
    // A result of 0 or more is the index of the matching entry, which then becomes the selection.
    const NVRESULT found = combo->GetListBox()->SelectItemByText(identifier, -1, true);
    if (found >= 0)
    {
        combo->SetSelectedIndex(found);
        return;
    }
    // Otherwise the identifier is appended as a stringable item. A negative answer from AppendItem
    // leaves the selection as it was.
    const NVRESULT added = combo->AppendItem(LComboBox::ItemData(MakeWrapperStringable(identifier)));
    if (added >= 0)
        combo->SetSelectedIndex(added);
}

void LAddEditStringTableEntryDlg::SetCaptionFromTable(LDialog& dialog, const wchar_t* id)
{
    String caption;
    // Without a string table, or without that identifier, the caption stays empty and the empty
    // text is still set.
    if (const RCPtr<LStringTable> table = dialog.GetStringTable())
        table->GetString(id, caption);
    dialog.SetText(caption);
    // The top root window's title follows the caption when there is such a window.
    if (const RCPtr<IRootWindow> rootWindow = dialog.GetTopRootWindowRef())
        rootWindow->SetWindowTitle(caption);
}

// Only a backslash followed by n or t is replaced. For example, a, backslash, n, b becomes a, line
// feed, b. A lone trailing backslash, or one before any other character, is kept. There is no
// escape for the backslash itself: two backslashes then n become a backslash and a line feed.
LAddEditStringTableEntryDlg::String LAddEditStringTableEntryDlg::UnescapeValue(const String& text)
{
    std::wstring out;
    const wchar_t* const buffer = text.GetBuffer();
    const auto length = static_cast<std::size_t>(text.GetLength());
    for (std::size_t i = 0; i < length; ++i)
    {
        if (buffer[i] == L'\\' && i + 1 < length && (buffer[i + 1] == L'n' || buffer[i + 1] == L't'))
        {
            out.push_back(buffer[i + 1] == L'n' ? L'\n' : L'\t');
            // This skips the letter that has just been consumed.
            ++i;
            continue;
        }
        out.push_back(buffer[i]);
    }
    return String(out.c_str());
}
} // namespace NV

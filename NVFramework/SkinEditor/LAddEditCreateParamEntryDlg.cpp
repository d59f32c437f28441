/*
 * Builds and drives the create-parameter dialog. InitializeEditor binds the child controls by
 * name, fills the identifier and type combo boxes, sets the number fields' ranges and subscribes
 * the handlers. SetValues fills the dialog for editing and GetValues reads the answer back, both
 * switching on the same type codes. The identifier list, the caption, the upper-casing and the
 * closing check are delegated to the static helpers of the string-table entry dialog, so both
 * dialogs treat identifiers the same way.
 */
#include "SkinEditor/LAddEditCreateParamEntryDlg.h"

#include "Notification/NotificationNames.h"
#include "SkinEditor/LAddEditStringTableEntryDlg.h"
#include "SkinModel/LCreateParamTable.h"

#include <cmath>

namespace NV
{
namespace
{
using Shared = LAddEditStringTableEntryDlg;
// The type codes run 0 to 3. The type combo's entries, the range check in OnTypeSelectionChange
// and the editors array there all use this count, so a new type has to be added in all three
// places.
constexpr std::uint32_t kCreateParamTypeCount = 4;
} // namespace

LAddEditCreateParamEntryDlg::LAddEditCreateParamEntryDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LAddEditCreateParamEntryDlg::GetChildTable()
{
    // Static, so the table outlives the call that returns it. Each entry ties a child name in the
    // skin to the member that BindChildren fills.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAddEditCreateParamEntryDlg::mIdentifierCombo>(kIdentifierComboName),
        EditorControl::Child<&LAddEditCreateParamEntryDlg::mTypeCombo>(kTypeComboName),
        EditorControl::Child<&LAddEditCreateParamEntryDlg::mTextEditor>(kTextEditorName),
        EditorControl::Child<&LAddEditCreateParamEntryDlg::mBooleanEditor>(kBooleanEditorName),
        EditorControl::Child<&LAddEditCreateParamEntryDlg::mIntegerEditor>(kIntegerEditorName),
        EditorControl::Child<&LAddEditCreateParamEntryDlg::mRealEditor>(kRealEditorName)};
    return children;
}

NVRESULT LAddEditCreateParamEntryDlg::InitializeEditor()
{
    // Binding comes first because every step below reads the members it fills, and each step tests
    // its member before use.
    BindChildren(GetChildTable());
    Shared::PrepareIdentifierCombo(mIdentifierCombo, LCreateParamTable::GetParamNames());

    if (mTypeCombo)
    {
        // Entry index equals type code because entry i gets TypeToString(i). SetValues and
        // GetValues pass the combo's index straight through as the type on that basis.
        mTypeCombo->SetItemCount(kCreateParamTypeCount);
        for (std::uint32_t type = 0; type < kCreateParamTypeCount; ++type)
        {
            String word;
            LCreateParamTable::TypeToString(static_cast<std::int32_t>(type), word);
            mTypeCombo->SetItemText(type, word);
        }
    }
    if (mRealEditor)
    {
        // Both number fields span the 32-bit integer range. The real field shows
        // kRealDecimalPlaces places, and ShownNumber rounds to that same count when reading back.
        mRealEditor->SetRange(kValueMinimum, kValueMaximum, 0);
        mRealEditor->SetDecimalPlaces(kRealDecimalPlaces);
        mRealEditor->SetValueAndRead(0.0);
    }
    if (mIntegerEditor)
    {
        mIntegerEditor->SetRange(kValueMinimum, kValueMaximum, 0);
        mIntegerEditor->SetValueAndRead(0.0);
    }

    SubscribeIfPresent(&LAddEditCreateParamEntryDlg::OnTypeSelectionChange, ControlRCPtr(mTypeCombo),
                       NID_SELECTION_CHANGE);
    SubscribeIfPresent(&LAddEditCreateParamEntryDlg::OnIdentifierValidating, ControlRCPtr(mIdentifierCombo),
                       NID_TEXTBOX_VALIDATING);
    SubscribeIfPresent(&LAddEditCreateParamEntryDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);
    // Boolean is selected only after the handlers are subscribed, so an added parameter starts as
    // Boolean.
    if (mTypeCombo)
        mTypeCombo->SetSelectedIndex(LCreateParamTable::kBoolean);
    return S_OK;
}

// --- Filling and reading -------------------------------------------------------------------------

NVRESULT LAddEditCreateParamEntryDlg::SetValues(const String& identifier, const String& value,
                                                const std::int32_t& type)
{
    // Keeps the dialog alive through its reference count while the calls below run.
    const ControlRCPtr hold(this);
    // The caption is set before the checks, so a refused call still leaves the edit caption in
    // place.
    Shared::SetCaptionFromTable(*this, kEditCaptionId);
    if (identifier.IsEmpty())
        return E_FAIL;
    switch (type)
    {
    case LCreateParamTable::kBoolean:
        // Only the text "TRUE", in any letter case, chooses entry 1. For example "true" chooses
        // it, while "1" or "yes" chooses entry 0.
        if (mBooleanEditor)
            mBooleanEditor->SetSelectedIndex(value.ToUpper() == String(L"TRUE") ? 1 : 0);
        break;
    case LCreateParamTable::kInteger:
        if (mIntegerEditor)
            mIntegerEditor->SetValueAndRead(static_cast<double>(value.ToInt()));
        break;
    case LCreateParamTable::kReal:
        if (mRealEditor)
            mRealEditor->SetValueAndRead(value.ToDouble());
        break;
    case LCreateParamTable::kString:
        if (mTextEditor)
            mTextEditor->SetText(value);
        break;
    // An unknown type code fails before the type combo or the identifier is touched.
    default:
        return E_FAIL;
    }
    if (mTypeCombo)
    {
        mTypeCombo->SetSelectedIndex(type);
        // The combo box is disabled after the type is selected, so an edited parameter keeps its
        // type.
        mTypeCombo->SetEnabled(false);
    }
    Shared::SelectIdentifier(mIdentifierCombo, identifier);
    return S_OK;
}

double LAddEditCreateParamEntryDlg::ShownNumber(const LNumericUpDown& upDown)
{
    // GetValue is normalized; NormalizedToValue maps it back into the field's range before
    // rounding.
    const double value = upDown.NormalizedToValue(upDown.GetValue());
    const double scale = std::pow(10.0, upDown.GetDecimalPlaces());
    // This snaps the value to the shown places. With 4 places the scale is 10000, so -2.99999997
    // becomes -29999.9997, which rounds to -30000 and then divides back to -3.
    return std::round(value * scale) / scale;
}

NVRESULT LAddEditCreateParamEntryDlg::GetValues(String& identifier, String& value, std::int32_t& type)
{
    const String id = Shared::IdentifierText(mIdentifierCombo);
    // Without a type combo there is no type to answer, so the call fails.
    if (id.IsEmpty() || !mTypeCombo)
        return E_FAIL;
    const std::int32_t selected = mTypeCombo->GetSelectedIndex();
    String text;
    switch (selected)
    {
    case LCreateParamTable::kBoolean:
        text = String(mBooleanEditor && mBooleanEditor->GetSelectedIndex() == 0 ? L"False" : L"True");
        break;
    case LCreateParamTable::kInteger:
        text = String::Format(
            L"%d", mIntegerEditor ? static_cast<int>(std::trunc(ShownNumber(*mIntegerEditor))) : 0);
        break;
    case LCreateParamTable::kReal:
        // "%f" writes six decimals, so 1.5 is written as "1.500000".
        text = String::Format(L"%f", mRealEditor ? ShownNumber(*mRealEditor) : 0.0);
        break;
    case LCreateParamTable::kString:
        text = mTextEditor ? mTextEditor->GetText() : String();
        break;
    default:
        return E_FAIL;
    }
    // The outputs are written only after every check has passed, so a failure leaves them as they
    // were.
    identifier = id;
    value = text;
    type = selected;
    return S_OK;
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LAddEditCreateParamEntryDlg::OnTypeSelectionChange(const NotificationDistributorRCPtr& sender,
                                                            const ConstNotificationRCPtr&)
{
    // A selection change from any sender other than the type combo is ignored.
    if (!mTypeCombo || sender.Get() != static_cast<LNotificationDistributor*>(mTypeCombo.Get()))
        return 1;
    const std::int32_t type = mTypeCombo->GetSelectedIndex();
    // An index of -1 (nothing chosen) or one out of range leaves the editors' visibility as it is.
    if (type < 0 || type >= static_cast<std::int32_t>(kCreateParamTypeCount))
        return 1;
    // The array is in type-code order (Boolean, Integer, Real, String), so editors[i] is the
    // editor for type i.
    const ControlRCPtr editors[] = {ControlRCPtr(mBooleanEditor), ControlRCPtr(mIntegerEditor),
                                    ControlRCPtr(mRealEditor), ControlRCPtr(mTextEditor)};
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kCreateParamTypeCount); ++i)
    {
        if (editors[i])
            editors[i]->SetVisible(i == type);
    }
    return 1;
}

NVRESULT LAddEditCreateParamEntryDlg::OnIdentifierValidating(const NotificationDistributorRCPtr&,
                                                             const ConstNotificationRCPtr& notification)
{
    Shared::UpperCaseIdentifier(notification);
    return 1;
}

NVRESULT LAddEditCreateParamEntryDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                                      const ConstNotificationRCPtr& notification)
{
    // Cancels the closing only when the dialog ends with result 1 and the identifier combo holds
    // no text.
    Shared::RefuseEmptyIdentifier(*this, mIdentifierCombo, notification);
    return 1;
}
} // namespace NV

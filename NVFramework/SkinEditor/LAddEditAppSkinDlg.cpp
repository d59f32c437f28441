/*
 * Checks and converts the text in the application-skin dialog's two boxes. Prepare fills the boxes
 * from one entry of the names the panel passes. ParseSuffixList and FormatSuffixList turn the
 * dotted suffix text into the suffix list and back. On every OK the closing handler runs
 * IsAcceptableName, so the dialog stays open until GetAppSkinName can read a name that the skins'
 * text form keeps intact. The closing check reads only the names copy and the edited row kept by
 * Prepare, so Prepare must run before the dialog is shown.
 */
#include "SkinEditor/LAddEditAppSkinDlg.h"

#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"

namespace NV
{
namespace
{
using String = LAddEditAppSkinDlg::String;

// A path separator or a control character anywhere in the text.
bool HoldsUnsafeCharacter(const String& text)
{
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
    {
        const wchar_t c = text.GetBuffer()[i];
        // Codes below 0x20 and 0x7F (DEL) are the control characters refused; both separators
        // count, so "a\b" is refused on every platform.
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

bool Holds(const String& text, const wchar_t* part)
{
    return text.Find(String(part)) >= 0;
}
} // namespace

LAddEditAppSkinDlg::LAddEditAppSkinDlg(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

EditorControl::ChildTable LAddEditAppSkinDlg::GetChildTable()
{
    // Static, so the table outlives each call; each entry ties a child's name in the skin to the
    // member that BindChildren fills.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LAddEditAppSkinDlg::mNameBox>(kNameBoxName),
        EditorControl::Child<&LAddEditAppSkinDlg::mSuffixBox>(kSuffixBoxName)};
    return children;
}

NVRESULT LAddEditAppSkinDlg::InitializeEditor()
{
    BindChildren(GetChildTable());
    // This subscription is what makes OK check the name; without it the dialog would close on any
    // text.
    SubscribeIfPresent(&LAddEditAppSkinDlg::OnDialogClosing, ControlRCPtr(this), NID_DIALOG_CLOSING);
    return S_OK;
}

// --- Suffix text ---------------------------------------------------------------------------------

NVRESULT LAddEditAppSkinDlg::ParseSuffixList(const String& text, Suffixes& suffixes)
{
    // Trace of "Large..Dark.": the first "." ends "Large", the second ends an empty suffix, the
    // third ends "Dark", and the empty rest is dropped, giving three suffixes.
    suffixes.SetCount(0);
    String current;
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
    {
        const wchar_t c = text.GetBuffer()[i];
        if (c == L'.')
        {
            suffixes.Append(current);
            current = String();
        }
        else
        {
            const wchar_t one[2] = {c, L'\0'};
            current.Append(String(one));
        }
    }
    if (!current.IsEmpty())
        suffixes.Append(current);
    return S_OK;
}

String LAddEditAppSkinDlg::FormatSuffixList(const Suffixes& suffixes)
{
    String text;
    for (std::uint32_t i = 0; i < suffixes.GetCount(); ++i)
    {
        if (i > 0)
            text.Append(String(L"."));
        text.Append(*suffixes.GetAt(i));
    }
    return text;
}

// --- Preparing and reading -----------------------------------------------------------------------

NVRESULT LAddEditAppSkinDlg::Prepare(const Names& names, std::int32_t index)
{
    const ControlRCPtr hold(this);
    mNames = names;
    // Reset before any check, so a failed call leaves the closing check treating the dialog as an
    // add, with no row left out.
    mEditedIndex = -1;
    if (index < 0)
        return E_FAIL;
    String title;
    if (const RCPtr<LStringTable> table = GetStringTable())
        table->GetString(kEditTitleId, title);
    SetText(title);
    if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
        rootWindow->SetWindowTitle(title);
    // The title is set before this range check, so an index past the names still gets the edit
    // title.
    if (static_cast<std::uint32_t>(index) >= mNames.GetCount())
        return E_FAIL;
    mEditedIndex = index;
    const AppSkinName& edited = *mNames.GetAt(static_cast<std::uint32_t>(index));
    if (mNameBox)
        mNameBox->SetText(edited.name);
    if (mSuffixBox)
        mSuffixBox->SetText(FormatSuffixList(edited.suffixes));
    return S_OK;
}

NVRESULT LAddEditAppSkinDlg::GetAppSkinName(AppSkinName& name)
{
    if (!mNameBox || !mSuffixBox)
        return E_FAIL;
    const String text = mNameBox->GetText();
    Suffixes suffixes;
    ParseSuffixList(mSuffixBox->GetText(), suffixes);
    // Checked after parsing but before writing, so on failure neither field of the caller's name
    // changes.
    if (text.IsEmpty())
        return E_FAIL;
    name.name = text;
    name.suffixes = suffixes;
    return S_OK;
}

// --- The closing check ---------------------------------------------------------------------------

bool LAddEditAppSkinDlg::IsAcceptableName(const AppSkinName& name, const Names& others, std::int32_t self,
                                          bool& inName)
{
    inName = true;
    if (name.name.IsEmpty() || Holds(name.name, L"--") || HoldsUnsafeCharacter(name.name))
        return false;
    // "Dark-" before "--Large" reads back as "Dark" with the suffix "-Large".
    if (name.suffixes.GetCount() > 0 && name.name.EndsWith(String(L"-")))
        return false;
    for (std::uint32_t i = 0; i < others.GetCount(); ++i)
    {
        // Every row counts except the one at self; with self -1 (an add) all rows count.
        if (static_cast<std::int32_t>(i) != self && others.GetAt(i)->Equals(name))
            return false;
    }
    // Cleared here, so a failure in the loop below points at the suffix box; an empty suffix
    // passes these checks.
    inName = false;
    for (std::uint32_t i = 0; i < name.suffixes.GetCount(); ++i)
    {
        const String& suffix = *name.suffixes.GetAt(i);
        if (Holds(suffix, L"_") || HoldsUnsafeCharacter(suffix))
            return false;
    }
    return true;
}

NVRESULT LAddEditAppSkinDlg::OnDialogClosing(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    // Only an LCancelArgs payload can keep the dialog open, and only when GetResult() is 1 is the
    // name checked.
    auto* args = notification ? dynamic_cast<LCancelArgs*>(notification->GetPayload().Get()) : nullptr;
    // Cancel and the close box go without a look at the boxes; so does a dialog that lacks one.
    if (args == nullptr || GetResult() != 1 || !mNameBox || !mSuffixBox)
        return 1;
    AppSkinName name;
    name.name = mNameBox->GetText();
    ParseSuffixList(mSuffixBox->GetText(), name.suffixes);
    bool inName = true;
    if (!IsAcceptableName(name, mNames, mEditedIndex, inName))
    {
        args->cancel = true;
        (inName ? mNameBox : mSuffixBox)->SetFocus(true);
    }
    return 1;
}
} // namespace NV

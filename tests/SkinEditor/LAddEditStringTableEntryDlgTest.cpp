// The string-table entry dialog from the editor skin over the sample: a typed identifier comes
// back upper-cased and listed among the identifiers the process knows, "\n" and "\t" in the value
// (never in the help) become line feed and tab, OK needs an identifier, and editing captions the
// dialog and selects or appends the identifier exactly as given.
#include "SkinEditor/LAddEditStringTableEntryDlg.h"
#include "Controls/LListBox.h"
#include "EntryDialogTesting.h"
#include "Settings/LStringTable.h"

#include <gtest/gtest.h>

#include <string>

namespace StringEntryDlgTesting
{
using EntryDialogTesting::Utf8;
using NV::LAddEditStringTableEntryDlg;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

std::int32_t ListIndexOf(const RCPtr<NV::LComboBox>& combo, const wchar_t* text)
{
    return combo->GetListBox()->FindItemByText(String(text), true);
}

TEST(LAddEditStringTableEntryDlgTest, ATypedIdentifierIsUpperCasedListedAndReadBackWithTheUnescapedValue)
{
    auto harness = EntryDialogTesting::SampleHarness();
    const RCPtr<LAddEditStringTableEntryDlg> dialog =
        EntryDialogTesting::OpenSubDialog<LAddEditStringTableEntryDlg>(*harness);
    ASSERT_TRUE(dialog) << "the editor skin's layout serves the dialog";
    const RCPtr<NV::LComboBox> combo = dialog->GetIdentifierCombo();
    ASSERT_TRUE(combo && combo->HasTextBox() && dialog->GetValueBox() && dialog->GetHelpBox());
    EXPECT_GE(ListIndexOf(combo, L"APP_TITLE"), 0) << "the identifiers of the loaded tables are offered";
    EXPECT_EQ(combo->GetSelectedIndex(), -1);

    // The modal run as the user makes it: an identifier typed and confirmed, a value and a help
    // with the escapes typed, then OK.
    harness->app->modalScript.push_back(
        [](NV::LRootWindow& window)
        {
            EntryDialogTesting::TypeAndConfirm(window, L"comboTextBoxStringTableEntryID/textBox",
                                               L"new_label");
            EditorTesting::Type(L"textBoxStringTableEntryValue", L"Line one\\nLine\\ttwo\\x")(window);
            EditorTesting::Type(L"textBoxStringTableEntryHelp", L"Keep\\nas typed")(window);
            EditorTesting::Click(L"buttonOK")(window);
        });
    ASSERT_EQ(dialog->RunModal(), 1);
    EXPECT_EQ(Utf8(combo->GetTextBox()->GetText()), "NEW_LABEL");
    const std::int32_t added = ListIndexOf(combo, L"NEW_LABEL");
    EXPECT_GE(added, 0) << "added to the list";
    EXPECT_EQ(combo->GetSelectedIndex(), added) << "and selected";

    String identifier, value, help;
    ASSERT_EQ(dialog->GetValues(identifier, value, help), S_OK);
    EXPECT_EQ(Utf8(identifier), "NEW_LABEL");
    EXPECT_EQ(Utf8(value), "Line one\nLine\ttwo\\x");
    EXPECT_EQ(Utf8(help), "Keep\\nas typed");
}

TEST(LAddEditStringTableEntryDlgTest, OKWithoutIdentifierKeepsTheDialogOpenAndCancelClosesIt)
{
    auto harness = EntryDialogTesting::SampleHarness();
    const RCPtr<LAddEditStringTableEntryDlg> dialog =
        EntryDialogTesting::OpenSubDialog<LAddEditStringTableEntryDlg>(*harness);
    ASSERT_TRUE(dialog);
    String identifier(L"untouched"), value, help;
    EXPECT_EQ(dialog->GetValues(identifier, value, help), E_FAIL);
    EXPECT_EQ(Utf8(identifier), "untouched");
    EXPECT_FALSE(dialog->EndDialog(1)) << "OK is refused";
    EXPECT_TRUE(dialog->EndDialog(2)) << "Cancel closes whatever the identifier";

    // A cleared identifier box does not fall back on the entry selected before.
    const RCPtr<LAddEditStringTableEntryDlg> second =
        EntryDialogTesting::OpenSubDialog<LAddEditStringTableEntryDlg>(*harness);
    ASSERT_EQ(second->SetValues(String(L"APP_TITLE"), String(L"Sample"), String()), S_OK);
    second->GetIdentifierCombo()->GetTextBox()->SetText(String());
    EXPECT_FALSE(second->EndDialog(1));
}

TEST(LAddEditStringTableEntryDlgTest, EditingCaptionsTheDialogAndSelectsTheIdentifierExactlyAsGiven)
{
    auto harness = EntryDialogTesting::SampleHarness();
    const RCPtr<LAddEditStringTableEntryDlg> dialog =
        EntryDialogTesting::OpenSubDialog<LAddEditStringTableEntryDlg>(*harness);
    ASSERT_TRUE(dialog);
    const RCPtr<NV::LComboBox> combo = dialog->GetIdentifierCombo();
    const std::uint32_t before = combo->GetItemCount();

    // Known: selected, nothing added. Another case of it is not the same identifier.
    ASSERT_EQ(dialog->SetValues(String(L"APP_TITLE"), String(L"Two\nlines"), String(L"Help")), S_OK);
    EXPECT_EQ(Utf8(dialog->GetText()), "Edit String Table Entry");
    EXPECT_EQ(combo->GetSelectedIndex(), ListIndexOf(combo, L"APP_TITLE"));
    EXPECT_EQ(combo->GetItemCount(), before);
    ASSERT_EQ(dialog->SetValues(String(L"app_title"), String(L"x"), String()), S_OK);
    EXPECT_EQ(combo->GetItemCount(), before + 1);
    EXPECT_EQ(combo->GetSelectedIndex(), static_cast<std::int32_t>(before)) << "appended at the end";

    // Unknown to every table: appended and selected; a real line feed in the value stays one.
    ASSERT_EQ(dialog->SetValues(String(L"NOT_IN_ANY_TABLE"), String(L"Two\nlines"), String(L"Help")), S_OK);
    EXPECT_EQ(combo->GetSelectedIndex(), static_cast<std::int32_t>(before + 1));
    String identifier, value, help;
    ASSERT_EQ(dialog->GetValues(identifier, value, help), S_OK);
    EXPECT_EQ(Utf8(identifier), "NOT_IN_ANY_TABLE");
    EXPECT_EQ(Utf8(value), "Two\nlines");
    EXPECT_EQ(Utf8(help), "Help");

    // An empty identifier is refused once the caption is set.
    dialog->SetText(String());
    EXPECT_EQ(dialog->SetValues(String(), String(L"v"), String()), E_FAIL);
    EXPECT_EQ(Utf8(dialog->GetText()), "Edit String Table Entry");
}

TEST(LAddEditStringTableEntryDlgTest, OnlyBackslashNAndBackslashTAreUnescaped)
{
    const struct
    {
        const wchar_t* typed;
        const wchar_t* value;
    } kCases[] = {
        {L"a\\nb", L"a\nb"},    {L"\\t\\t", L"\t\t"}, {L"\\\\n", L"\\\n"}, {L"ends with \\", L"ends with \\"},
        {L"\\r\\x", L"\\r\\x"}, {L"", L""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(std::wstring(LAddEditStringTableEntryDlg::UnescapeValue(String(c.typed)).GetBuffer()),
                  c.value)
            << Utf8(String(c.typed));
}
} // namespace StringEntryDlgTesting

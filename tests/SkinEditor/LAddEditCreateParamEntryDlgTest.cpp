// The create-parameter dialog from the editor skin over the sample: a new dialog offers the four
// types with the Boolean editor shown and one editor per type, values load into and read back
// from the type's editor in the texts the table keeps, editing fixes the type, and the identifier
// checks are the string-entry dialog's.
#include "SkinEditor/LAddEditCreateParamEntryDlg.h"
#include "EntryDialogTesting.h"
#include "SkinModel/LCreateParamTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace CreateParamDlgTesting
{
using EntryDialogTesting::Utf8;
using NV::LAddEditCreateParamEntryDlg;
using NV::LCreateParamTable;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// A fresh sample harness, with the create-parameter dialog opened through it. The harness is
// declared before the dialog, so it is built first and destroyed last.
struct CreateParamFixture
{
    CreateParamFixture()
    {
        dialog = EntryDialogTesting::OpenSubDialog<LAddEditCreateParamEntryDlg>(*harness);
    }

    // Which of the four editors show, in type order.
    std::string Shown() const
    {
        // One digit per editor in type order (Boolean, Integer, Real, String), "1" when shown. A
        // missing editor counts as hidden, so "1000" means only the Boolean editor shows.
        std::string shown;
        for (const NV::ControlRCPtr& editor :
             {NV::ControlRCPtr(dialog->GetBooleanEditor()), NV::ControlRCPtr(dialog->GetIntegerEditor()),
              NV::ControlRCPtr(dialog->GetRealEditor()), NV::ControlRCPtr(dialog->GetTextEditor())})
            shown += editor && editor->IsVisible(false) ? "1" : "0";
        return shown;
    }

    std::unique_ptr<EditorTesting::LEditorHarness> harness = EntryDialogTesting::SampleHarness();
    RCPtr<LAddEditCreateParamEntryDlg> dialog;
};

TEST(LAddEditCreateParamEntryDlgTest, ANewDialogOffersTheFourTypesAndShowsTheEditorOfTheChosenOne)
{
    CreateParamFixture f;
    ASSERT_TRUE(f.dialog) << "the editor skin's layout serves the dialog";
    const RCPtr<NV::LComboBox> types = f.dialog->GetTypeCombo();
    ASSERT_TRUE(types && f.dialog->GetBooleanEditor() && f.dialog->GetIntegerEditor() &&
                f.dialog->GetRealEditor() && f.dialog->GetTextEditor());
    // Exactly the four types, in the order the type indices use.
    ASSERT_EQ(types->GetItemCount(), 4u);
    const char* const kWords[] = {"Boolean", "Integer", "Real", "String"};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(types->GetItemData(i)->ToString()), kWords[i]);
    EXPECT_EQ(types->GetSelectedIndex(), 0);
    EXPECT_EQ(Utf8(types->GetText()), "Boolean");
    EXPECT_TRUE(types->IsEnabledInHierarchy(false)) << "adding leaves the type free";
    EXPECT_EQ(f.Shown(), "1000");
    // The real editor starts at zero, shown to four places.
    EXPECT_EQ(Utf8(f.dialog->GetRealEditor()->GetTextBox()->GetText()), "0.0000");

    const char* const kShown[] = {"1000", "0100", "0010", "0001"};
    // The order 2, 3, 1, 0 makes each step hide a different editor than the one before; kShown is
    // indexed by type.
    for (std::int32_t type : {2, 3, 1, 0})
    {
        types->SetSelectedIndex(type);
        EXPECT_EQ(f.Shown(), kShown[type]) << type;
    }
    // The last selection was type 0, so "1000" is simply what index -1 leaves in place.
    types->SetSelectedIndex(-1);
    EXPECT_EQ(f.Shown(), "1000") << "no type chosen changes nothing";
}

TEST(LAddEditCreateParamEntryDlgTest, ValuesLoadIntoTheTypesEditorAndReadBackAsTheTableKeepsThem)
{
    // Values are read back as the editors parse them. Boolean accepts only "true" in any case,
    // with no spaces. Integer keeps the leading digits, gives 0 for "abc" and keeps the int32
    // maximum. Real reads exponents, drops trailing text and prints six places. String text is
    // kept as stored.
    const struct
    {
        std::int32_t type;
        const wchar_t* stored;
        const char* readBack;
    } kCases[] = {
        {LCreateParamTable::kBoolean, L"TrUe", "True"},
        {LCreateParamTable::kBoolean, L"true ", "False"},
        {LCreateParamTable::kBoolean, L"yes", "False"},
        {LCreateParamTable::kInteger, L"-3", "-3"},
        {LCreateParamTable::kInteger, L"12ab", "12"},
        {LCreateParamTable::kInteger, L"abc", "0"},
        {LCreateParamTable::kInteger, L"2147483647", "2147483647"},
        {LCreateParamTable::kReal, L"1.5", "1.500000"},
        {LCreateParamTable::kReal, L"-0.25x", "-0.250000"},
        {LCreateParamTable::kReal, L"1e3", "1000.000000"},
        {LCreateParamTable::kString, L" a b ", " a b "},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(Utf8(String(c.stored)));
        // A new fixture for each case, so every SetValues meets a dialog that has never been
        // edited.
        CreateParamFixture f;
        ASSERT_TRUE(f.dialog);
        ASSERT_EQ(f.dialog->SetValues(String(L"SOME_PARAM"), String(c.stored), c.type), S_OK);
        EXPECT_EQ(Utf8(f.dialog->GetText()), "Edit Create Parameter");
        EXPECT_EQ(f.dialog->GetTypeCombo()->GetSelectedIndex(), c.type);
        // SetValues disables the type combo.
        EXPECT_FALSE(f.dialog->GetTypeCombo()->IsEnabledInHierarchy(false))
            << "an edited parameter keeps its type";
        EXPECT_EQ(f.Shown()[static_cast<std::size_t>(c.type)], '1');
        String identifier, value;
        // The type starts at -1 to show that GetValues writes it.
        std::int32_t type = -1;
        ASSERT_EQ(f.dialog->GetValues(identifier, value, type), S_OK);
        EXPECT_EQ(Utf8(identifier), "SOME_PARAM");
        EXPECT_EQ(Utf8(value), c.readBack);
        EXPECT_EQ(type, c.type);
    }
}

TEST(LAddEditCreateParamEntryDlgTest, ReadingBackFollowsTheEditorsAsTheUserLeftThem)
{
    CreateParamFixture f;
    ASSERT_TRUE(f.dialog);
    String identifier(L"untouched"), value;
    std::int32_t type = -1;
    // With no identifier the call fails and leaves the outputs untouched.
    EXPECT_EQ(f.dialog->GetValues(identifier, value, type), E_FAIL) << "no identifier yet";
    EXPECT_EQ(Utf8(identifier), "untouched");

    // A typed identifier is upper-cased and listed, as in the string-entry dialog.
    NV::LRootWindow& window = *EntryDialogTesting::WindowOf(*f.harness, *f.dialog)->os->rootWindow;
    // "my_param" typed and confirmed comes back as MY_PARAM, added to the identifier list.
    EntryDialogTesting::TypeAndConfirm(window, L"comboTextBoxParamID/textBox", L"my_param");
    const RCPtr<NV::LComboBox> ids = f.dialog->GetIdentifierCombo();
    EXPECT_EQ(Utf8(ids->GetText()), "MY_PARAM");
    EXPECT_GE(ids->GetListBox()->FindItemByText(String(L"MY_PARAM"), true), 0);

    // Boolean without a chosen entry reads as true; the number fields as their texts show them.
    f.dialog->GetBooleanEditor()->SetSelectedIndex(-1);
    ASSERT_EQ(f.dialog->GetValues(identifier, value, type), S_OK);
    EXPECT_EQ(Utf8(identifier), "MY_PARAM");
    EXPECT_EQ(Utf8(value), "True");
    EXPECT_EQ(type, LCreateParamTable::kBoolean);
    f.dialog->GetTypeCombo()->SetSelectedIndex(LCreateParamTable::kReal);
    f.dialog->GetRealEditor()->GetTextBox()->SetText(String(L"2.71828"));
    // Validate rounds the field to four places: 2.71828 becomes 2.7183, which reads back as
    // 2.718300.
    f.dialog->GetRealEditor()->GetTextBox()->Validate();
    ASSERT_EQ(f.dialog->GetValues(identifier, value, type), S_OK);
    EXPECT_EQ(Utf8(value), "2.718300") << "the four places the field shows";
    f.dialog->GetTypeCombo()->SetSelectedIndex(-1);
    EXPECT_EQ(f.dialog->GetValues(identifier, value, type), E_FAIL) << "no type chosen";

    // Type 4 is past the four types and is refused before anything changes, so the combo stays
    // enabled.
    EXPECT_EQ(f.dialog->SetValues(String(L"X"), String(L"1"), 4), E_FAIL) << "no such type";
    EXPECT_TRUE(f.dialog->GetTypeCombo()->IsEnabledInHierarchy(false)) << "nothing changed";
    EXPECT_EQ(f.dialog->SetValues(String(), String(L"1"), 1), E_FAIL);

    // The closing check: OK needs an identifier.
    ids->GetTextBox()->SetText(String());
    EXPECT_FALSE(f.dialog->EndDialog(1));
    EXPECT_TRUE(f.dialog->EndDialog(2));
}
} // namespace CreateParamDlgTesting

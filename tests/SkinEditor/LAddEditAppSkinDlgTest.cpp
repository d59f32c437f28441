// The add or edit skin dialog as the editor skin builds it over the sample skin root: the suffix
// text read and written, Prepare for an add and for an edit (its title from the dialog's own
// table), the name read back, and which names the closing check lets through.
#include "SkinEditor/LAddEditAppSkinDlg.h"
#include "Controls/LTextBox.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "tests/support/LEditorHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace AddEditSkinDlgTesting
{
namespace fs = std::filesystem;
using NV::LAddEditAppSkinDlg;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

std::string Narrow(const String& text)
{
    return fs::path(std::wstring(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()))).string();
}

std::vector<std::string> Narrow(const LAddEditAppSkinDlg::Suffixes& suffixes)
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < suffixes.GetCount(); ++i)
        texts.push_back(Narrow(*suffixes.GetAt(i)));
    return texts;
}

NV::AppSkinName SkinName(const wchar_t* name, std::initializer_list<const wchar_t*> suffixes = {})
{
    NV::AppSkinName record{String(name)};
    for (const wchar_t* suffix : suffixes)
        record.suffixes.Append(String(suffix));
    return record;
}

TEST(LAddEditAppSkinDlgTest, TheSuffixTextIsReadAtEveryDotAndWrittenBack)
{
    const struct
    {
        const wchar_t* text;
        std::vector<std::string> suffixes;
    } cases[] = {
        {L"Large.Dark", {"Large", "Dark"}},
        {L"Large..Dark", {"Large", "", "Dark"}},
        {L".Dark", {"", "Dark"}},
        {L"Large.", {"Large"}},
        {L"Large..", {"Large", ""}}, // only the last empty suffix goes
        {L"", {}},
        {L"  ", {"  "}}, // nothing trimmed
        {L" a . b", {" a ", " b"}},
    };
    for (const auto& c : cases)
    {
        LAddEditAppSkinDlg::Suffixes suffixes;
        suffixes.Append(String(L"left over"));
        EXPECT_EQ(LAddEditAppSkinDlg::ParseSuffixList(String(c.text), suffixes), S_OK);
        EXPECT_EQ(Narrow(suffixes), c.suffixes) << Narrow(String(c.text));
    }

    // Written and read again: an empty suffix inside survives, an empty last one does not.
    const struct
    {
        NV::AppSkinName name;
        const char* text;
        std::vector<std::string> readBack;
    } written[] = {
        {SkinName(L"", {L"Large", L"", L"Dark"}), "Large..Dark", {"Large", "", "Dark"}},
        {SkinName(L"", {L"Large", L""}), "Large.", {"Large"}},
        {SkinName(L""), "", {}},
    };
    for (const auto& w : written)
    {
        const String text = LAddEditAppSkinDlg::FormatSuffixList(w.name.suffixes);
        EXPECT_EQ(Narrow(text), w.text);
        LAddEditAppSkinDlg::Suffixes suffixes;
        LAddEditAppSkinDlg::ParseSuffixList(text, suffixes);
        EXPECT_EQ(Narrow(suffixes), w.readBack) << w.text;
    }
}

TEST(LAddEditAppSkinDlgTest, TheClosingCheckRefusesANameThatCannotStandForASkinOfItsOwn)
{
    LAddEditAppSkinDlg::Names names;
    names.Append(SkinName(L"Sample"));
    names.Append(SkinName(L"Sample", {L"Large"}));
    const struct
    {
        NV::AppSkinName name;
        std::int32_t self; // the row edited; -1 for an add
        bool accepted;
        bool inName;
    } cases[] = {
        {SkinName(L"Dark", {L"Large", L"HiDpi"}), -1, true, false},
        {SkinName(L"   "), -1, true, false}, // only the empty name is no name
        {SkinName(L"Sample", {L"Large", L""}), -1, true, false},
        {SkinName(L"sample", {L"LARGE"}), -1, false, true}, // skin names compare ignoring case
        {SkinName(L"Sample", {L"Large"}), 1, true, false},  // its own name, kept by an edit
        {SkinName(L"Sample"), 1, false, true},
        {SkinName(L""), -1, false, true},
        {SkinName(L"A--B"), -1, false, true},
        {SkinName(L"Dark-", {L"Large"}), -1, false, true},
        {SkinName(L"Dark-"), -1, true, false}, // nothing follows it
        {SkinName(L"Night\\Day"), -1, false, true},
        {SkinName(L"Tab\tName"), -1, false, true},
        {SkinName(L"Dark", {L"Large_HiDpi"}), -1, false, false},
        {SkinName(L"Dark", {L"a/b"}), -1, false, false},
    };
    for (const auto& c : cases)
    {
        bool inName = !c.inName;
        EXPECT_EQ(LAddEditAppSkinDlg::IsAcceptableName(c.name, names, c.self, inName), c.accepted)
            << Narrow(c.name.ToString()) << " as row " << c.self;
        if (!c.accepted)
        {
            EXPECT_EQ(inName, c.inName) << Narrow(c.name.ToString());
        }
    }
}

void FillSampleWithEditorSkin(const fs::path& root)
{
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
    fs::copy(EDITOR_SKIN_DIR, root, options);
}

TEST(LAddEditAppSkinDlgTest, PrepareFillsAnEditAndTheNameIsReadBackFromTheBoxes)
{
    EditorTesting::LEditorHarness harness(&FillSampleWithEditorSkin, &NV::RegisterSkinEditorClasses);
    LAddEditAppSkinDlg::Names names;
    names.Append(SkinName(L"Sample"));
    names.Append(SkinName(L"Sample", {L"Large"}));
    names.Append(SkinName(L"Dark", {L"Large", L"", L"HiDpi"}));

    // An add leaves the dialog as the skin made it.
    RCPtr<LAddEditAppSkinDlg> dialog = NV::OpenEditorWindow<LAddEditAppSkinDlg>(
        LAddEditAppSkinDlg::kDialogName, NV::EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog && dialog->GetNameBox() && dialog->GetSuffixBox());
    EXPECT_EQ(dialog->Prepare(names, -1), E_FAIL);
    EXPECT_EQ(Narrow(dialog->GetText()), "Add Skin");
    EXPECT_TRUE(dialog->GetNameBox()->GetText().IsEmpty());
    NV::AppSkinName read = SkinName(L"untouched", {L"x"});
    EXPECT_EQ(dialog->GetAppSkinName(read), E_FAIL) << "no name typed";
    EXPECT_EQ(Narrow(read.ToString()), "untouched--x");

    // An edit of row 2 shows its name and suffixes, under the edit title.
    dialog = NV::OpenEditorWindow<LAddEditAppSkinDlg>(LAddEditAppSkinDlg::kDialogName,
                                                      NV::EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Prepare(names, 2), S_OK);
    EXPECT_EQ(Narrow(dialog->GetText()), "Edit Skin");
    EXPECT_EQ(Narrow(dialog->GetNameBox()->GetText()), "Dark");
    EXPECT_EQ(Narrow(dialog->GetSuffixBox()->GetText()), "Large..HiDpi");
    dialog->GetSuffixBox()->SetText(String(L" Wide.Large."));
    ASSERT_EQ(dialog->GetAppSkinName(read), S_OK);
    EXPECT_EQ(Narrow(read.ToString()), "Dark-- Wide_Large");
    EXPECT_TRUE(dialog->EndDialog(1)) << "its own name is no other skin's";

    // Past the names: titled as an edit, the boxes left alone.
    dialog = NV::OpenEditorWindow<LAddEditAppSkinDlg>(LAddEditAppSkinDlg::kDialogName,
                                                      NV::EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Prepare(names, 3), E_FAIL);
    EXPECT_EQ(Narrow(dialog->GetText()), "Edit Skin");
    EXPECT_TRUE(dialog->GetNameBox()->GetText().IsEmpty());
    EXPECT_TRUE(dialog->EndDialog(2)) << "Cancel looks at nothing";
    dialog->GetNameBox()->SetText(String(L"Sample"));
    EXPECT_FALSE(dialog->EndDialog(1)) << "another skin's name";
}
} // namespace AddEditSkinDlgTesting

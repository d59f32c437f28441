// The child control dialog as the editor skin builds it, over the sample application's skin root:
// the name box that takes letters and digits only, OK against the sibling names in any letter
// case, the class combo with the registered classes and a typed class added, the skin list that
// follows the class, choosing a skin, the caption and fields when editing, and the closing check
// of a modal run that keeps the dialog open without a class or without a chosen skin.
#include "SkinEditor/LAddEditControlDlg.h"
#include "Controls/LButton.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "tests/support/LEditorHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace AddEditControlDlgTesting
{
namespace fs = std::filesystem;
using NV::ControlRCPtr;
using NV::LAddEditControlDlg;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The text box inside the class combo, as a path that FindOnPath and Type both take. Retype and
// the modal script type a class into it as a user would.
constexpr const wchar_t* kClassField = L"comboTextBoxControlClassName/textBox";

// Copies the sample application's skin tree first and the editor skin tree over it. Because
// overwrite_existing is set, the editor skin's copy wins wherever both trees hold the same file.
void FillSampleWithEditorSkin(const fs::path& root)
{
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
    fs::copy(EDITOR_SKIN_DIR, root, options);
}

// Copies each string of the array into a wide string, in array order, so registry results compare
// with EXPECT_EQ against the vectors the fixture builds.
std::vector<std::wstring> Texts(const NV::StringArrayT<wchar_t, char>& names)
{
    std::vector<std::wstring> texts;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        texts.emplace_back(names.GetAt(i)->GetBuffer());
    return texts;
}

// Builds a string array in brace-list order, for SetSiblingNames.
NV::StringArrayT<wchar_t, char> Names(std::initializer_list<const wchar_t*> names)
{
    NV::StringArrayT<wchar_t, char> array;
    for (const wchar_t* name : names)
        array.Append(String(name));
    return array;
}

// The dialog in its own window at the skin's size, the active window as during its modal run.
struct ChildDialogFixture
{
    // The dialog opens as an owned editor window. Its root window is then sized to the layout's
    // absolute size, both in the harness's window record and in the root window itself, so the
    // controls lay out as at run time before any key or click reaches them.
    ChildDialogFixture()
    {
        dialog = NV::OpenEditorWindow<LAddEditControlDlg>(LAddEditControlDlg::kDialogName,
                                                          NV::EditorWindowKind::kOwned);
        // With no dialog, window, record and ok stay null; each test asserts on the dialog before
        // touching them.
        if (!dialog)
            return;
        window = NV::DynamicCast<NV::LRootWindow>(dialog->GetTopRootWindowRef());
        record = harness.app->Find(window);
        record->os->active = true;
        const RCPtr<NV::LLayoutDescriptor> layout = dialog->GetDescriptor()->GetLayout();
        // The layout's absolute offsets are cast to int32, so any fraction is dropped.
        const auto width = static_cast<std::int32_t>(layout->xSize.absOffset);
        const auto height = static_cast<std::int32_t>(layout->ySize.absOffset);
        record->os->clientSize = {width, height};
        window->OnWindowResized(width, height);
        // The OK button found by path; the tests read its enabled state to see what the dialog
        // accepts.
        ok = NV::DynamicCast<NV::LButton>(NV::EditorControl::FindOnPath(*dialog, String(L"buttonOK")));
    }

    // The user gives the field the focus, empties it and types the text.
    void Retype(const wchar_t* path, const wchar_t* text) const
    {
        // The box is emptied with SetText and not by keys, so only the typed text goes through the
        // box's own filtering. The first test shows this: "a b_c.d-9Z" arrives as "abcd9Z".
        const RCPtr<NV::LTextBox> box =
            NV::DynamicCast<NV::LTextBox>(NV::EditorControl::FindOnPath(*dialog, String(path)));
        ASSERT_TRUE(box);
        box->SetText(String());
        EditorTesting::Type(path, text)(*window);
    }
    // A key-down of 0x0D delivered to the window; after a class is typed, it confirms that class
    // into the combo.
    void PressReturn() const { window->DeliverKey(NV::LKeyParam::Create(NV::KeyCode(0x0D, 0), true)); }

    // The text of each item's data in the skin list, in list order.
    std::vector<std::wstring> Skins() const
    {
        std::vector<std::wstring> skins;
        const RCPtr<NV::LListBox>& list = dialog->GetSkinList();
        for (std::uint32_t i = 0; i < list->GetItemCount(); ++i)
            skins.emplace_back(list->GetItemData(i)->ToString().GetBuffer());
        return skins;
    }
    std::wstring ChosenSkin() const
    {
        // GetSkinName's result is not checked, so the string starts empty and holds whatever the
        // call leaves in it; with no skins that is the empty string.
        String skin;
        dialog->GetSkinName(skin);
        return skin.GetBuffer();
    }
    // The skin names the descriptor registry holds for a class, which is what the skin list is
    // expected to show.
    std::vector<std::wstring> RegisteredSkins(const wchar_t* className) const
    {
        NV::StringArrayT<wchar_t, char> names;
        NV::LControlDescriptor::GetSkinNames(String(className), names);
        return Texts(names);
    }
    std::wstring ClassText() const { return dialog->GetClassCombo()->GetTextBox()->GetText().GetBuffer(); }
    std::wstring NameText() const { return dialog->GetNameBox()->GetText().GetBuffer(); }
    // The index of the combo list entry with that text, as FindItemByText returns it.
    std::int32_t ClassIndex(const wchar_t* text) const
    {
        return dialog->GetClassCombo()->GetListBox()->FindItemByText(String(text), true);
    }
    // The harness's window record keeps how the run ended; empty means nothing has closed the
    // dialog yet.
    bool Ended() const { return !record->os->endedWith.empty(); }

    // Declared first, so it is destroyed last, after the dialog, window and button that live in
    // its application.
    EditorTesting::LEditorHarness harness{&FillSampleWithEditorSkin, &NV::RegisterSkinEditorClasses};
    RCPtr<LAddEditControlDlg> dialog;
    RCPtr<NV::LRootWindow> window;
    // A non-owning pointer into the harness's window records, valid while the harness lives.
    EditorTesting::LEditorTestApplication::Window* record = nullptr;
    RCPtr<NV::LButton> ok;
};

TEST(LAddEditControlDlgTest, TheNameTakesLettersAndDigitsOnlyAndOkFollowsTheSiblingNamesInAnyCase)
{
    ChildDialogFixture f;
    ASSERT_TRUE(f.dialog && f.dialog->GetNameBox() && f.ok);
    // OK starts disabled because the name box is empty.
    EXPECT_FALSE(f.ok->IsEnabledInHierarchy(false)) << "nothing typed yet";
    f.dialog->SetSiblingNames(Names({L"mainControl", L"contextMenu"}));

    // Space, underscore, dot and dash are dropped, leaving "abcd9Z". That name is no sibling's, so
    // OK turns on.
    f.Retype(LAddEditControlDlg::kNameBoxName, L"a b_c.d-9Z");
    EXPECT_EQ(f.NameText(), L"abcd9Z") << "space, underscore, dot and dash insert nothing";
    EXPECT_TRUE(f.ok->IsEnabledInHierarchy(false));

    const struct
    {
        const wchar_t* name;
        bool enabled;
    } kNames[] = {{L"MAINCONTROL", false}, {L"mainControl2", true}, {L"ContextMenu", false}, {L"", false},
                  {L"contextMenu9", true}, {L"maincontrol", false}};
    for (const auto& row : kNames)
    {
        f.Retype(LAddEditControlDlg::kNameBoxName, row.name);
        EXPECT_EQ(f.NameText(), row.name);
        // fs::path narrows the wide name for the failure message.
        EXPECT_EQ(f.ok->IsEnabledInHierarchy(false), row.enabled) << fs::path(row.name).string();
    }
}

TEST(LAddEditControlDlgTest, TheClassComboListsTheRegisteredClassesAndTheSkinListFollowsTheClass)
{
    ChildDialogFixture f;
    ASSERT_TRUE(f.dialog && f.dialog->GetClassCombo() && f.dialog->GetSkinList());
    const RCPtr<NV::LComboBox>& combo = f.dialog->GetClassCombo();
    NV::StringArrayT<wchar_t, char> classes;
    NV::LControlDescriptor::GetClassNames(classes);
    std::vector<std::wstring> offered;
    for (std::uint32_t i = 0; i < combo->GetItemCount(); ++i)
        offered.emplace_back(combo->GetItemData(i)->ToString().GetBuffer());
    // The combo offers the registered class names in registry order, with none of its own.
    EXPECT_EQ(offered, Texts(classes)) << "the layout gives no entries of its own";
    ASSERT_EQ(combo->GetSelectedIndex(), 0);
    // The first class is selected from the start, and the skin list already shows that class's
    // skins.
    EXPECT_EQ(f.Skins(), f.RegisteredSkins(offered.front().c_str()));

    // A class with skins: its skins, the first chosen.
    combo->SetSelectedIndex(f.ClassIndex(L"Framework.Button"));
    const std::vector<std::wstring> buttonSkins = f.RegisteredSkins(L"Framework.Button");
    // At least two skins are needed so that choosing Sample.Stored differs from the default first
    // skin.
    ASSERT_GE(buttonSkins.size(), 2u);
    EXPECT_EQ(f.Skins(), buttonSkins);
    EXPECT_EQ(f.ChosenSkin(), buttonSkins.front());

    // The rows run in order, and each row's expected choice depends on the one before. The empty
    // name gives S_FALSE and keeps Sample.Stored. A wrong-case or unknown name gives E_FAIL and
    // falls back to the first skin. Row four reselects Sample.Stored so that row five's fallback
    // shows.
    const struct
    {
        const wchar_t* skin;
        NVRESULT result;
        std::wstring chosen;
    } kChoices[] = {{L"Sample.Stored", S_OK, L"Sample.Stored"},
                    {L"", S_FALSE, L"Sample.Stored"},
                    {L"sample.stored", E_FAIL, buttonSkins.front()},
                    {L"Sample.Stored", S_OK, L"Sample.Stored"},
                    {L"No.Such.Skin", E_FAIL, buttonSkins.front()}};
    for (const auto& row : kChoices)
    {
        EXPECT_EQ(f.dialog->SelectSkin(String(row.skin)), row.result) << fs::path(row.skin).string();
        EXPECT_EQ(f.ChosenSkin(), row.chosen) << fs::path(row.skin).string();
    }

    // A class typed and confirmed that the combo lacks: added, selected, and no skins offered.
    const std::uint32_t entries = combo->GetItemCount();
    // A class the combo lacks, typed and confirmed with Return.
    f.Retype(kClassField, L"Sample.NewControl");
    f.PressReturn();
    // The new class is appended at the end, so its index is the old count.
    ASSERT_EQ(combo->GetItemCount(), entries + 1);
    EXPECT_EQ(combo->GetSelectedIndex(), static_cast<std::int32_t>(entries));
    EXPECT_EQ(f.ClassText(), L"Sample.NewControl");
    EXPECT_TRUE(f.Skins().empty());
    // The string starts as "x" so the test shows GetSkinName empties it and still reports true
    // when the class has no skins.
    String skin(L"x");
    EXPECT_TRUE(f.dialog->GetSkinName(skin));
    EXPECT_TRUE(skin.IsEmpty());
}

TEST(LAddEditControlDlgTest, EditingShowsTheCurrentNameWithOkEnabledUntilTheNameIsTypedAgain)
{
    ChildDialogFixture f;
    ASSERT_TRUE(f.dialog && f.ok);
    // Editing sets the caption, selects the class entry, fills its skins and puts the name in the
    // box.
    EXPECT_EQ(f.dialog->SetClassAndName(String(L"Framework.Button"), String(L"buttonStored")), S_OK);
    EXPECT_EQ(f.dialog->GetText(), String(L"Edit Child Control"));
    EXPECT_EQ(f.ClassText(), L"Framework.Button");
    EXPECT_EQ(f.dialog->GetClassCombo()->GetSelectedIndex(), f.ClassIndex(L"Framework.Button"));
    EXPECT_EQ(f.Skins(), f.RegisteredSkins(L"Framework.Button"));
    EXPECT_EQ(f.NameText(), L"buttonStored");
    f.dialog->SetSiblingNames(Names({L"panelTop", L"buttonStored"}));
    EXPECT_EQ(f.dialog->SelectSkin(String(L"Sample.Stored")), S_OK);
    // The name was given before the siblings, so it is exempt from the sibling check even though
    // it is in the list.
    EXPECT_TRUE(f.ok->IsEnabledInHierarchy(false)) << "its own name, given before the siblings";
    String className;
    String name;
    ASSERT_EQ(f.dialog->GetClassAndName(className, name), S_OK);
    EXPECT_EQ(className, String(L"Framework.Button"));
    EXPECT_EQ(name, String(L"buttonStored"));

    // Typed again by the user, the same name loses that exemption and OK turns off.
    f.Retype(LAddEditControlDlg::kNameBoxName, L"buttonStored");
    EXPECT_FALSE(f.ok->IsEnabledInHierarchy(false)) << "typed again, it is a sibling's name";

    // A class is found in its exact letter case; any other is added as an entry of its own.
    const std::uint32_t entries = f.dialog->GetClassCombo()->GetItemCount();
    // The lookup is case-exact, so "framework.button" is appended as a new entry, and the new
    // entry has no skins.
    EXPECT_EQ(f.dialog->SetClassAndName(String(L"framework.button"), String(L"other")), S_OK);
    EXPECT_EQ(f.dialog->GetClassCombo()->GetItemCount(), entries + 1);
    EXPECT_EQ(f.dialog->GetClassCombo()->GetSelectedIndex(), static_cast<std::int32_t>(entries));
    EXPECT_TRUE(f.Skins().empty()) << "the skin list follows the added class";

    // An empty class or an empty name is refused, and the name box keeps "other" from the last
    // accepted call.
    EXPECT_EQ(f.dialog->SetClassAndName(String(), String(L"x")), E_FAIL);
    EXPECT_EQ(f.dialog->SetClassAndName(String(L"Framework.Button"), String()), E_FAIL);
    EXPECT_EQ(f.NameText(), L"other") << "nothing set after a refusal";
    f.dialog->GetNameBox()->SetText(String());
    // With the name box emptied, GetClassAndName fails and leaves className and name as they were
    // set at the earlier call.
    EXPECT_EQ(f.dialog->GetClassAndName(className, name), E_FAIL);
    EXPECT_EQ(name, String(L"buttonStored")) << "the outputs stay as they were";
}

TEST(LAddEditControlDlgTest, OkKeepsTheDialogOpenWithoutAClassOrWithoutAChosenSkinAndGoesThroughWithoutSkins)
{
    ChildDialogFixture f;
    ASSERT_TRUE(f.dialog);
    // This script plays the user's part while RunModal runs; every click before the last must
    // leave the dialog open.
    f.harness.app->modalScript.push_back(
        [&](NV::LRootWindow& window)
        {
            f.Retype(kClassField, L"Framework.Button");
            f.PressReturn();
            f.Retype(LAddEditControlDlg::kNameBoxName, L"child1");
            ASSERT_FALSE(f.Skins().empty());

            // Skins offered and none chosen.
            f.dialog->GetSkinList()->ClearSelection();
            // Skins are offered but none is selected, so the closing check keeps the dialog open.
            EditorTesting::Click(L"buttonOK")(window);
            EXPECT_FALSE(f.Ended()) << "no skin chosen";

            // The class field emptied.
            f.dialog->SelectSkin(String(L"Sample.Stored"));
            // A skin is chosen first so that the empty class alone is what keeps the dialog open.
            f.Retype(kClassField, L"");
            EditorTesting::Click(L"buttonOK")(window);
            EXPECT_FALSE(f.Ended()) << "no class";

            // A class without skins: OK goes through with none.
            f.Retype(kClassField, L"Sample.NewControl");
            f.PressReturn();
            EXPECT_TRUE(f.Skins().empty());
            // A class without skins needs no chosen skin, so this click ends the run.
            EditorTesting::Click(L"buttonOK")(window);
        });
    // 1 is OK's code, the same as EndDialog(1) elsewhere.
    EXPECT_EQ(f.dialog->RunModal(), 1);
    String className;
    String name;
    ASSERT_EQ(f.dialog->GetClassAndName(className, name), S_OK);
    EXPECT_EQ(className, String(L"Sample.NewControl"));
    EXPECT_EQ(name, String(L"child1"));
    // The run ended with no skin, so the chosen skin reads empty.
    EXPECT_EQ(f.ChosenSkin(), L"");
}
} // namespace AddEditControlDlgTesting

// The control edit dialogs over the sample application: one dialog per control path, opened from
// the application editor for a descriptor or a running control and raised, not reloaded, when
// opened again; the title and its edit mark; the question of the last dialog to close with the
// keys closed with edits before it; the baseline an export gives every dialog; going to the
// parent and to a child, through the running controls or the descriptors; closing them all,
// which a running sub-dialog or a refusing dialog stops, and with it the application editor.
// (The pages come later: the tests edit the dialog's copy directly, as a page does.)
#include "ControlEditorTesting.h"

#include "Application/LFrameworkApp.h"
#include "Controls/LDialog.h"
#include "Platform/MessageBox.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinModel/LAppSkin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ControlEditorDlgTesting
{
using namespace ControlEditorTesting;
using NV::LAppSkinEditorDlg;
using NV::LControlDescriptor;
namespace Platform = NV::Platform;

std::vector<std::string> Names(const NV::StringArrayT<wchar_t, char>& names)
{
    std::vector<std::string> narrow;
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        narrow.push_back(Narrow(*names.GetAt(i)));
    return narrow;
}

std::vector<std::string> Labels(const NV::LMenuDescriptor& menu)
{
    std::vector<std::string> labels;
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i)
        labels.push_back(Narrow(menu.GetItem(i)->GetLabel()));
    return labels;
}

TEST(ControlEditorKeyTest, TheKeyNamesOneControlOfOneSkin)
{
    struct Row
    {
        const wchar_t* owner;
        const wchar_t* skin;
        const wchar_t* name;
        const char* key;
    };
    const Row rows[] = {
        {L"", L"Skin1", L"buttonExit", "ROOT|Skin1|buttonExit"},
        {L"Framework.Panel", L"Sample.Main", L"panelTop", "Framework.Panel|Sample.Main|panelTop"},
        // Owner and skin that run together the same way stay apart.
        {L"AB", L"C", L"x", "AB|C|x"},
        {L"A", L"BC", L"x", "A|BC|x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Narrow(LControlSkinEditorDlg::MakeControlPath(
                      LControlDescriptor::Create(L"Framework.Button", row.name, row.owner, row.skin))),
                  row.key);
    EXPECT_EQ(Narrow(LControlSkinEditorDlg::MakeControlPath(NV::ConstRCPtr<LControlDescriptor>())), "");
}

class ControlEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { LControlSkinEditorDlg::ClearPendingEdits(); }
    void TearDown() override
    {
        editor = nullptr;
        harness.reset();
        EXPECT_FALSE(LControlSkinEditorDlg::AnyOpen()) << "the list empties when the windows have gone";
        LControlSkinEditorDlg::ClearPendingEdits();
    }

    RCPtr<LAppSkinEditorDlg> OpenEditor()
    {
        AppEditorTesting::RequestEditor(*harness);
        editor = LAppSkinEditorDlg::GetOpenEditor();
        return editor;
    }
    // The stored top-level descriptor of the sample's first skin.
    static RCPtr<LControlDescriptor> Stored(const wchar_t* name)
    {
        const auto& skin = *NV::GetApplicationDescriptor()->GetSkins().GetAt(0);
        return *skin->GetControls().GetAt(static_cast<std::uint32_t>(skin->FindControlIndex(name)));
    }
    // Ends the dialog as its close box does; true when it went.
    bool CloseBox(const RCPtr<LControlSkinEditorDlg>& dialog)
    {
        const bool ended = dialog->EndDialog(2);
        harness->app->OnIdle(true);
        return ended;
    }
    static std::string Title(const LControlSkinEditorDlg& dialog) { return Narrow(dialog.GetText()); }
    std::wstring Question(const std::vector<std::wstring>& keys) const
    {
        std::wstring text = LControlSkinEditorDlg::kSavePromptStart;
        for (const std::wstring& key : keys)
            text += L"\n" + key;
        return text + LControlSkinEditorDlg::kSavePromptEnd;
    }
    static std::wstring Key(const LControlSkinEditorDlg& dialog) { return dialog.GetName().GetBuffer(); }

    std::unique_ptr<EditorTesting::LEditorHarness> harness = SampleHarness();
    RCPtr<LAppSkinEditorDlg> editor;
};

TEST_F(ControlEditorTest, OneDialogPerPathFromTheApplicationEditorRaisedAndNotReloadedWhenOpenedAgain)
{
    ASSERT_TRUE(OpenEditor());
    const RCPtr<LControlSkinEditorDlg> dialog = editor->OpenControlEditor(L"mainControl", false);
    ASSERT_TRUE(dialog);
    auto* window = WindowOf(*harness, *dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->topLevel && !window->owner);
    EXPECT_EQ(Narrow(dialog->GetName()), "ROOT|Sample|mainControl");
    EXPECT_EQ(Title(*dialog), "ROOT : Framework.Panel : mainControl");
    EXPECT_EQ(window->os->titles.back(), L"ROOT : Framework.Panel : mainControl");
    EXPECT_EQ(Names(dialog->GetPathList()), (std::vector<std::string>{"Sample"}));
    EXPECT_EQ(Names(dialog->GetChildNames()), (std::vector<std::string>{"panelTop", "buttonStored"}));
    EXPECT_EQ(Narrow(dialog->FindChildByName(L"controlInfoLabel")->GetText()),
              "mainControl  (Framework.Panel  {<No Runtime Control Being Edited>})");
    // The go-to-child submenu mirrors the whole tree of sub-controls.
    const RCPtr<NV::LMenuItemDescriptor> holder = GotoChildHolder(*dialog);
    ASSERT_TRUE(holder);
    EXPECT_EQ(Labels(*holder), (std::vector<std::string>{"panelTop", "buttonStored"}));
    EXPECT_EQ(Labels(*holder->GetItem(0)), (std::vector<std::string>{"labelTitle", "buttonHello"}));
    EXPECT_EQ(Narrow(holder->GetItem(0)->GetItem(1)->GetCommand()), "NID_MENU_GOTO_CHILD");

    // A private copy: what is changed in place reaches neither the stored descriptor nor the
    // baseline.
    const RCPtr<LControlDescriptor> stored = Stored(L"mainControl");
    const RCPtr<LControlDescriptor> edited = dialog->GetEditedCopy();
    ASSERT_TRUE(edited && dialog->GetBaseline());
    for (const LControlDescriptor* other : {stored.Get(), dialog->GetBaseline().Get()})
    {
        EXPECT_NE(edited.Get(), other);
        EXPECT_NE(edited->GetLayout().Get(), other->GetLayout().Get());
    }
    EXPECT_NE(edited->GetFont().Get(), stored->GetFont().Get());
    EXPECT_FALSE(dialog->HasEdits());

    EditLayout(*dialog);
    EXPECT_TRUE(dialog->HasEdits());
    const std::size_t shows = window->os->Count("Show");
    const std::size_t raises = window->os->Count("BringToTop");
    EXPECT_EQ(editor->OpenControlEditor(L"mainControl", false).Get(), dialog.Get());
    EXPECT_EQ(window->os->Count("Show"), shows + 1);
    EXPECT_EQ(window->os->Count("BringToTop"), raises + 1);
    EXPECT_EQ(dialog->GetEditedCopy().Get(), edited.Get()) << "not loaded again";
    EXPECT_TRUE(dialog->HasEdits());
    EXPECT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 1u);

    // A descriptor that stands for nothing leaves the dialog as it was, not inert.
    const RCPtr<LControlDescriptor> ghost = LControlDescriptor::Create(
        L"Framework.Panel", L"ghost", (*NV::GetApplicationDescriptor()->GetSkins().GetAt(0)));
    EXPECT_EQ(dialog->LoadDescriptor(ghost), E_FAIL);
    EXPECT_FALSE(dialog->IsLoading());
    EXPECT_EQ(dialog->GetEditedCopy().Get(), edited.Get());

    // A sub-control's dialog is named and titled by its container's skin.
    const RCPtr<LControlSkinEditorDlg> child = dialog->OpenChildByName(L"panelTop");
    ASSERT_TRUE(child);
    EXPECT_EQ(Narrow(child->GetName()), "Framework.Panel|Sample.Main|panelTop");
    EXPECT_EQ(Title(*child), "Framework.Panel:Sample.Main : Framework.Panel : panelTop");
    EXPECT_EQ(Names(child->GetPathList()), (std::vector<std::string>{"Sample", "mainControl"}));
    EXPECT_FALSE(dialog->OpenChildByName(L"noSuchChild"));
    EXPECT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 2u);
}

TEST_F(ControlEditorTest, ARunningControlGetsItsOwnDialogOrRaisesTheOneItsDescriptorHasUnattached)
{
    ASSERT_TRUE(OpenEditor());
    const RCPtr<LControlSkinEditorDlg> byPath = editor->OpenControlEditor(L"mainControl", false);
    ASSERT_TRUE(byPath);
    auto* window = WindowOf(*harness, *byPath);
    const std::size_t shows = window->os->Count("Show");
    const std::size_t raises = window->os->Count("BringToTop");

    // In a window of its own: the control runs, and the dialog its path has comes up.
    const std::int32_t windows = harness->app->GetRootWindowCount();
    EXPECT_EQ(editor->OpenControlEditor(L"mainControl", true).Get(), byPath.Get());
    ASSERT_EQ(harness->app->GetRootWindowCount(), windows + 1);
    const ControlRCPtr running = harness->app->GetRootWindow(windows)->GetRootControl();
    ASSERT_TRUE(running);
    EXPECT_EQ(window->os->Count("BringToTop"), raises + 1);
    EXPECT_EQ(window->os->Count("Show"), shows) << "raised only";
    EXPECT_FALSE(byPath->GetRunningControl()) << "not attached";
    // While it runs, the application editor finds it by its window.
    EXPECT_EQ(editor->OpenControlEditor(L"mainControl", false).Get(), byPath.Get());
    // Applying a skin leaves the dialog's window alone: it is not measured and drawn anew.
    const std::size_t measured = window->os->Count("GetClientRect");
    EXPECT_EQ(harness->app->SetSkin(0), S_OK);
    EXPECT_EQ(window->os->Count("GetClientRect"), measured);

    // A running sub-control without a dialog gets one, attached.
    const ControlRCPtr button = running->FindChildByName(L"panelTop")->FindChildByName(L"buttonHello");
    ASSERT_TRUE(button);
    const RCPtr<LControlSkinEditorDlg> attached = LControlSkinEditorDlg::OpenForControl(button);
    ASSERT_TRUE(attached && attached.Get() != byPath.Get());
    EXPECT_EQ(attached->GetRunningControl().Get(), button.Get());
    EXPECT_EQ(Narrow(attached->GetName()), "Framework.Panel|Sample.Group|buttonHello");
    EXPECT_EQ(Narrow(attached->FindChildByName(L"controlInfoLabel")->GetText()),
              "buttonHello  (Framework.Button  {NV::LButton})");
    EXPECT_EQ(attached->GetPathList().GetCount(), 0u);
    EXPECT_FALSE(LControlSkinEditorDlg::OpenForControl(ControlRCPtr()));
}

TEST_F(ControlEditorTest, OnlyTheLastDialogToCloseAsksAndListsItsOwnKeyThenThoseClosedWithEdits)
{
    ASSERT_TRUE(OpenEditor());
    RCPtr<LControlSkinEditorDlg> first = editor->OpenControlEditor(L"mainControl", false);
    ASSERT_TRUE(first);
    RCPtr<LControlSkinEditorDlg> second = first->OpenChildByName(L"panelTop");
    RCPtr<LControlSkinEditorDlg> third = first->OpenChildByName(L"buttonStored");
    ASSERT_TRUE(second && third);
    const std::wstring firstKey = Key(*first);
    const std::wstring thirdKey = Key(*third);
    EditLayout(*first);
    EditLayout(*third);
    third->FormatControlPath(2);
    EXPECT_EQ(Title(*third), "(*2) Framework.Panel:Sample.Main : Framework.Button : buttonStored");

    EXPECT_TRUE(CloseBox(first));
    EXPECT_TRUE(CloseBox(second));
    EXPECT_TRUE(harness->boxes.empty()) << "dialogs that are not the last close silently";
    EXPECT_EQ(LControlSkinEditorDlg::GetPendingEdits().GetCount(), 1u);

    harness->boxAnswers.push_back(Platform::IDNO);
    EXPECT_TRUE(CloseBox(third));
    ASSERT_EQ(harness->boxes.size(), 1u);
    EXPECT_EQ(harness->boxes[0].caption, L"Save Changes ");
    EXPECT_EQ(harness->boxes[0].text, Question({thirdKey, firstKey}));
    EXPECT_EQ(harness->boxes[0].style & 0xFu, Platform::MB_YESNOCANCEL);
    EXPECT_FALSE(LControlSkinEditorDlg::AnyOpen());
    first = second = third = nullptr;

    // No keeps both pending: the next last dialog asks again, without edits of its own; Cancel
    // keeps it open.
    RCPtr<LControlSkinEditorDlg> again = editor->OpenControlEditor(L"mainControl", false);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->HasEdits());
    harness->boxAnswers.insert(harness->boxAnswers.end(), {Platform::IDCANCEL, Platform::IDNO});
    EXPECT_FALSE(CloseBox(again));
    EXPECT_TRUE(LControlSkinEditorDlg::AnyOpen());
    EXPECT_TRUE(CloseBox(again));
    ASSERT_EQ(harness->boxes.size(), 3u);
    EXPECT_EQ(harness->boxes[1].text, Question({firstKey, thirdKey}));
    EXPECT_EQ(harness->boxes[2].text, harness->boxes[1].text);
    again = nullptr;

    // An export clears them, also with no dialog left to hear of it.
    EXPECT_EQ(LAppSkinEditorDlg::ExportEdits(), S_OK);
    harness->app->OnIdle(true);
    EXPECT_EQ(LControlSkinEditorDlg::GetPendingEdits().GetCount(), 0u);
    EXPECT_TRUE(CloseBox(editor->OpenControlEditor(L"mainControl", false)));
    EXPECT_EQ(harness->boxes.size(), 3u) << "nothing left to ask about";
}

TEST_F(ControlEditorTest, AnExportGivesEveryOpenDialogANewBaselineAtTheNextIdlePass)
{
    ASSERT_TRUE(OpenEditor());
    const RCPtr<LControlSkinEditorDlg> top = editor->OpenControlEditor(L"mainControl", false);
    ASSERT_TRUE(top);
    const RCPtr<LControlSkinEditorDlg> child = top->OpenChildByName(L"buttonStored");
    ASSERT_TRUE(child);
    for (const auto& dialog : {top, child})
    {
        EditLayout(*dialog);
        dialog->FormatControlPath(1);
    }
    EXPECT_EQ(Title(*top), "(*1) ROOT : Framework.Panel : mainControl");

    ChooseCommand(*child, NV::NID_MENU_FILE_EXPORT);
    EXPECT_TRUE(top->HasEdits()) << "the export is heard at the next idle pass";
    harness->app->OnIdle(true);
    for (const auto& dialog : {top, child})
        EXPECT_FALSE(dialog->HasEdits());
    EXPECT_EQ(Title(*top), "ROOT : Framework.Panel : mainControl");
    EXPECT_EQ(WindowOf(*harness, *child)->os->titles.back(),
              L"Framework.Panel:Sample.Main : Framework.Button : buttonStored");
    EXPECT_TRUE(fs::exists(harness->folder.GetPath() / "GeneratedCode" / "StringTables.h"));
}

TEST_F(ControlEditorTest, YesSavesThroughTheApplicationEditorAndWithoutOneTheDialogStays)
{
    // Opened for a descriptor while no application editor is open.
    NV::StringArrayT<wchar_t, char> path;
    path.Append(String(L"Sample"));
    const RCPtr<LControlSkinEditorDlg> dialog =
        LControlSkinEditorDlg::OpenForControlPath(Stored(L"mainControl"), path);
    ASSERT_TRUE(dialog);
    EditLayout(*dialog);
    harness->boxAnswers.insert(harness->boxAnswers.end(), {Platform::IDYES, Platform::IDOK});
    EXPECT_FALSE(CloseBox(dialog));
    ASSERT_EQ(harness->boxes.size(), 2u);
    EXPECT_EQ(harness->boxes[1].caption, L"Export Skin Files");
    EXPECT_NE(harness->boxes[1].text.find(L"application editor"), std::wstring::npos);
    EXPECT_TRUE(dialog->HasEdits());
    EXPECT_EQ(LControlSkinEditorDlg::GetPendingEdits().GetCount(), 0u);

    const fs::path header = harness->folder.GetPath() / "GeneratedCode" / "StringTables.h";
    ASSERT_FALSE(fs::exists(header));
    ASSERT_TRUE(OpenEditor());
    harness->boxAnswers.push_back(Platform::IDYES);
    EXPECT_TRUE(CloseBox(dialog));
    EXPECT_TRUE(fs::exists(header)) << "saved";
    EXPECT_EQ(LControlSkinEditorDlg::GetPendingEdits().GetCount(), 0u) << "nothing left unsaved";
}

TEST_F(ControlEditorTest, GoingToTheParentAndToAChildThroughTheRunningControlsOrTheDescriptors)
{
    // At the top of an application skin the parent is the application editor.
    NV::StringArrayT<wchar_t, char> path;
    path.Append(String(L"Sample"));
    const RCPtr<LControlSkinEditorDlg> top =
        LControlSkinEditorDlg::OpenForControlPath(Stored(L"mainControl"), path);
    ASSERT_TRUE(top);
    ASSERT_FALSE(LAppSkinEditorDlg::GetOpenEditor());
    ChooseCommand(*top, NV::NID_MENU_GOTO_PARENT);
    editor = LAppSkinEditorDlg::GetOpenEditor();
    EXPECT_TRUE(editor);

    // Down the descriptors two levels through the submenu, and up one.
    ChooseMenuItem(*top, GotoChildHolder(*top)->GetItem(0)->GetItem(1));
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 2u);
    const RCPtr<LControlSkinEditorDlg> hello = *LControlSkinEditorDlg::GetOpenDialogs().GetAt(1);
    EXPECT_EQ(Narrow(hello->GetName()), "Framework.Panel|Sample.Group|buttonHello");
    EXPECT_EQ(Names(hello->GetPathList()), (std::vector<std::string>{"Sample", "mainControl", "panelTop"}));
    ChooseCommand(*hello, NV::NID_MENU_GOTO_PARENT);
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 3u);
    const RCPtr<LControlSkinEditorDlg> panel = *LControlSkinEditorDlg::GetOpenDialogs().GetAt(2);
    EXPECT_EQ(Narrow(panel->GetName()), "Framework.Panel|Sample.Main|panelTop");
    EXPECT_EQ(Names(panel->GetPathList()), (std::vector<std::string>{"Sample", "mainControl"}));

    // The menu offers going to a child only where there is one; other commands stay as asked.
    NV::MenuItemState state;
    hello->QueryMenuItemState(nullptr, 0, String(NV::NID_MENU_GOTO_CHILD), state);
    EXPECT_FALSE(state.enabled);
    panel->QueryMenuItemState(nullptr, 0, String(NV::NID_MENU_GOTO_CHILD), state);
    EXPECT_TRUE(state.enabled);
    for (const bool given : {false, true})
    {
        state.enabled = given;
        hello->QueryMenuItemState(nullptr, 0, String(NV::NID_MENU_GOTO_PARENT), state);
        EXPECT_EQ(state.enabled, given);
    }
    for (const auto& dialog : {top, hello, panel})
        EXPECT_TRUE(CloseBox(dialog));

    // A running control: its child runs, so its dialog is the running child's, and up again is
    // the running parent's.
    ASSERT_TRUE(editor->OpenControlEditor(L"mainControl", true));
    const RCPtr<LControlSkinEditorDlg> running = *LControlSkinEditorDlg::GetOpenDialogs().GetAt(0);
    ASSERT_TRUE(running->GetRunningControl());
    ChooseMenuItem(*running, GotoChildHolder(*running)->GetItem(0)->GetItem(1));
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 2u);
    const RCPtr<LControlSkinEditorDlg> runningHello = *LControlSkinEditorDlg::GetOpenDialogs().GetAt(1);
    const ControlRCPtr panelTop = running->GetRunningControl()->FindChildByName(L"panelTop");
    EXPECT_EQ(runningHello->GetRunningControl().Get(), panelTop->FindChildByName(L"buttonHello").Get());
    ChooseCommand(*runningHello, NV::NID_MENU_GOTO_PARENT);
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 3u);
    EXPECT_EQ((*LControlSkinEditorDlg::GetOpenDialogs().GetAt(2))->GetRunningControl().Get(), panelTop.Get());
    EXPECT_TRUE(CloseBox(runningHello));

    // The running child has gone: the descriptors lead to it, on the path of the running parents.
    running->GetRunningControl()->RemoveChild(panelTop);
    running->GetRunningControl()->ProcessPendingRemovals();
    ChooseMenuItem(*running, GotoChildHolder(*running)->GetItem(0)->GetItem(1));
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 3u);
    const RCPtr<LControlSkinEditorDlg> fallback = *LControlSkinEditorDlg::GetOpenDialogs().GetAt(2);
    EXPECT_EQ(Narrow(fallback->GetName()), "Framework.Panel|Sample.Group|buttonHello");
    EXPECT_FALSE(fallback->GetRunningControl());
    EXPECT_EQ(Names(fallback->GetPathList()),
              (std::vector<std::string>{"Sample", "mainControl", "panelTop"}));
}

TEST_F(ControlEditorTest, ClosingAllStopsAtARunningSubDialogOrARefusalAndSoDoesTheApplicationEditor)
{
    ASSERT_TRUE(OpenEditor());
    const RCPtr<LControlSkinEditorDlg> first = editor->OpenControlEditor(L"mainControl", false);
    ASSERT_TRUE(first);
    const RCPtr<LControlSkinEditorDlg> second = first->OpenChildByName(L"panelTop");
    const RCPtr<LControlSkinEditorDlg> third = first->OpenChildByName(L"buttonStored");
    ASSERT_TRUE(second && third);

    // A sub-dialog runs over the second one.
    WindowOf(*harness, *second)->os->active = true;
    const RCPtr<NV::LRenameSkinDlg> sub = NV::OpenEditorWindow<NV::LRenameSkinDlg>(
        NV::LRenameSkinDlg::kDialogName, NV::EditorWindowKind::kOwned);
    ASSERT_TRUE(sub);
    auto* subWindow = WindowOf(*harness, *sub);
    ASSERT_EQ(subWindow->owner.Get(), second->GetTopRootWindowRef().Get());
    bool closedAll = true;
    harness->app->modalScript.push_back(
        [&](NV::LRootWindow& window)
        {
            closedAll = LControlSkinEditorDlg::CloseAll();
            window.Close();
        });
    sub->RunModal();
    WindowOf(*harness, *second)->os->active = false;
    EXPECT_FALSE(closedAll);
    EXPECT_EQ(subWindow->os->Count("BringToTop"), 1u) << "the running sub-dialog comes up";
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 2u) << "the later one closed";
    EXPECT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetAt(1)->Get(), second.Get());

    // The application editor closes the dialogs first: one that refuses keeps it open, with no
    // question of its own.
    EditLayout(*first);
    harness->boxAnswers.push_back(Platform::IDCANCEL);
    EXPECT_FALSE(editor->TryClose());
    EXPECT_EQ(harness->boxes.size(), 1u);
    EXPECT_TRUE(LAppSkinEditorDlg::GetOpenEditor());
    ASSERT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetCount(), 1u);
    EXPECT_EQ(LControlSkinEditorDlg::GetOpenDialogs().GetAt(0)->Get(), first.Get());

    harness->boxAnswers.push_back(Platform::IDNO);
    EXPECT_TRUE(editor->TryClose());
    EXPECT_FALSE(LControlSkinEditorDlg::AnyOpen());
    editor = nullptr;
    harness->app->OnIdle(true);
    EXPECT_FALSE(LAppSkinEditorDlg::GetOpenEditor());
}
} // namespace ControlEditorDlgTesting

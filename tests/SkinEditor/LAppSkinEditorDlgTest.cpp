// The application editor over the editor fixture: one editor opened by the queued request and
// raised by a second, none without the editor skin; the working copy, the caption with its "(*)",
// the name box, the go-to-child submenu; the save prompt's answers and the exit that the editor
// refuses; the export with the failed save kept marked; the spreadsheet commands; and the slot
// that empties once the window has gone.
#include "AppEditorTesting.h"

#include "ControlBase/EventParams.h"
#include "Controls/LNumericUpDown.h"
#include "Notification/LNotificationClient.h"
#include "Notification/NotificationNames.h"
#include "Platform/MessageBox.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LMenuDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinStorage/JsonSkinStorageBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace AppEditorDlgTesting
{
using namespace AppEditorTesting;
namespace fs = std::filesystem;
using EditorTesting::LEditorHarness;

std::string Narrow(const String& text)
{
    // Keeps only the low byte of each code unit, so it reads correctly only for ASCII text, which
    // the titles and names compared here are.
    std::string narrow;
    for (std::int32_t i = 0; i < text.GetLength(); ++i)
        narrow.push_back(static_cast<char>(text.GetBuffer()[i]));
    return narrow;
}

std::string ReadFile(const fs::path& path)
{
    // The file is read whole in binary; a missing file gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts what reaches the application's notification center under one identifier.
class LCenterProbe : public NV::LNotificationClient
{
public:
    // Counts every notification it receives; the tests register it for one identifier only.
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++count;
        return S_OK;
    }
    int count = 0;
};

class AppEditorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The editor is released before the harness, so once the harness has gone nothing holds
        // the window and the slot check below sees it empty.
        editor = nullptr;
        harness.reset();
        EXPECT_FALSE(LAppSkinEditorDlg::GetOpenEditor()) << "the slot empties when the window has gone";
    }

    // Opens the editor through the request; true when it opened.
    bool OpenEditor()
    {
        // RequestEditor both queues and delivers the request, so the editor's slot can be read
        // right after it.
        RequestEditor(*harness);
        editor = LAppSkinEditorDlg::GetOpenEditor();
        // WindowOf gives null when no editor opened, and then nothing is marked.
        if (auto* window = WindowOf(*harness, editor))
            window->os->active = true; // the window the user types into
        return static_cast<bool>(editor);
    }
    // The command as the menu bar's popup delivers it to the editor's window.
    void Command(const wchar_t* command, std::int32_t index = 0)
    {
        // A plain enabled item carrying the command, as the menu bar's popup would hand it over.
        const auto item = NV::MakeRC<NV::LMenuItemDescriptor>(L"Item", command, true, false, false);
        const auto param = NV::LMenuActivationParam::Create(item, index);
        // The command is posted on the editor window's own distributor. Tests read the results
        // right afterwards, with no idle pass in between.
        editor->GetTopRootWindowRef()->GetDistributor()->PostNotification(
            NV::LNotification::Create(command, RCPtr<NV::LRefCountedObject>(param)));
    }
    // Replaces the name box's text as typing does and confirms it.
    void Rename(const wchar_t* name)
    {
        const RCPtr<NV::LTextBox>& box = editor->GetNameBox();
        NV::LRootWindow& window = *WindowOf(*harness, editor)->os->rootWindow;
        box->SetFocus(true);
        // Selecting from 0 to -1 takes the whole text, so deleting it empties the box whatever it
        // held.
        box->SetSelection(0, -1);
        box->DeleteSelection();
        // One key is delivered per character through the window. An empty name types nothing and
        // leaves the box empty for Validate.
        for (const wchar_t* c = name; *c != L'\0'; ++c)
            window.DeliverKey(
                NV::LKeyParam::Create(NV::KeyCode::FromCharacter(static_cast<std::uint16_t>(*c), 0), true));
        // Validate confirms the typed text, which is when the name reaches the working copy.
        box->Validate();
    }
    std::string Title() const { return Narrow(editor->GetTitle()); }
    std::string RunningName() const
    {
        // The name held by the factory's installed descriptor, which after an edit is the working
        // copy.
        return Narrow(harness->factory->GetApplicationDescriptor()->GetName());
    }
    fs::path Root() const { return harness->folder.GetPath(); }
    // The application name in the saved descriptor file; none in the test's own file.
    std::string SavedName() const
    {
        // An export writes the descriptor at the root; before one, the fixture's own file under
        // AppSkins is read instead.
        const fs::path inRoot = Root() / "Application.dsc";
        // Parsed without a callback and with exceptions off, so a missing or malformed file gives
        // a discarded value instead of throwing.
        const nlohmann::json root = nlohmann::json::parse(
            ReadFile(fs::is_regular_file(inRoot) ? inRoot : Root() / "AppSkins" / "Application.dsc"), nullptr,
            false);
        // A readable file with no name key gives the empty string that the unsaved cases expect.
        return root.is_object() ? root.value("name", std::string()) : std::string("(unreadable)");
    }

    // A fresh harness is built for each test before its body runs.
    std::unique_ptr<LEditorHarness> harness = MakeHarness();
    RCPtr<LAppSkinEditorDlg> editor;
};

TEST_F(AppEditorTest, TheRequestOpensOneEditorOnAWorkingCopyAndASecondRaisesIt)
{
    ASSERT_TRUE(OpenEditor());
    auto* window = WindowOf(*harness, editor);
    ASSERT_NE(window, nullptr);
    // The editor gets a top-level window without an owner.
    EXPECT_TRUE(window->topLevel && !window->owner);
    EXPECT_EQ(window->os->Count("Show"), 1);
    EXPECT_EQ(window->os->Count("BringToTop"), 1);
    // There are two root windows: the application's main window and the editor's.
    EXPECT_EQ(harness->app->GetRootWindowCount(), 2);

    const auto& running = harness->factory->GetApplicationDescriptor();
    ASSERT_TRUE(editor->GetWorkingCopy());
    // Compared by pointer, the working copy is a separate object from the running descriptor yet
    // equal in content.
    EXPECT_NE(editor->GetWorkingCopy().Get(), running.Get()) << "a clone";
    EXPECT_TRUE(editor->GetWorkingCopy()->ContentEquals(running));
    // The snapshot is yet another object, so edits to the working copy leave it as it was when
    // opened.
    EXPECT_NE(editor->GetSavedSnapshot().Get(), editor->GetWorkingCopy().Get());
    EXPECT_EQ(Narrow(editor->GetNameBox()->GetText()), "Application");
    EXPECT_EQ(Title(), "Edit Application: Application");
    ASSERT_FALSE(window->os->titles.empty());
    EXPECT_EQ(window->os->titles.back(), L"Edit Application: Application");
    EXPECT_TRUE(editor->IsEditingCurrentSkin()) << "the current skin is shown";

    // The go-to-child submenu of the current skin, in descriptor order.
    ASSERT_EQ(editor->GetChildNames().GetCount(), 2u);
    // Item 1 of the menu bar holds the go-to entries, with the go-to-child submenu at its index 1.
    const RCPtr<NV::LMenuDescriptor> menu = editor->GetMenuBar()->GetItem(1);
    ASSERT_TRUE(menu);
    ASSERT_GE(menu->GetItemCount(), 2u);
    const auto& holder = menu->GetItem(1);
    // The submenu holder carries no command of its own; its items carry NID_MENU_GOTO_CHILD.
    EXPECT_TRUE(holder->GetCommand().IsEmpty());
    ASSERT_EQ(holder->GetItemCount(), 2u);
    const char* names[] = {"mainOnly", "second"};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Narrow(holder->GetItem(i)->GetLabel()), names[i]);
        EXPECT_EQ(Narrow(holder->GetItem(i)->GetCommand()), "NID_MENU_GOTO_CHILD");
    }
    NV::MenuItemState state;
    // The state comes back through the out parameter. It is reset between queries so the second
    // reads only its own answer.
    editor->QueryMenuItemState(menu, 1, String(NV::NID_MENU_GOTO_CHILD), state);
    EXPECT_TRUE(state.enabled);
    state = {};
    editor->QueryMenuItemState(menu, 0, String(NV::NID_MENU_GOTO_STRING_TABLE_EDITOR), state);
    EXPECT_TRUE(state.enabled);

    // A second request opens nothing new: the same editor is shown and raised again, so both
    // counts go from 1 to 2.
    RequestEditor(*harness);
    EXPECT_EQ(LAppSkinEditorDlg::GetOpenEditor().Get(), editor.Get()) << "no second editor";
    EXPECT_EQ(harness->app->GetRootWindowCount(), 2);
    EXPECT_EQ(window->os->Count("Show"), 2) << "shown and raised again";
    EXPECT_EQ(window->os->Count("BringToTop"), 2);
}

TEST(AppEditorWithoutSkinTest, WithoutTheEditorSkinNothingOpensAndNoWindowRemains)
{
    // false builds the harness without the editor skin.
    const auto harness = MakeHarness(false);
    RequestEditor(*harness);
    harness->app->OnIdle(true);
    EXPECT_FALSE(LAppSkinEditorDlg::GetOpenEditor());
    // Only the main window is left, and the harness records no window, so nothing was made and
    // kept.
    EXPECT_EQ(harness->app->GetRootWindowCount(), 1);
    EXPECT_TRUE(harness->app->windows.empty());
}

TEST_F(AppEditorTest, TheCaptionMarksAContentDifferenceFromTheSnapshot)
{
    ASSERT_TRUE(OpenEditor());
    struct Case
    {
        const wchar_t* typed;
        const char* title;
        const char* running; // the name the running application holds afterwards
    };
    // Traced: Renamed differs, so it gets (*). Typing Application back matches the snapshot and
    // the mark goes. application differs only in case and is marked. An emptied name is put back
    // to the previous application, still marked. Application again clears the mark.
    const Case cases[] = {
        {L"Renamed", "Edit Application: Renamed(*)", "Renamed"},
        {L"Application", "Edit Application: Application", "Application"},    // back: no difference
        {L"application", "Edit Application: application(*)", "application"}, // case counts
        {L"", "Edit Application: application(*)", "application"},            // an emptied name comes back
        {L"Application", "Edit Application: Application", "Application"},
    };
    for (const Case& c : cases)
    {
        Rename(c.typed);
        EXPECT_EQ(Title(), c.title) << Narrow(String(c.typed));
        // Each edit is installed into the running application at once, whether marked or not.
        EXPECT_EQ(RunningName(), c.running) << "installed at once";
        EXPECT_EQ(Narrow(editor->GetNameBox()->GetText()), c.running);
        EXPECT_EQ(harness->factory->GetApplicationDescriptor().Get(), editor->GetWorkingCopy().Get());
    }
    // The last title sent to the fake OS window matches the editor's own, unmarked.
    EXPECT_EQ(WindowOf(*harness, editor)->os->titles.back(), L"Edit Application: Application");
}

TEST_F(AppEditorTest, AnEditRightAfterOpeningAppliesTheSkinOnScreenAgain)
{
    ASSERT_TRUE(OpenEditor());
    // Cleared so the count below covers only what the rename causes.
    harness->mainWindow.calls.clear();
    Rename(L"Renamed");
    // Applying the skin asks each running window whether it is active, to give the focus back.
    EXPECT_GE(harness->mainWindow.Count("IsActive"), 1) << "the main window was applied the skin again";
    // The skin applied again is still the first one.
    EXPECT_EQ(harness->factory->GetCurrentSkinIndex(), 0);
}

TEST_F(AppEditorTest, TheFontPanelShowsTheShownSkinsFontAndItsEditsGoToThatSkin)
{
    ASSERT_TRUE(OpenEditor());
    const RCPtr<NV::LFontSelectionPanel>& panel = editor->GetFontPanel();
    ASSERT_TRUE(panel);
    RCPtr<NV::LFontDescriptor> shown;
    bool inherits = true;
    // Both are out parameters filled from the panel.
    panel->StoreFontSettings(shown, inherits);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Narrow(shown->GetFamily()), "Arial");
    EXPECT_EQ(shown->GetSize(), 9.0f);
    // Filling the font panel when the editor opens leaves no mark in the caption.
    EXPECT_EQ(Title(), "Edit Application: Application") << "loading the panel is no edit";

    const auto sizeBox = NV::DynamicCast<NV::LNumericUpDown>(
        NV::EditorControl::FindOnPath(*panel, String(L"numericUpDownFontSize")));
    ASSERT_TRUE(sizeBox);
    // The numeric box takes a normalized value, so 12 points goes through ValueToNormalized before
    // SetValue.
    sizeBox->SetValue(sizeBox->ValueToNormalized(12.0));
    const RCPtr<NV::LAppSkin>& skin = *editor->GetWorkingCopy()->GetSkins().GetAt(0);
    ASSERT_TRUE(skin->GetFont());
    EXPECT_EQ(skin->GetFont()->GetSize(), 12.0f);
    EXPECT_EQ(Narrow(skin->GetFont()->GetFamily()), "Arial");
    EXPECT_EQ(Title(), "Edit Application: Application(*)");
    EXPECT_EQ(harness->factory->GetApplicationDescriptor().Get(), editor->GetWorkingCopy().Get())
        << "installed";
    // The snapshot keeps 9 points, so the caption marks the difference.
    EXPECT_EQ((*editor->GetSavedSnapshot()->GetSkins().GetAt(0))->GetFont()->GetSize(), 9.0f);
}

TEST_F(AppEditorTest, WithTheShownSkinGoneEditsReachNoSkinAndApplyNone)
{
    ASSERT_TRUE(OpenEditor());
    NV::LApplicationDescriptor::Skins& skins = editor->GetWorkingCopy()->GetSkins();
    // Every skin is removed from the working copy, so no shown skin remains.
    skins.RemoveItems(0, skins.GetCount());

    // A font change with no skin to receive it leaves the list empty rather than making a skin.
    editor->GetFontPanel()->PostValueChange();
    EXPECT_EQ(skins.GetCount(), 0u);
    harness->mainWindow.calls.clear();
    Rename(L"Renamed");
    // No skin is applied, so the main window is never asked whether it is active, yet the rename
    // is still installed.
    EXPECT_EQ(harness->mainWindow.Count("IsActive"), 0) << "no skin applied";
    EXPECT_EQ(RunningName(), "Renamed");
}

TEST_F(AppEditorTest, ClosingAsksOnlyAboutChangesAndFollowsTheAnswer)
{
    struct Case
    {
        const char* what;
        bool change;
        // An answer of 0 also means no answer is queued.
        int answer; // 0: no question expected
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"unchanged", false, 0, true, false},
        {"Cancel", true, NV::Platform::IDCANCEL, false, false},
        {"No", true, NV::Platform::IDNO, true, false},
        {"Yes", true, NV::Platform::IDYES, true, true},
    };
    for (const Case& c : cases)
    {
        // The old harness is dropped before the new one is built, so each case starts with the
        // editor's slot empty.
        harness.reset();
        harness = MakeHarness();
        ASSERT_TRUE(OpenEditor()) << c.what;
        if (c.change)
            Rename(L"Renamed");
        if (c.answer != 0)
            harness->boxAnswers.push_back(c.answer);
        EXPECT_EQ(editor->TryClose(), c.closes) << c.what;
        // Only a changed editor asks; an unchanged one closes without a box.
        ASSERT_EQ(harness->boxes.size(), c.answer != 0 ? 1u : 0u) << c.what;
        if (c.answer != 0)
        {
            EXPECT_EQ(harness->boxes[0].caption, L"Save Changes");
            EXPECT_EQ(harness->boxes[0].text,
                      L"The Appplication Descriptor has unsaved changes. Would you like to save ?");
            EXPECT_EQ(harness->boxes[0].style & 0xF, NV::Platform::MB_YESNOCANCEL);
        }
        // The idle pass lets a closed editor's window go before the window count is read.
        harness->app->OnIdle(true);
        EXPECT_EQ(harness->app->GetRootWindowCount(), c.closes ? 1 : 2) << c.what;
        // Only Yes writes the descriptor; the other answers leave the fixture's file without a
        // name.
        EXPECT_EQ(SavedName(), c.written ? "Renamed" : "") << c.what;
        if (c.change)
        {
            EXPECT_EQ(RunningName(), "Renamed") << "the running application keeps the edits: " << c.what;
        }
        if (!c.closes)
        {
            EXPECT_EQ(Title(), "Edit Application: Renamed(*)") << c.what;
        }
        editor = nullptr;
        // The slot holds the editor only when it stayed open.
        EXPECT_EQ(static_cast<bool>(LAppSkinEditorDlg::GetOpenEditor()), !c.closes) << c.what;
        // The one kept open goes with No.
        if (!c.closes)
        {
            // The editor that Cancel kept open is closed with No so the next case starts clean.
            editor = LAppSkinEditorDlg::GetOpenEditor();
            harness->boxAnswers.push_back(NV::Platform::IDNO);
            EXPECT_TRUE(editor->TryClose());
            editor = nullptr;
            harness->app->OnIdle(true);
        }
    }
}

TEST_F(AppEditorTest, ReopeningStartsFromTheRunningDescriptorWithTheEdits)
{
    ASSERT_TRUE(OpenEditor());
    // Renamed and closed with No: the file is left as it was, but the running application keeps
    // the name.
    Rename(L"Renamed");
    harness->boxAnswers.push_back(NV::Platform::IDNO);
    ASSERT_TRUE(editor->TryClose());
    editor = nullptr;
    harness->app->OnIdle(true);
    ASSERT_FALSE(LAppSkinEditorDlg::GetOpenEditor());

    // The new working copy and snapshot both come from the running descriptor, so the caption has
    // no mark.
    ASSERT_TRUE(OpenEditor());
    EXPECT_EQ(Narrow(editor->GetWorkingCopy()->GetName()), "Renamed");
    EXPECT_EQ(Title(), "Edit Application: Renamed") << "the edits are the new baseline";
}

TEST_F(AppEditorTest, AnExitTheEditorRefusesIsDropped)
{
    ASSERT_TRUE(OpenEditor());
    Rename(L"Renamed");
    // Cancel at the save question refuses the exit: the application keeps running and the editor
    // stays open.
    harness->boxAnswers.push_back(NV::Platform::IDCANCEL);
    NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kExitRequest);
    harness->app->OnIdle(true);
    EXPECT_EQ(harness->boxes.size(), 1u);
    EXPECT_FALSE(harness->app->IsExiting());
    EXPECT_EQ(harness->app->GetRootWindowCount(), 2);
    EXPECT_EQ(LAppSkinEditorDlg::GetOpenEditor().Get(), editor.Get());

    // No lets the editor close, and then the exit goes ahead.
    harness->boxAnswers.push_back(NV::Platform::IDNO);
    NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kExitRequest);
    harness->app->OnIdle(true);
    EXPECT_TRUE(harness->app->IsExiting());
}

TEST_F(AppEditorTest, AnExportWritesTheSkinFilesAndTheSourcesAndClearsTheMarks)
{
    ASSERT_TRUE(OpenEditor());
    // The probe is registered on the application's global distributor, where the export announces
    // itself.
    const auto probe = NV::MakeRC<LCenterProbe>();
    EXPECT_NE(probe->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                     NV::NID_APP_EDITS_EXPORTED),
              nullptr);
    Rename(L"Renamed");
    const RCPtr<NV::LApplicationDescriptor> snapshot = editor->GetSavedSnapshot();
    Command(NV::NID_MENU_FILE_EXPORT);
    // No box means the export succeeded.
    EXPECT_TRUE(harness->boxes.empty());
    EXPECT_EQ(SavedName(), "Renamed");
    EXPECT_TRUE(fs::exists(Root() / "GeneratedCode" / "ControlClassRegistrations.h"));
    EXPECT_TRUE(fs::exists(Root() / "GeneratedCode" / "AppControls_pch.h"));
    EXPECT_EQ(Title(), "Edit Application: Renamed");
    // A new snapshot is taken from the exported working copy, and the caption's mark goes with it.
    EXPECT_NE(editor->GetSavedSnapshot().Get(), snapshot.Get());
    // The export only queues the notification; the idle pass below delivers it.
    EXPECT_EQ(probe->count, 0) << "queued";
    harness->app->OnIdle(true);
    EXPECT_EQ(probe->count, 1);
    {
        // The files hold the working copy: read back and written again, they come out the same.
        // (Descriptor equality compares children by identity, so a read-back copy of a control
        // with children never equals the original.)
        NV::JsonSkinStorageBackend storage;
        storage.SetFolder(String(Root().wstring().c_str()));
        RCPtr<NV::LApplicationDescriptor> reloaded;
        // Loaded from the root, where the export wrote the descriptor.
        ASSERT_EQ(storage.LoadApplication(reloaded, String(L"Application.dsc")), S_OK);
        EXPECT_EQ(Narrow(reloaded->GetName()), "Renamed");
        const TestSupport::LTempFolder again{"nv-app-editor"};
        // SaveToFolder puts the descriptor under AppSkins of the given folder, so the comparison
        // reads it there against the root's file.
        ASSERT_EQ(NV::JsonSkinStorageBackend::SaveToFolder(
                      reloaded, String(again.GetPath().wstring().c_str()), String(L"Application.dsc"), 1),
                  S_OK);
        EXPECT_EQ(ReadFile(again.GetPath() / "AppSkins" / "Application.dsc"),
                  ReadFile(Root() / "Application.dsc"));
    }
    // The same through the control edit dialogs' route.
    EXPECT_EQ(LAppSkinEditorDlg::ExportEdits(), S_OK);
    harness->app->OnIdle(true);
    EXPECT_EQ(probe->count, 2);
    // The probe is unregistered before it is released, so the global distributor keeps no handler
    // of it.
    probe->UnregisterFromAll();
}

TEST_F(AppEditorTest, AFailedSaveIsSaidAndKeepsEveryMark)
{
    const auto probe = NV::MakeRC<LCenterProbe>();
    EXPECT_NE(probe->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                     NV::NID_APP_EDITS_EXPORTED),
              nullptr);
    // With no editor open, the static route fails at once.
    EXPECT_EQ(LAppSkinEditorDlg::ExportEdits(), E_FAIL) << "no editor open";

    ASSERT_TRUE(OpenEditor());
    Rename(L"Renamed");
    // The descriptor's folder cannot be made: a file stands in its place.
    fs::remove(Root() / "Application.dsc");
    // A file named AppSkins blocks the folder the save needs.
    std::ofstream(Root() / "AppSkins") << "in the way";
    const RCPtr<NV::LApplicationDescriptor> snapshot = editor->GetSavedSnapshot();

    // OK answers the error box that reports the failed export.
    harness->boxAnswers.push_back(NV::Platform::IDOK);
    Command(NV::NID_MENU_FILE_EXPORT);
    ASSERT_EQ(harness->boxes.size(), 1u);
    EXPECT_EQ(harness->boxes[0].caption, L"Export Skin Files");
    EXPECT_NE(harness->boxes[0].text.find(Root().wstring()), std::wstring::npos) << "names the folder";
    // The snapshot stays and the caption keeps its mark, because the failed export saved nothing.
    EXPECT_EQ(editor->GetSavedSnapshot().Get(), snapshot.Get());
    EXPECT_EQ(Title(), "Edit Application: Renamed(*)");
    EXPECT_FALSE(fs::exists(Root() / "GeneratedCode" / "ControlClassRegistrations.h")) << "no generator ran";

    // Yes at the prompt whose save fails keeps the editor, after saying so; so does a skin root
    // that is not set.
    harness->boxAnswers.insert(harness->boxAnswers.end(), {NV::Platform::IDYES, NV::Platform::IDOK});
    EXPECT_FALSE(editor->TryClose());
    fs::remove(Root() / "AppSkins");
    // The skin root is kept so it can be restored after the close attempted with no root set.
    const String root = NV::SkinUtils::GetSkinRootFolder();
    NV::SkinUtils::SetSkinRootFolder(String());
    harness->boxAnswers.insert(harness->boxAnswers.end(), {NV::Platform::IDYES, NV::Platform::IDOK});
    EXPECT_FALSE(editor->TryClose());
    NV::SkinUtils::SetSkinRootFolder(root);
    // One export failure, then a question and a failure for each of the two closes: 1 + 2 + 2.
    ASSERT_EQ(harness->boxes.size(), 5u) << "each question and its failure";
    EXPECT_EQ(harness->boxes[4].caption, L"Export Skin Files");
    harness->app->OnIdle(true);
    // Even after the idle pass no export notification went out, since no save succeeded.
    EXPECT_EQ(probe->count, 0) << "nothing told the control edit dialogs";
    EXPECT_EQ(harness->app->GetRootWindowCount(), 2);
    EXPECT_EQ(Title(), "Edit Application: Renamed(*)");

    // With the way clear the next Yes saves and closes.
    harness->boxAnswers.push_back(NV::Platform::IDYES);
    // The blocking file was removed and the root restored above, so this Yes saves and closes.
    EXPECT_TRUE(editor->TryClose());
    harness->app->OnIdle(true);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(SavedName(), "Renamed");
    probe->UnregisterFromAll();
}

TEST_F(AppEditorTest, AGeneratorThatFailsIsSaidAndKeepsEveryMark)
{
    const auto probe = NV::MakeRC<LCenterProbe>();
    EXPECT_NE(probe->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                     NV::NID_APP_EDITS_EXPORTED),
              nullptr);
    ASSERT_TRUE(OpenEditor());
    const struct
    {
        const char* what;
        const char* path; // below the root, a file of this text
        const char* text;
        const wchar_t* named; // in the box
    } cases[] = {
        {"a malformed control-class list", "AppSkins/Application.classes", "{\"classes\": [",
         L"Application.classes"},
        {"a C++ name edited by hand that is no C++ name", "AppSkins/Application.classes",
         "{\"classes\": [{\"Name\": \"My.Main\", \"C++ Class\": \"LMain; int x\", \"C++ Base Class\": "
         "\"LControl\"}]}",
         L"\"My.Main\" has \"LMain; int x\""},
        {"a file in place of the skeleton sources folder", "AppSkins/SkeletonSources", "in the way",
         L"SkeletonSources"},
    };
    // Numbered so every rename differs from the last (Renamed1, then Renamed2), giving each export
    // a change to save.
    int exports = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both output folders are cleared so that only this case's file is in the tree.
        fs::remove_all(Root() / "AppSkins");
        fs::remove_all(Root() / "GeneratedCode");
        fs::create_directories((Root() / c.path).parent_path());
        std::ofstream(Root() / c.path) << c.text;
        Rename((L"Renamed" + std::to_wstring(++exports)).c_str());
        const RCPtr<NV::LApplicationDescriptor> snapshot = editor->GetSavedSnapshot();
        // Cleared so each case's boxes start at index 0.
        harness->boxes.clear();
        harness->boxAnswers.push_back(NV::Platform::IDOK);
        Command(NV::NID_MENU_FILE_EXPORT);
        ASSERT_EQ(harness->boxes.size(), 1u);
        EXPECT_EQ(harness->boxes[0].caption, L"Export Skin Files");
        EXPECT_NE(harness->boxes[0].text.find(c.named), std::wstring::npos) << "names what failed";
        EXPECT_EQ(editor->GetSavedSnapshot().Get(), snapshot.Get());
        // The last three characters of the caption are the unsaved mark.
        EXPECT_EQ(Title().substr(Title().size() - 3), "(*)");
        // The file that made the export fail keeps its bytes.
        EXPECT_EQ(ReadFile(Root() / c.path), c.text) << "left as it was";
        harness->app->OnIdle(true);
        EXPECT_EQ(probe->count, 0) << "nothing told the control edit dialogs";
        // The close question still asks; No leaves the editor open here.
        harness->boxAnswers.push_back(NV::Platform::IDCANCEL);
        EXPECT_FALSE(editor->TryClose());
        EXPECT_EQ(harness->boxes.size(), 2u);
    }
    probe->UnregisterFromAll();
}

TEST_F(AppEditorTest, AnExportThatCannotWriteEveryFileWritesNone)
{
    ASSERT_TRUE(OpenEditor());
    Rename(L"Renamed");
    // The descriptor's bytes as they stand before the exports, to show that a failed export leaves
    // them.
    const std::string descriptor = ReadFile(Root() / "Application.dsc");
    const struct
    {
        const char* path; // below the root
        bool folder;      // a folder in the way of a file, else a file in the way of a folder
    } cases[] = {
        {"GeneratedCode", false},
        {"GeneratedCode/StringTables.h", true},
        {"AppSkins/Application.classes", true},
        {"GeneratedCode/AppControls_pch.h", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        fs::remove_all(Root() / "AppSkins");
        fs::remove_all(Root() / "GeneratedCode");
        // Puts a folder where a file must go, or else a file where a folder must be made.
        if (c.folder)
            fs::create_directories(Root() / c.path);
        else
            std::ofstream(Root() / c.path) << "in the way";
        harness->boxes.clear();
        harness->boxAnswers.push_back(NV::Platform::IDOK);
        Command(NV::NID_MENU_FILE_EXPORT);
        ASSERT_EQ(harness->boxes.size(), 1u);
        // The message names the full path that blocked the write.
        EXPECT_NE(harness->boxes[0].text.find((Root() / c.path).wstring()), std::wstring::npos)
            << "names what is in the way";
        EXPECT_EQ(ReadFile(Root() / "Application.dsc"), descriptor) << "the descriptor is not replaced";
        // Not a regular file: in its own case it is the blocking folder, and otherwise it was not
        // written.
        EXPECT_FALSE(fs::is_regular_file(Root() / "AppSkins" / "Application.classes")) << "nor the list";
        EXPECT_EQ(Title(), "Edit Application: Renamed(*)");
    }
}

// Every entry below the folder: a file with its bytes, a folder as "/".
std::map<std::string, std::string> EntriesBelow(const fs::path& folder)
{
    // Entries are keyed by path relative to the folder, so two snapshots of the same root compare
    // entry by entry.
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        entries[entry.path().lexically_relative(folder).string()] =
            entry.is_directory() ? std::string("/") : ReadFile(entry.path());
    return entries;
}

TEST_F(AppEditorTest, ASeparateSkinWhoseFileCannotBeMadeStopsTheExportBeforeItsFirstFile)
{
    ASSERT_TRUE(OpenEditor());
    // A first export ensures the tree holds every file a save writes before the tree is recorded.
    Command(NV::NID_MENU_FILE_EXPORT);
    ASSERT_TRUE(harness->boxes.empty()) << "the previous export";
    const std::map<std::string, std::string> previous = EntriesBelow(Root());
    Rename(L"Renamed");

    // Two top-level controls whose skins are stored in files of their own: the save would write
    // Other.Stored's first, then fail on the other, whose class name of 130 Cyrillic letters (260
    // bytes) is too long for a folder while its C++ guess is short.
    std::wstring longName(130, L'\u0416');
    const String longClass(longName.c_str());
    // The running descriptor's first skin belongs to the installed working copy, so the export
    // sees these controls.
    const RCPtr<NV::LAppSkin> skin = *harness->factory->GetApplicationDescriptor()->GetSkins().GetAt(0);
    std::vector<RCPtr<NV::LControlDescriptor>> stored;
    for (const String& className : {String(L"Other.Stored"), longClass})
    {
        auto control =
            NV::LControlDescriptor::Create(className, String(L"stored"), String(), String(L"Stored"));
        control->SetSkin(NV::MakeRC<NV::LSkinDescriptor>(L"Stored", className, nullptr));
        // Each skin is marked external, so the save writes it to a file of its own.
        control->GetSkin()->SetExternal(true);
        control->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        skin->GetControls().Append(control);
        stored.push_back(control);
    }

    harness->boxAnswers.push_back(NV::Platform::IDOK);
    Command(NV::NID_MENU_FILE_EXPORT);
    ASSERT_EQ(harness->boxes.size(), 1u);
    const std::wstring& text = harness->boxes[0].text;
    // The message quotes the class name and gives the cause.
    EXPECT_NE(text.find(L"\"" + longName + L"\""), std::wstring::npos) << "names the class";
    EXPECT_NE(text.find(L"too long for a folder"), std::wstring::npos) << "and the cause";
    std::set<std::string> changed;
    const std::map<std::string, std::string> after = EntriesBelow(Root());
    // A path counts as changed if it is in only one of the two trees or its bytes differ; both
    // maps are walked so that additions and removals both show.
    for (const auto* entries : {&previous, &after})
        for (const auto& [path, bytes] : *entries)
            if (previous.count(path) == 0 || after.count(path) == 0 || previous.at(path) != after.at(path))
                changed.insert(path);
    EXPECT_EQ(changed, std::set<std::string>()) << "nothing is written, no folder made";
    EXPECT_EQ(Title(), "Edit Application: Renamed(*)") << "the edits stay marked unsaved";
}

TEST_F(AppEditorTest, TheSpreadsheetCommandsGoToTheWorkingCopyAndAnImportMarksIt)
{
    ASSERT_TRUE(OpenEditor());
    const fs::path exported = Root() / "sheet.ts8";
    // Answers the next file dialog with this path.
    harness->QueueFileChoice(exported.wstring());
    // The string tables are exported to the chosen file.
    Command(NV::NID_MENU_GOTO_STRING_TABLE_EDITOR);
    std::string text = ReadFile(exported);
    ASSERT_GT(text.size(), 3u);
    text.erase(0, 3); // the byte-order mark
    ASSERT_NE(text.find("\"Hello\""), std::string::npos);
    // Seven characters, the quoted word with its quotes, are replaced by another word of the same
    // length.
    text.replace(text.find("\"Hello\""), 7, "\"Hallo\"");
    std::string utf16;
    // Each byte is followed by a zero byte, which reads as UTF-16 little-endian where the bytes
    // are ASCII; no byte-order mark is added.
    for (const char c : text)
        utf16 += std::string{c, '\0'};
    const fs::path imported = Root() / "sheet.txt";
    std::ofstream(imported, std::ios::binary) << utf16;

    // Exporting the tables left no mark on the caption.
    EXPECT_EQ(Title(), "Edit Application: Application");
    harness->QueueFileChoice(imported.wstring());
    Command(NV::NID_MENU_IMPORT_STRING_TABLES);
    // The import marks the editor dirty by itself, which is what puts the mark on the caption.
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_EQ(Title(), "Edit Application: Application(*)") << "the shared tables show no difference";
    String greeting;
    (*editor->GetWorkingCopy()->GetSkins().GetAt(0))->GetStringTable()->GetString(L"GREETING", greeting);
    EXPECT_EQ(Narrow(greeting), "Hallo");

    // Exporting saves the working copy and clears the dirty mark together with the caption's.
    Command(NV::NID_MENU_FILE_EXPORT);
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_EQ(Title(), "Edit Application: Application");
}
} // namespace AppEditorDlgTesting

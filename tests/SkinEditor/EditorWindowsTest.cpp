// Opening the editor's windows from the editor skin, over the editor fixture: the skin found by
// name without suffixes from the last skin back; a top-level window without owner, shown and
// raised, and an owned one under the active root window; a control of another class, a missing
// control or a missing skin leaving no window; the window looked up in the skin it is asked for;
// and the fixture's own scripts: a modal run ended by a click on OK or, with nothing queued, by
// closing, loading scopes that nest and the posts a probe counts, message boxes and file choices
// answered from their queues.
#include "EditorBaseTesting.h"

#include "Controls/LAppEditDlg.h"
#include "Notification/NotificationNames.h"
#include "Platform/Shell/FileChooser.h"
#include "SkinEditor/EditorWindows.h"
#include "tests/support/LEditorHarness.h"
#include "tools/DisplaySanitizerSuppressions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using EditorBaseTesting::ApplicationText;
using EditorBaseTesting::EditorSkinRecord;
using EditorBaseTesting::LTestEditorDialog;
using EditorBaseTesting::LTestEditorPanel;
using EditorTesting::LEditorHarness;
using NV::EditorWindowKind;
using NV::RCPtr;

// Every harness receives this as its class hook. It puts both test classes into the harness's
// control factory, and a failed registration is recorded as a failure without stopping the test.
void RegisterEditorTestClasses(NV::LControlFactory& factory)
{
    EXPECT_EQ(
        factory.RegisterControlClass(LTestEditorDialog::kClassName, &NV::CreateControl<LTestEditorDialog>),
        S_OK);
    EXPECT_EQ(
        factory.RegisterControlClass(LTestEditorPanel::kClassName, &NV::CreateControl<LTestEditorPanel>),
        S_OK);
}

// Each test builds its own harness from editor skin records joined into one application text.
// OpenEditorWindow and GetEditorSkin take no harness, so they work on the application this harness
// set up.
std::unique_ptr<LEditorHarness> MakeHarness(const std::string& editorSkins)
{
    return std::make_unique<LEditorHarness>(ApplicationText(editorSkins), &RegisterEditorTestClasses);
}

// The calls of the fake window in order, those of the two names only.
std::vector<std::string> ShowCalls(const ControlTesting::FakeOSWindow& window)
{
    std::vector<std::string> shown;
    // copy_if keeps the recorded order and any repeats, so a test can tell Show then BringToTop
    // apart from the reverse or from a doubled Show.
    std::copy_if(window.calls.begin(), window.calls.end(), std::back_inserter(shown),
                 [](const std::string& call) { return call == "Show" || call == "BringToTop"; });
    return shown;
}

// Three records give four skins, and index 1 holds the lowercase record. It wins because the name
// is compared without case, while the record carrying the Dark suffix and the one named
// Framework.Skinning2 do not match.
TEST(EditorWindowsTest, TheEditorSkinIsTheLastOfItsNameWithoutSuffixes)
{
    {
        const auto harness = MakeHarness(EditorSkinRecord("framework.skinning") +
                                         EditorSkinRecord("Framework.Skinning", R"(["Dark"])") +
                                         EditorSkinRecord("Framework.Skinning2"));
        const auto& skins = harness->factory->GetApplicationDescriptor()->GetSkins();
        ASSERT_EQ(skins.GetCount(), 4u);
        EXPECT_EQ(NV::LAppEditDlg::GetEditorSkin().Get(), skins.GetAt(1)->Get())
            << "case ignored, suffixes count";
    }
    // This harness is built after the first one has left its scope, so only its own skins are
    // searched. Of two records that match without case, the later one, at index 2, is returned.
    const auto twice =
        MakeHarness(EditorSkinRecord("Framework.Skinning") + EditorSkinRecord("FRAMEWORK.SKINNING"));
    EXPECT_EQ(NV::LAppEditDlg::GetEditorSkin().Get(),
              twice->factory->GetApplicationDescriptor()->GetSkins().GetAt(2)->Get())
        << "from the last skin back";
}

TEST(EditorWindowsTest, TopLevelWindowsAreShownAndRaisedAndOwnedOnesBelongToTheActiveRootWindow)
{
    const auto harness = MakeHarness(EditorSkinRecord("Framework.Skinning"));
    auto& app = *harness->app;

    // A top-level dialog is built with its children and gets its own root window. That window has
    // a system menu and a minimize box but no maximize box, no owner and no OS parent, and it is
    // shown and then raised.
    const RCPtr<LTestEditorDialog> editor =
        NV::OpenEditorWindow<LTestEditorDialog>(L"dialogTest", EditorWindowKind::kTopLevel);
    ASSERT_TRUE(editor);
    auto* window = app.Find(NV::DynamicCast<NV::LRootWindow>(editor->GetTopRootWindowRef()));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->topLevel && window->systemMenu && window->minimizeBox && !window->maximizeBox);
    EXPECT_FALSE(window->owner);
    EXPECT_EQ(window->os->parent, nullptr);
    EXPECT_EQ(ShowCalls(*window->os), (std::vector<std::string>{"Show", "BringToTop"}));
    EXPECT_TRUE(editor->FindChildOnPathOrNone<LTestEditorPanel>(L"panelBox/panelTest"))
        << "built with its children";

    // The same name builds a second dialog. Being owned, it has no minimize box, is owned by the
    // main root window, is parented to that window's handle, and is not shown yet.
    const RCPtr<LTestEditorDialog> sub =
        NV::OpenEditorWindow<LTestEditorDialog>(L"dialogTest", EditorWindowKind::kOwned);
    ASSERT_TRUE(sub);
    ASSERT_NE(sub.Get(), editor.Get()) << "a new dialog for each use";
    window = app.Find(NV::DynamicCast<NV::LRootWindow>(sub->GetTopRootWindowRef()));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(!window->topLevel && window->systemMenu && !window->minimizeBox && !window->maximizeBox);
    EXPECT_EQ(window->owner.Get(), harness->mainWindow.rootWindow.Get()) << "the active root window";
    EXPECT_EQ(window->os->parent, harness->mainWindow.GetWindowHandle());
    EXPECT_TRUE(ShowCalls(*window->os).empty()) << "its opener runs it";
    // The three root windows are the harness's main window and the two dialogs, neither of which
    // has been closed.
    EXPECT_EQ(app.GetRootWindowCount(), 3);
}

TEST(EditorWindowsTest, AControlOfAnotherClassOrAMissingOneLeavesNoWindow)
{
    const auto harness = MakeHarness(EditorSkinRecord("Framework.Skinning"));
    auto& app = *harness->app;
    // Each name is tried under both kinds. dialogPlain is of another class, dialogMissing is in no
    // skin, and mainOnly is outside the editor skin.
    for (const auto kind : {EditorWindowKind::kTopLevel, EditorWindowKind::kOwned})
    {
        EXPECT_FALSE(NV::OpenEditorWindow<LTestEditorDialog>(L"dialogPlain", kind)) << "a plain dialog";
        EXPECT_FALSE(NV::OpenEditorWindow<LTestEditorDialog>(L"dialogMissing", kind));
        EXPECT_FALSE(NV::OpenEditorWindow<LTestEditorDialog>(L"mainOnly", kind)) << "only in the main skin";
    }
    // The idle pass comes before the counts. After it, only the main root window remains and the
    // fake application holds no window record.
    app.OnIdle(true);
    EXPECT_EQ(app.GetRootWindowCount(), 1);
    EXPECT_TRUE(app.windows.empty());

    // The application itself: the named skin is searched, the current one without a skin.
    const RCPtr<NV::LAppSkin> editorSkin = NV::LAppEditDlg::GetEditorSkin();
    EXPECT_FALSE(app.OpenRootWindowByName(L"mainOnly", editorSkin, false, true, false, false));
    EXPECT_TRUE(app.OpenRootWindowByName(L"dialogPlain", editorSkin, false, true, false, false));
    EXPECT_TRUE(app.OpenRootWindowByNameDefault(L"mainOnly", false, true, false, false));
    EXPECT_FALSE(app.OpenRootWindowByNameDefault(L"dialogPlain", false, true, false, false));
}

TEST(EditorWindowsTest, WithoutTheEditorSkinNothingOpens)
{
    // An empty application text has no editor skin record, so GetEditorSkin is null and the open
    // fails before any window is made.
    const auto harness = MakeHarness("");
    EXPECT_FALSE(NV::LAppEditDlg::GetEditorSkin());
    EXPECT_FALSE(NV::OpenEditorWindow<LTestEditorDialog>(L"dialogTest", EditorWindowKind::kTopLevel));
    EXPECT_EQ(harness->app->GetRootWindowCount(), 1);
}

TEST(EditorWindowsTest, AModalRunFollowsTheScript)
{
    const auto harness = MakeHarness(EditorSkinRecord("Framework.Skinning"));
    const RCPtr<LTestEditorDialog> dialog =
        NV::OpenEditorWindow<LTestEditorDialog>(L"dialogTest", EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog);
    // Each RunModal consumes one script step. The queued click on buttonOK ends the first run with
    // 1, and the second run finds the queue empty, closes and returns 2.
    harness->app->modalScript.push_back(EditorTesting::Click(L"buttonOK"));
    EXPECT_EQ(dialog->RunModal(), 1);
    EXPECT_EQ(dialog->GetResult(), 1);
    EXPECT_EQ(dialog->RunModal(), 2) << "nothing queued: closed";
    EXPECT_EQ(dialog->GetResult(), 2);
}

TEST(EditorWindowsTest, LoadingScopesNestAndOnlyChangesOutsideThemArePosted)
{
    const auto harness = MakeHarness(EditorSkinRecord("Framework.Skinning"));
    const RCPtr<LTestEditorDialog> dialog =
        NV::OpenEditorWindow<LTestEditorDialog>(L"dialogTest", EditorWindowKind::kOwned);
    ASSERT_TRUE(dialog);
    const RCPtr<LTestEditorPanel> panel = dialog->FindChildOnPath<LTestEditorPanel>(L"panelBox/panelTest");
    // From here on the probe counts every NID_VALUE_CHANGE the panel posts, so a post made inside
    // the scopes would show in its count.
    const auto probe = harness->Probe(NV::ControlRCPtr(panel), {NV::NID_VALUE_CHANGE});
    EXPECT_FALSE(panel->IsLoading()) << "clear from construction";
    {
        // While any scope is open, PostValueChange returns S_FALSE. When the inner scope ends it
        // restores the state the outer scope set rather than clearing it.
        const LTestEditorPanel::CLoadingScope outer(*panel);
        {
            const LTestEditorPanel::CLoadingScope inner(*panel);
            EXPECT_EQ(panel->PostValueChange(), S_FALSE);
        }
        EXPECT_TRUE(panel->IsLoading()) << "the inner scope gives the outer state back";
        EXPECT_EQ(panel->PostValueChange(), S_FALSE);
    }
    EXPECT_FALSE(panel->IsLoading());
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 0u);
    // Outside every scope each call posts once, so two calls give a count of 2, none with a
    // payload.
    panel->PostValueChange();
    panel->PostValueChange();
    EXPECT_EQ(probe->Count(NV::NID_VALUE_CHANGE), 2u) << "one per change";
    for (const auto& notification : probe->notifications)
        EXPECT_FALSE(notification->GetPayload());
}

TEST(EditorWindowsTest, QuestionsAndFileChoicesAreAnsweredFromTheirQueues)
{
    const auto harness = MakeHarness(EditorSkinRecord("Framework.Skinning"));
    // Answers are taken from the front of the queue, one per box: 7 for the first call, then 6.
    harness->boxAnswers = {7, 6};
    EXPECT_EQ(harness->app->ShowMessageBox(L"Save?", L"Save Changes", 3), 7);
    EXPECT_EQ(harness->app->ShowMessageBox(L"Remove?", L"Remove", 4), 6);
    ASSERT_EQ(harness->boxes.size(), 2u);
    EXPECT_EQ(harness->boxes[0].text, L"Save?");
    EXPECT_EQ(harness->boxes[0].caption, L"Save Changes");
    // The low four bits of the recorded style hold the 4 that was passed to the second call.
    EXPECT_EQ(harness->boxes[1].style & 0xF, 4u);

    // The queued answers are consumed in order: the first RunFileChooser gets the path and the
    // second gets the cancel. Both requests are recorded with their save flag.
    harness->QueueFileChoice(L"/tmp/strings.txt");
    harness->QueueFileCancel();
    NV::Platform::FileChooserRequest request;
    request.save = true;
    const auto chosen = NV::Platform::RunFileChooser(request);
    EXPECT_TRUE(chosen.chosen);
    EXPECT_EQ(chosen.paths, (std::vector<std::wstring>{L"/tmp/strings.txt"}));
    EXPECT_FALSE(NV::Platform::RunFileChooser(request).chosen);
    ASSERT_EQ(harness->fileRequests.size(), 2u);
    EXPECT_TRUE(harness->fileRequests[0].save);
}
} // namespace

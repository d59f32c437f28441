// The framework application and its services: idle periods in the run loop, the exit request and
// who may refuse it, the run step's guard around the loop, folders, the application clock across
// the tick counter's wrap, cursors by name, the skin change, the wait cursor and the screen
// rectangle of a new root window.
#include "Application/FrameworkNames.h"
#include "Application/LWaitCursor.h"
#include "Application/SystemCursors.h"
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LAppEditDlg.h"
#include "Controls/LLabel.h"
#include "Controls/LStatusBar.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationClient.h"
#include "Renderer/RendererServices.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "tests/Application/ApplicationTesting.h"
#include "tests/ControlBase/ControlTreeTesting.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using ApplicationTesting::ApplicationFixture;
using ApplicationTesting::LTestApplication;
using ControlTesting::FakeOSWindow;
using NV::Platform::LoopMessage;
using NV::Platform::MessageLoop;
using WString = NV::StringT<wchar_t, char>;

// A client of the default center that hands what it receives to a function.
class LFunctionClient : public NV::LNotificationClient
{
public:
    // Wraps a callback, so a test can run any code, such as a throw, when a notification arrives.
    explicit LFunctionClient(std::function<void()> onNotification)
        : mOnNotification(std::move(onNotification))
    {
    }
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        // The distributor and the notification are ignored. Each delivery runs the callback once
        // and reports S_OK.
        mOnNotification();
        return S_OK;
    }

private:
    std::function<void()> mOnNotification;
};

// An application editor that refuses to close.
class LStubbornEditor : public NV::LAppEditDlg
{
public:
    using LAppEditDlg::LAppEditDlg;
    // Always returns false, so any close through TryClose is refused. The exit test uses it to
    // show that one editor can stop the exit. The skin test uses it to mark a window as an editor.
    bool TryClose() override { return false; }
};

// An application editor opener that counts its calls and opens nothing.
int gEditorOpenings = 0;
// Installed with LAppEditDlg::SetOpener. It returns an empty pointer, so nothing opens and only
// the counter shows the call. The count is a global because the opener is passed as a plain
// function address.
NV::RCPtr<NV::LAppEditDlg> CountingEditorOpener()
{
    ++gEditorOpenings;
    return NV::RCPtr<NV::LAppEditDlg>();
}

// An application whose idle pass records its flag and always reports work left.
class LBusyApplication : public LTestApplication
{
public:
    using LTestApplication::LTestApplication;
    // Records each pass's postIdle flag. Returning true reports work left on every pass, so a
    // period ends only by the loop's own limit on passes.
    bool OnIdle(bool postIdle) override
    {
        passes.push_back(postIdle);
        LTestApplication::OnIdle(postIdle);
        // Runs the hook on exactly the third pass, once per period, because the handler clears
        // `passes` between periods.
        if (passes.size() == 3 && onThirdPass)
            onThirdPass();
        return true;
    }
    std::vector<bool> passes;
    std::function<void()> onThirdPass;
};

using FrameworkAppTest = ApplicationFixture;

TEST_F(FrameworkAppTest, AnIdlePeriodHasAtMostThreePassesAndOnlyTheFirstPostsIdle)
{
    // Drops the fixture's application, so only the busy one drives the loop.
    app = nullptr;
    const auto busy =
        NV::MakeRC<LBusyApplication>(NV::RCPtr<NV::LControlFactory>(), NV::RCPtr<NV::LStringTable>());
    int target = 0;
    int periods = 0;
    std::thread later;
    std::vector<std::vector<bool>> seen;
    // The third pass of each period takes the next step: first a paint, which must not start a
    // period (a timer message posted a little later does), then the quit.
    busy->onThirdPass = [&]
    {
        // The first period posts a paint. The second posts the quit that makes RunMessageLoop
        // return.
        if (++periods == 1)
            MessageLoop::PostMessage(&target, NV::Platform::WM_PAINT);
        else
            MessageLoop::PostQuitMessage(0);
    };
    // Each message takes a snapshot of the passes so far and clears them. Each entry of `seen`
    // therefore holds the passes made before one message.
    MessageLoop::SetTargetHandler(&target,
                                  [&](const LoopMessage& message)
                                  {
                                      seen.push_back(busy->passes);
                                      busy->passes.clear();
                                      // After the paint, a timer message is posted 30 ms later
                                      // from another thread. Since the paint starts no period, the
                                      // snapshot taken at the timer is empty.
                                      if (message.message == NV::Platform::WM_PAINT)
                                      {
                                          later = std::thread(
                                              [&target]
                                              {
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                                  MessageLoop::PostMessage(&target, NV::Platform::WM_TIMER);
                                              });
                                      }
                                  });
    busy->RunMessageLoop();
    // Joined before `target` and the vectors the thread refers to go out of scope.
    later.join();
    // Stores the passes of the period ended by the quit, which no handler call saw.
    seen.push_back(busy->passes);
    MessageLoop::RemoveTargetHandler(&target);
    busy->Shutdown();

    // Reading the expected list: passes {true, false, false} came before the paint, none before
    // the timer, and {true, false, false} again before the quit.
    const std::vector<std::vector<bool>> expected{{true, false, false}, {}, {true, false, false}};
    EXPECT_EQ(expected, seen);
}

TEST_F(FrameworkAppTest, ExitRequestsAreRefusedByTheApplicationOrAnEditorAndOtherwiseCloseEverything)
{
    struct Case
    {
        const char* name;
        const wchar_t* request;
        bool canExit;
        bool stubbornEditor;
        bool accepted;
    };
    const Case cases[] = {
        {"accepted", L"NID_APP_EXIT_REQ", true, false, true},
        {"the application refuses", L"NID_APP_EXIT_REQ", false, false, false},
        {"an editor refuses", L"NID_APP_EXIT_REQ", true, true, false},
        {"only the exact name", L"NID_APP_EXIT_REQX", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp gives each case a fresh application and fresh windows.
        TearDown();
        SetUp();
        ASSERT_EQ(S_OK, app->RunApplicationStartup());
        app->canExit = c.canExit;
        // The window added with true is the main window. The other two are the ones expected to be
        // ended.
        FakeOSWindow& main = AddWindow(true);
        FakeOSWindow& second = AddWindow();
        FakeOSWindow& third = AddWindow();
        if (c.stubbornEditor)
            second.rootWindow->SetRootControl(
                NV::ControlRCPtr(new LStubbornEditor(NV::ControlRCPtr(), L"editor")));
        std::vector<std::string> mainMessages;
        // Records only whether each message reaching the main native window is WM_CLOSE.
        MessageLoop::SetTargetHandler(
            static_cast<NV::IWindowOSServices*>(&main), [&](const LoopMessage& message)
            { mainMessages.push_back(message.message == NV::Platform::WM_CLOSE ? "close" : "other"); });

        // Queued on the default center, so the request is delivered during the idle pass, not
        // here.
        NV::QueueOnCenter(NV::GetNotificationDistributor(), c.request);
        app->OnIdle(true);
        // A pending end reaches the native window at the next pass.
        app->OnIdle(false);
        // The application's quit (0) comes before this one (9) when the request was accepted.
        MessageLoop::PostQuitMessage(9);
        // The callback never stops the loop. Run returns the code of the first quit it meets: 0 if
        // the application quit on an accepted request, otherwise 9.
        const std::int32_t quit = MessageLoop::Run([](std::int32_t) { return false; });
        MessageLoop::RemoveTargetHandler(static_cast<NV::IWindowOSServices*>(&main));

        // An accepted request closes the main window and ends each other window once. A refusal by
        // the application, by an editor, or a name that is not exact does neither.
        EXPECT_EQ(c.accepted, app->IsExiting());
        EXPECT_EQ(c.accepted ? 0 : 9, quit);
        EXPECT_EQ(c.accepted ? std::vector<std::string>{"close"} : std::vector<std::string>{}, mainMessages);
        EXPECT_EQ(c.accepted ? 1u : 0u, second.Count("EndModalLoop"));
        EXPECT_EQ(c.accepted ? 1u : 0u, third.Count("EndModalLoop"));
        EXPECT_EQ(0u, main.Count("EndModalLoop"));
    }
}

TEST_F(FrameworkAppTest, TheRequestToOpenTheEditorGoesToTheInstalledOpenerOnly)
{
    const auto post = [this](const wchar_t* name)
    {
        // Delivered straight to OnNotification, without any queue.
        app->OnNotification(NV::NotificationDistributorRCPtr(), NV::LNotification::Create(name));
    };
    gEditorOpenings = 0;
    post(NV::LFrameworkApp::kOpenAppEditorRequest);
    // With no opener installed, Open returns an empty pointer.
    EXPECT_FALSE(NV::LAppEditDlg::Open()) << "a program without the editor opens nothing";

    // SetOpener returns the opener it replaces, which is null at first.
    EXPECT_EQ(NV::LAppEditDlg::SetOpener(&CountingEditorOpener), nullptr);
    post(NV::LFrameworkApp::kOpenAppEditorRequest);
    // The name with an extra "X" is not matched, so only one opening is counted.
    post(L"NID_OPEN_APP_EDITOR_REQX");
    EXPECT_EQ(gEditorOpenings, 1);

    // Posted to the application's queue, it arrives once the start-up has subscribed to it.
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    AddWindow(true);
    // Queued rather than sent, so the opener runs only during the application's idle pass.
    ASSERT_GE(NV::QueueOnCenter(NV::GetNotificationDistributor(), NV::LFrameworkApp::kOpenAppEditorRequest),
              0);
    EXPECT_EQ(gEditorOpenings, 1) << "not before the idle pass";
    app->OnIdle(true);
    EXPECT_EQ(gEditorOpenings, 2);
    // Removes the opener, and the returned value shows the counting one was installed.
    EXPECT_EQ(NV::LAppEditDlg::SetOpener(nullptr), &CountingEditorOpener);
}

TEST_F(FrameworkAppTest, StartUpBindsAltF4ToTheExitRequestOnlyWhenTheKeyIsFree)
{
    const NV::KeyCode altF4 = NV::KeyCode::Parse(WString(L"Alt+VKEY_F4"));
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    // With Alt+F4 free, start-up binds it to the exit request.
    EXPECT_EQ(WString(L"NID_APP_EXIT_REQ"), WString(app->GetGlobalHotKeyManager()->FindCommandForKey(altF4)));

    TearDown();
    SetUp();
    // Binding Alt+F4 before start-up occupies the key. Start-up then leaves that binding and adds
    // no exit command at all.
    ASSERT_EQ(S_OK, app->GetGlobalHotKeyManager()->BindKey(altF4, L"NID_TEST_OTHER"));
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    EXPECT_EQ(WString(L"NID_TEST_OTHER"), WString(app->GetGlobalHotKeyManager()->FindCommandForKey(altF4)));
    EXPECT_FALSE(app->GetGlobalHotKeyManager()->HasCommand(L"NID_APP_EXIT_REQ"));
}

TEST_F(FrameworkAppTest, AHandlerThrowingInsideTheLoopGivesOneErrorBoxAndAnHonouredExitRequest)
{
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    AddWindow(true);
    // Throws std::logic_error on every notification it gets.
    const auto thrower = NV::MakeRC<LFunctionClient>([] { throw std::logic_error("handler failed"); });
    EXPECT_NE(thrower->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                       L"NID_TEST_THROW"),
              nullptr);
    // Queued from inside the loop, so that the throw happens there.
    int target = 0;
    // The handler queues the notification only when the posted message is dispatched. The throw
    // therefore happens inside Run's loop, not during this setup.
    MessageLoop::SetTargetHandler(
        &target,
        [](const LoopMessage&) { NV::QueueOnCenter(NV::GetNotificationDistributor(), L"NID_TEST_THROW"); });
    MessageLoop::PostMessage(&target, 0x400);

    // Run contains the throw: the result is one error box and an exit request that is honoured.
    app->Run();
    MessageLoop::RemoveTargetHandler(&target);
    thrower->UnregisterFromAll();

    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"Start-up failed.", boxes[0].text);
    EXPECT_EQ(L"Failure", boxes[0].caption);
    EXPECT_EQ(0x10u, boxes[0].style);
    EXPECT_TRUE(app->IsExiting());
}

TEST_F(FrameworkAppTest, FoldersFollowTheUsersXdgFoldersAndAnUnknownIdIsOutOfRange)
{
    const TestSupport::LTempFolder root;
    const std::string home = (root / "home").string();
    std::filesystem::create_directories(root / "home" / "config");
    // The user-dirs file in the config home maps the documents folder to $HOME/Papers.
    std::ofstream(root / "home" / "config" / "user-dirs.dirs") << "# written by a test\n"
                                                               << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    // HOME and both XDG homes point inside the temporary folder, so every expected path is known.
    const TestSupport::LSavedVariable homeVariable("HOME", home);
    const TestSupport::LSavedVariable data("XDG_DATA_HOME", home + "/data");
    const TestSupport::LSavedVariable config("XDG_CONFIG_HOME", home + "/config");

    const WString below = WString(L"/Tervo Instruments/KRT25 Firmware Updater");
    EXPECT_EQ(WString(L"::"), app->GetFolder(1));
    // IDs 2 and 3 append the fixed two-level path `below` to the data and config homes. Those
    // folders are created on the way, as checked below.
    EXPECT_EQ(WString((home + "/data").c_str()) + below, app->GetFolder(2));
    EXPECT_EQ(WString((home + "/config").c_str()) + below, app->GetFolder(3));
    // ID 4 reads the documents entry from user-dirs.dirs, with $HOME expanded to the test home.
    EXPECT_EQ(WString((home + "/Papers").c_str()), app->GetFolder(4));
    EXPECT_TRUE(std::filesystem::is_directory(root / "home" / "data" / "Tervo Instruments" /
                                              "KRT25 Firmware Updater"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "home" / "config" / "Tervo Instruments" /
                                              "KRT25 Firmware Updater"));
    // ID 0 gives a non-empty path without a trailing '/'.
    const WString executable = app->GetFolder(0);
    EXPECT_FALSE(executable.IsEmpty());
    EXPECT_NE(L'/', executable.GetBuffer()[executable.GetLength() - 1]);
    // Names that are not valid file names are made so.
    EXPECT_EQ(WString((home + "/data/A_B/C_D").c_str()),
              NV::ApplicationPlatform::GetFolder(2, L"A/B", L"C:D"));

    // Folder 5 must throw std::out_of_range. The message has to start with the fixed text, and the
    // line text is looked for anywhere in it.
    try
    {
        app->GetFolder(5);
        FAIL() << "folder 5 was given";
    }
    catch (const std::out_of_range& error)
    {
        const std::string text = error.what();
        EXPECT_EQ(
            0u, text.find(
                    "Out of Range : Unknown Path ID. : NV::MFCFrameworkApp<class LApplication>::GetFolder"));
        EXPECT_NE(std::string::npos, text.find("Line 582"));
    }
}

// The tick value the clock reads. The lambda captures nothing, so the value lives in a global.
std::uint32_t gTicks = 0;

TEST_F(FrameworkAppTest, ElapsedSecondsCountOnAcrossTheTickCountersWrap)
{
    // Starts 0x100 ticks below the 32-bit wrap, so the next step wraps the counter to 0.
    gTicks = 0xFFFFFF00u;
    const NV::MillisecondClock previous = NV::SetMillisecondClock([] { return gTicks; });
    // The application is created after the clock is replaced, so its start time is 0xFFFFFF00.
    app = NV::MakeRC<LTestApplication>(NV::RCPtr<NV::LControlFactory>(), NV::RCPtr<NV::LStringTable>());
    gTicks += 0x100;
    // 0xFFFFFF00 + 0x100 wraps to 0. The elapsed time is still 256 ms, or 0.256 s.
    EXPECT_DOUBLE_EQ(0.256, app->GetElapsedSeconds());
    gTicks += 0x100;
    // 0x200 ticks after the start is 512 ms. Reading twice in a row gives the same value, because
    // reading does not advance the clock.
    EXPECT_DOUBLE_EQ(0.512, app->GetElapsedSeconds());
    EXPECT_DOUBLE_EQ(0.512, app->GetElapsedSeconds());
    // The control tree's clock is the application's.
    EXPECT_DOUBLE_EQ(0.512, NV::GetApplicationTime());
    // Restores the clock the test found.
    NV::SetMillisecondClock(previous);
}

TEST_F(FrameworkAppTest, CursorNamesMatchByTextAndUnknownNamesGiveTheArrow)
{
    using NV::SystemCursor;
    const struct
    {
        WString name;
        SystemCursor cursor;
    } cases[] = {
        {WString(L"UI_CURSOR_WAIT"), SystemCursor::Wait},
        {NV::kCursorWait, SystemCursor::Wait},
        {NV::kCursorArrowControls, SystemCursor::Arrow},
        {WString(L"UI_CURSOR_HELP"), SystemCursor::Help},
        {WString(L"UI_CURSOR_UP_ARROW"), SystemCursor::UpArrow},
        {WString(L"UI_CURSOR_HAND"), SystemCursor::Hand},
        {WString(L"UI_CURSOR_MAG"), SystemCursor::Arrow},
        {WString(L"ui_cursor_wait"), SystemCursor::Arrow},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.ToCharString().GetBuffer());
        // Starts as Cross, so a lookup that wrote nothing could not pass for Arrow.
        NV::SystemCursor found = NV::SystemCursor::Cross;
        // Apply turns each name into a handle, and GetSystemCursor maps it back. Unknown and
        // lower-case names give Arrow, so matching is exact and case-sensitive.
        ASSERT_TRUE(NV::GetSystemCursor(NV::LWaitCursor::Apply(c.name), found));
        EXPECT_EQ(c.cursor, found);
    }
    // The copy has a buffer of its own.
    EXPECT_NE(WString(L"UI_CURSOR_WAIT").GetBuffer(), NV::kCursorWait.GetBuffer());
}

TEST_F(FrameworkAppTest, AWaitCursorLandsOnTheActiveWindowAndNestedOnesRestoreWhatTheyFound)
{
    FakeOSWindow& main = AddWindow(false);
    FakeOSWindow& dialog = AddWindow(true);
    const NV::CursorHandle hand = NV::LWaitCursor::Apply(NV::kCursorHand);
    const NV::CursorHandle wait = NV::LWaitCursor::Apply(NV::kCursorWait);
    // The dialog, added as the active window, holds the hand cursor before any wait cursor.
    dialog.rootWindow->SetCursor(hand);
    {
        // Both the outer and inner wait cursors land on the active dialog. Leaving the inner one
        // keeps the wait cursor; leaving the outer one brings the hand back.
        const NV::LWaitCursor outer(L"Working...");
        EXPECT_EQ(wait, dialog.cursor);
        {
            const NV::LWaitCursor inner(L"Still working...");
            EXPECT_EQ(wait, dialog.cursor);
        }
        EXPECT_EQ(wait, dialog.cursor);
    }
    EXPECT_EQ(hand, dialog.cursor);
    // The inactive main window is never asked to change its cursor.
    EXPECT_EQ(0u, main.Count("SetCursor"));
    // Without a status bar there is nowhere to show the caption.
    EXPECT_EQ(E_FAIL, app->SetStatusBarText(L"caption", true));
}

// The main window's "statusBar" shows a wait cursor's caption at once, repainted before the
// work begins, and gets its own text back by a post, at the next idle pass.
TEST_F(FrameworkAppTest, AWaitCursorsCaptionShowsOnTheMainWindowsStatusBarAtOnce)
{
    FakeOSWindow& main = AddWindow(true);
    const auto root = ControlTesting::LProbeControl::Make(NV::ControlRCPtr(), L"mainControl");
    main.rootWindow->SetRootControl(root);
    const auto bar = NV::MakeRC<NV::LStatusBar>(NV::ControlRCPtr(root), WString(L"statusBar"));
    const auto label = NV::MakeRC<NV::LLabel>(NV::ControlRCPtr(bar), WString(L"label1"));
    NV::StringEntryMap entries;
    // The label's "Ready" text comes from this table when the bar is given its own text back.
    entries[WString(L"LABEL")].texts[NV::LStringTable::kEnglish] = WString(L"Ready");
    label->SetStringTable(NV::MakeRC<NV::LStringTable>(entries));
    ASSERT_EQ(bar->Initialize(), S_OK);
    bar->SetCreated(true);
    label->SetCreated(true);
    // The application finds the bar by its name "statusBar" under the main window's root control.
    ASSERT_EQ(app->GetStatusBar().Get(), bar.Get());

    // Cleared so that the Redraw count covers only the wait cursor.
    main.calls.clear();
    {
        const NV::LWaitCursor wait(L"Working...");
        EXPECT_EQ(label->GetText(), WString(L"Working..."));
        // One redraw, so the caption is painted before the guarded work runs.
        EXPECT_EQ(main.Count("Redraw"), 1u);
    }
    EXPECT_EQ(label->GetText(), WString(L"Working...")) << "given back by a post";
    // The idle pass delivers the post that gives the bar "Ready" back.
    main.rootWindow->ProcessIdle(true);
    EXPECT_EQ(label->GetText(), WString(L"Ready"));
    root->GetChildren().RemoveAll();
}

TEST_F(FrameworkAppTest, ASkinChangeLeavesEditorWindowsAloneAndKeepsTheFocus)
{
    // Uses a factory created with "test", so SetSkin(0) has a skin to select.
    app = NV::MakeRC<LTestApplication>(NV::LControlFactory::Create(L"test"), NV::RCPtr<NV::LStringTable>());
    FakeOSWindow& main = AddWindow(true);
    FakeOSWindow& editor = AddWindow(false);
    const auto root = ControlTesting::LProbeControl::Make(NV::ControlRCPtr(), L"mainControl");
    const auto field = ControlTesting::LProbeControl::Make(root, L"field");
    main.rootWindow->SetRootControl(root);
    editor.rootWindow->SetRootControl(NV::ControlRCPtr(new LStubbornEditor(NV::ControlRCPtr(), L"editor")));
    // Both controls are made focusable, so the focus can land on `field` and be checked after the
    // change.
    root->SetNotFocusable(false);
    field->SetNotFocusable(false);
    field->SetFocus(true);
    ASSERT_EQ(field.Get(), main.rootWindow->GetFocusControl().Get());
    main.calls.clear();
    editor.calls.clear();

    // SetSkin(0) selects skin index 0 on the factory and redraws every window that is not an
    // editor.
    EXPECT_EQ(S_OK, app->SetSkin(0));

    // The focus survives the skin change. The main window gets a new cursor and an invalidation,
    // while the stubborn editor's window gets neither.
    EXPECT_EQ(field.Get(), main.rootWindow->GetFocusControl().Get());
    EXPECT_GT(main.Count("SetCursor"), 0u);
    EXPECT_GT(main.Count("InvalidateRect"), 0u);
    EXPECT_EQ(0u, editor.Count("SetCursor"));
    EXPECT_EQ(0u, editor.Count("InvalidateRect"));
    EXPECT_EQ(0, app->GetControlFactory()->GetCurrentSkinIndex());
    EXPECT_TRUE(app->GetDefaultFont());
}

TEST_F(FrameworkAppTest, TheRootRectangleOfANewWindowScalesWithTheWindowsDpi)
{
    auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
    // Fixed sizes of 100 x 40, relative to the control itself.
    layout->xSize = {NV::ReferenceKind::Self, L"", 0.0f, 100.0};
    layout->ySize = {NV::ReferenceKind::Self, L"", 0.0f, 40.0};
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t width = -1;
    std::int32_t height = -1;
    // Without any window, ComputeRootRect returns E_FAIL.
    EXPECT_EQ(E_FAIL, NV::LControlFactory::ComputeRootRect(layout, x, y, width, height));

    FakeOSWindow& main = AddWindow(true);
    // The active window's screen origin becomes the rectangle's x and y.
    main.screenOrigin = {300, 200};
    EXPECT_EQ(S_OK, NV::LControlFactory::ComputeRootRect(layout, x, y, width, height));
    EXPECT_EQ(300, x);
    EXPECT_EQ(200, y);
    EXPECT_EQ(100, width);
    EXPECT_EQ(40, height);

    // With a new active window whose dpiX is 144, width and height both grow by 1.25: 100 becomes
    // 125 and 40 becomes 50.
    FakeOSWindow& wide = AddWindow(true);
    wide.dpiX = 144;
    EXPECT_EQ(S_OK, NV::LControlFactory::ComputeRootRect(layout, x, y, width, height));
    EXPECT_EQ(125, width);
    EXPECT_EQ(50, height);
}
} // namespace

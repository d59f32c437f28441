// What other programs and the X server do to the program's windows behind its back.
//
// The display library wakes its waiting loop with an event sent to one of its windows over a
// second connection to the X server; the server may take that event after the window was
// destroyed over the first, as when a dialog closes just then. The error that follows must not end
// the program, as the X library's own answer to it does.
//
// Another program may destroy a window of ours outright (a session tool, or a window manager that
// destroys instead of asking). Whatever the program still asks of the window until it learns so
// fails without ending it, and the window is then closed as its close box closes it: the main
// window's place is saved and the application asked to exit; an exit the application refuses
// then (an update under way) is made again once it would let it through.
#include "Platform/Shell/MessageLoop.h"
#include "Platform/Shell/NativeWindow.h"
#include "tests/Application/Display/DisplayTesting.h"
#include "tests/support/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

// After the test framework and the framework's headers: the X library's macros ("None", "Bool")
// would rename their names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace
{
namespace P = NV::Platform;
using namespace WindowTesting;

TEST(DisplayErrors, AnEventSentToAWindowThatIsGoneLeavesTheProgramRunning)
{
    if (!TestSupport::HasDisplay())
        GTEST_SKIP() << "no display";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(P::MessageLoop::Initialize());
    ASSERT_TRUE(P::NativeWindow::StartVideo());
    Display* const owner = XOpenDisplay(nullptr);
    Display* const waker = XOpenDisplay(nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(waker, nullptr);
    const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 10, 10, 0, 0, 0);
    XSync(owner, False);
    XDestroyWindow(owner, window);
    XSync(owner, False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    XSendEvent(waker, window, False, NoEventMask, &event);
    // The error arrives here; unhandled, the X library would end the test program.
    XSync(waker, False);
    XCloseDisplay(waker);
    XCloseDisplay(owner);
    P::NativeWindow::StopVideo();
    P::MessageLoop::Shutdown();
    SUCCEED();
}

class WindowDestroyedElsewhereTest : public WindowOnDisplay
{
protected:
    void SetUp() override
    {
        WindowOnDisplay::SetUp();
        if (!IsSkipped())
            MakeApplication(SkinText(0, 0, 400, 300));
    }

    // Another program's connection destroys the host's window.
    static void DestroyElsewhere(NV::OSWindow* host)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(Library(host), &info), SDL_TRUE);
        Display* const other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        XDestroyWindow(other, info.info.x11.window);
        XSync(other, False);
        XCloseDisplay(other);
    }

    // Runs the loop until the test's condition holds, however long a loaded machine takes to
    // report what the server did; false after 30 s.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000; ++i)
        {
            Pump();
            if (done())
                return true;
            SDL_Delay(10);
        }
        return false;
    }
};

TEST_F(WindowDestroyedElsewhereTest, TheMainWindowSavesItsPlaceAndAsksForTheExitAsItsCloseBoxDoes)
{
    app->canExit = true;
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    main->MoveWindow({130, 70, 400, 300});
    ASSERT_TRUE(PumpUntil([&] { return main->GetWindowRect() == Rect{130, 70, 400, 300}; }));
    DestroyElsewhere(main);
    // Asked of the window before the program learns that it is gone: each fails without ending
    // the program.
    EXPECT_EQ(main->Redraw(), S_OK);
    EXPECT_EQ(main->SetTitle(L"Still here"), S_OK);
    EXPECT_EQ(main->BringToTop(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return app->IsExiting(); }));
    EXPECT_EQ(app->exitRequests, 1);
    EXPECT_FALSE(main->HasNativeWindow());
    const std::vector<std::uint8_t> record = SavedPlacement();
    ASSERT_EQ(record.size(), 44u);
    // Shown normally (the display reports the window minimised on its way out), where it was.
    EXPECT_EQ(RecordValue(record, 2), NV::OSWindow::SW_SHOWNORMAL);
    EXPECT_EQ(RecordValue(record, 7), 130);
    EXPECT_EQ(RecordValue(record, 8), 70);
    EXPECT_EQ(RecordValue(record, 9), 530);
    EXPECT_EQ(RecordValue(record, 10), 370);
}

TEST_F(WindowDestroyedElsewhereTest, AnExitRefusedAfterTheMainWindowWentIsMadeOnceTheApplicationLetsItThrough)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    // The close box while the application refuses: the request is dropped, and nothing follows
    // when the application would let it through later.
    app->canExit = false;
    PushWindowEvent(main, SDL_WINDOWEVENT_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return app->exitRequests == 1; }));
    app->canExit = true;
    Pump();
    EXPECT_FALSE(app->IsExiting());

    // The window destroyed while the application refuses: refused as well, but owed.
    app->canExit = false;
    DestroyElsewhere(main);
    ASSERT_TRUE(PumpUntil([&] { return app->exitRequests == 2; }));
    Pump();
    EXPECT_FALSE(app->IsExiting());
    EXPECT_FALSE(main->HasNativeWindow());
    EXPECT_EQ(SavedPlacement().size(), 44u);
    // Idle passes while the application still refuses ask nothing.
    Pump();
    EXPECT_EQ(app->exitRequests, 2);
    app->canExit = true;
    ASSERT_TRUE(PumpUntil([&] { return app->IsExiting(); }));
    EXPECT_EQ(app->exitRequests, 3);
}

TEST_F(WindowDestroyedElsewhereTest, AnotherWindowClosesAndTheMainWindowStays)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    const NV::RCPtr<NV::LRootWindow> dialog =
        app->CreateRootWindow(factory->GetSkinDescriptor(L"dialog", nullptr), false, true, false, false);
    ASSERT_TRUE(dialog);
    NV::OSWindow* host = NV::OSWindow::FromServices(dialog->GetOSServices());
    ASSERT_NE(host, nullptr);
    host->Show(NV::OSWindow::SW_SHOW);
    Pump();
    DestroyElsewhere(host);
    ASSERT_TRUE(PumpUntil([&] { return app->GetRootWindowCount() == 1; }));
    EXPECT_EQ(NV::OSWindow::FromServices(dialog->GetOSServices()), nullptr);
    EXPECT_TRUE(main->HasNativeWindow());
    EXPECT_EQ(app->exitRequests, 0);
    EXPECT_FALSE(app->IsExiting());
}
} // namespace

// The display library wakes its waiting loop with an event sent to one of its windows over a
// second connection to the X server; the server may take that event after the window was
// destroyed over the first, as when a dialog closes just then. The error that follows must not end
// the program, as the X library's own answer to it does.
#include "Platform/Shell/MessageLoop.h"
#include "Platform/Shell/NativeWindow.h"
#include "tests/support/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

// After the test framework: the X library's macros ("None", "Bool") would rename its names.
#include <X11/Xlib.h>

namespace
{
namespace P = NV::Platform;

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
} // namespace

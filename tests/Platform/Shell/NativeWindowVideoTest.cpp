// The display's video starts only where a display can show windows: one named in the
// environment, or a driver a test chose by name. Otherwise the library would open windows that
// nobody sees.
#include "Platform/Shell/NativeWindow.h"
// The display library's start talks to the session bus, whose library keeps a buffer.
#include "tests/support/LSavedVariable.h"
#include "tools/DisplaySanitizerSuppressions.h"

#include <gtest/gtest.h>

namespace
{
using NV::Platform::NativeWindow;
using TestSupport::LSavedVariable;

TEST(NativeWindowVideo, StartsOnlyWithADisplayOrAChosenDriver)
{
    const LSavedVariable display("DISPLAY");
    const LSavedVariable wayland("WAYLAND_DISPLAY");
    ASSERT_FALSE(NativeWindow::IsVideoStarted());
    const std::uint32_t attempts = NativeWindow::GetVideoStartAttempts();
    {
        const LSavedVariable driver("SDL_VIDEODRIVER");
        EXPECT_FALSE(NativeWindow::StartVideo());
        EXPECT_FALSE(NativeWindow::IsVideoStarted());
        EXPECT_EQ(NativeWindow::GetVideoStartAttempts(), attempts) << "the library was not asked";
    }
    const LSavedVariable driver("SDL_VIDEODRIVER", "offscreen");
    ASSERT_TRUE(NativeWindow::StartVideo());
    EXPECT_TRUE(NativeWindow::IsVideoStarted());
    NativeWindow::StopVideo();
    EXPECT_FALSE(NativeWindow::IsVideoStarted());
}

// A display named in the environment that does not take the connection (no server there, or an X
// server resetting itself after its last client left) fails the start, begun ahead or not: the
// library would otherwise fall back by itself to a driver that shows nothing, and a program would
// wait for ever behind a window nobody sees.
TEST(NativeWindowVideo, ADisplayThatCannotBeReachedFailsTheStart)
{
    const LSavedVariable display("DISPLAY", ":31999");
    const LSavedVariable wayland("WAYLAND_DISPLAY");
    const LSavedVariable driver("SDL_VIDEODRIVER");
    ASSERT_FALSE(NativeWindow::IsVideoStarted());
    EXPECT_FALSE(NativeWindow::StartVideo());
    EXPECT_FALSE(NativeWindow::IsVideoStarted());
    NativeWindow::StartVideoAhead();
    EXPECT_FALSE(NativeWindow::StartVideo());
    EXPECT_FALSE(NativeWindow::IsVideoStarted());
}
} // namespace

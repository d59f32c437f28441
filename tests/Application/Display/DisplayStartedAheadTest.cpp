// The display started ahead on a thread of its own, as a start-up does while it looks for the
// device: the first window takes that start over (one start of the display library, and a window
// that works), and a start that no window took over is ended with the application's platform.
#include "Application/LApplicationBase.h"
#include "Platform/Shell/MessageLoop.h"
#include "Platform/Shell/NativeWindow.h"
#include "tests/support/DisplayCheck.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace P = NV::Platform;

class DisplayStartedAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::HasDisplay())
            GTEST_SKIP() << "no display";
        if (P::NativeWindow::IsVideoStarted() || SDL_WasInit(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "the display was started by an earlier test";
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }
};

TEST_F(DisplayStartedAheadTest, TheFirstWindowTakesTheStartOver)
{
    // The loop's events first, as the application's platform starts them.
    ASSERT_TRUE(P::MessageLoop::Initialize());
    const std::uint32_t attempts = P::NativeWindow::GetVideoStartAttempts();
    P::NativeWindow::StartVideoAhead();
    ASSERT_TRUE(P::NativeWindow::StartVideo());
    EXPECT_EQ(P::NativeWindow::GetVideoStartAttempts(), attempts + 1);
    EXPECT_TRUE(P::NativeWindow::IsVideoStarted());
    {
        const std::unique_ptr<P::NativeWindow> window = P::NativeWindow::Create(
            L"Started ahead", P::ScreenRect{40, 40, 200, 100}, P::NativeWindowOptions{});
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window->GetTarget(), nullptr);
    }
    // Taken over, the start is the window's: nothing is left for the platform's end.
    P::NativeWindow::DropVideoStartedAhead();
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    P::NativeWindow::StopVideo();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    P::MessageLoop::Shutdown();
}

TEST_F(DisplayStartedAheadTest, AStartNoWindowTookOverEndsWithThePlatform)
{
    NV::ApplicationPlatform::Start();
    NV::ApplicationPlatform::StartDisplayAhead();
    NV::ApplicationPlatform::Stop();
    EXPECT_FALSE(P::NativeWindow::IsVideoStarted());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}
} // namespace

// The splash of a program that carries an image (this test program does): centred in the work
// area, the image over black with the bar 20 px above its bottom, inset by a twenty-fifth of the
// width. A screenshot goes to the screenshot folder for a person to look at.
#include "Application/LSplashWindow.h"
#include "Platform/Shell/Displays.h"
#include "tests/support/DisplayCheck.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
namespace P = NV::Platform;

// The screen's pixel as 0xRRGGBB, read back through ImageMagick; -1 when it cannot be read.
long ScreenPixel(int x, int y)
{
    const std::string command = "import -window root -crop 1x1+" + std::to_string(x) + "+" +
                                std::to_string(y) + " -depth 8 rgb:- 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    unsigned char rgb[3] = {};
    const std::size_t read = std::fread(rgb, 1, 3, pipe);
    ::pclose(pipe);
    return read == 3 ? (long(rgb[0]) << 16) | (long(rgb[1]) << 8) | rgb[2] : -1;
}

void Settle()
{
    for (int i = 0; i < 10; ++i)
    {
        SDL_Delay(20);
        SDL_PumpEvents();
    }
}

TEST(SplashOnDisplay, CentredWithTheBarInPlace)
{
    if (!TestSupport::HasDisplay())
        GTEST_SKIP() << "no display";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    const bool videoBefore = P::NativeWindow::IsVideoStarted();
    ASSERT_EQ(NV::GetSplashImageName(L"Splash.png"), L"::Splash.png");
    std::unique_ptr<NV::LSplashWindow> splash = NV::StartSplash(L"Splash.png");
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->GetWindow(), nullptr);
    splash->SetPosition(50);
    for (int i = 0; i < 200 && splash->GetPosition() != 50; ++i)
        SDL_Delay(5);
    splash->Refresh();
    Settle();

    P::ScreenRect work;
    ASSERT_TRUE(P::GetPrimaryWorkArea(work));
    const P::ScreenRect client = splash->GetWindow()->GetClientRect();
    EXPECT_EQ(client.width, 400);
    EXPECT_EQ(client.height, 240);
    EXPECT_EQ(client.x, (2 * work.x + work.width - 400) / 2);
    EXPECT_EQ(client.y, (2 * work.y + work.height - 240) / 2);

    // The bar: 16 from x 16 (400 / 25) to 384, its top 20 above the bottom; half of it filled.
    const int barTop = client.y + 240 - 20;
    EXPECT_EQ(ScreenPixel(client.x + 16, barTop + 8), 0xBCBCBC);      // its frame
    EXPECT_EQ(ScreenPixel(client.x + 100, barTop + 8), 0x06B025);     // filled
    EXPECT_EQ(ScreenPixel(client.x + 300, barTop + 8), 0xE6E6E6);     // not yet
    EXPECT_NE(ScreenPixel(client.x + 200, client.y + 100), 0xBCBCBC); // the image above it
    EXPECT_EQ(ScreenPixel(client.x + 200, client.y + 100), 0xF0C040);
#ifdef WINDOW_SCREENSHOT_DIR
    const std::string command = std::string("mkdir -p '") + WINDOW_SCREENSHOT_DIR +
                                "' && import -window root '" + WINDOW_SCREENSHOT_DIR +
                                "/Splash.png' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
    NV::StopSplash(splash);
    EXPECT_EQ(splash, nullptr);
    if (!videoBefore)
        P::NativeWindow::StopVideo();
}
} // namespace

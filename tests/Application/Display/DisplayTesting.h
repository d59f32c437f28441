#pragma once
// The shipped main window (a stand-in main control with the real buttons) on the real X display
// the test runs on, through SDL's X11 driver. Tests skip without a display.
#include "tests/Application/Window/WindowHostTesting.h"

#include "Controls/LButton.h"

#include <cstdlib>

namespace WindowTesting
{
class ShippedWindowOnDisplay : public WindowFixture
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no display";
        WindowFixture::SetUp();
        SaveVariable("SDL_VIDEODRIVER");
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        MakeShippedApplication({{L"Framework.Button", &NV::CreateControl<NV::LButton>}});
    }
};
} // namespace WindowTesting

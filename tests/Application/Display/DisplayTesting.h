#pragma once
// The shipped main window (a stand-in main control with the real buttons) on the real X display
// the test runs on, through SDL's X11 driver. Tests skip without a display.
#include "tests/Application/Window/WindowHostTesting.h"

#include "Controls/LButton.h"
#include "tests/support/DisplayCheck.h"

namespace WindowTesting
{
// Windows of SDL's X11 driver on the display; the test makes its application.
class WindowOnDisplay : public WindowFixture
{
protected:
    void SetUp() override
    {
        if (!TestSupport::HasDisplay())
            GTEST_SKIP() << "no display";
        WindowFixture::SetUp();
        SetVariable("SDL_VIDEODRIVER", "x11");
    }
};

class ShippedWindowOnDisplay : public WindowOnDisplay
{
protected:
    void SetUp() override
    {
        WindowOnDisplay::SetUp();
        if (IsSkipped())
            return;
        MakeShippedApplication({{L"Framework.Button", &NV::CreateControl<NV::LButton>}});
    }
};
} // namespace WindowTesting

// The desktop's scale from what desktops publish: the "Xft.dpi" line of the X resource database,
// and a display's physical resolution taken to the steps a desktop scales in.
#include "Platform/Shell/NativeWindow.h"
#include "Platform/Shell/X11Desktop.h"

#include <gtest/gtest.h>

namespace
{
using namespace NV::Platform;

TEST(DesktopScale, XftDpiIsReadFromItsOwnLineOfTheResourceDatabase)
{
    const struct
    {
        const char* resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi: 192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting: 1\n", 144.0},
        {"  Xft.dpi :120.5", 120.5},
        {"Xcursor.size: 48\n", 0.0},
        // Another resource whose name begins the same, a value that is no number, none above 0.
        {"Xft.dpiScale: 2\n", 0.0},
        {"Xft.dpi: large\n", 0.0},
        {"Xft.dpi: -96\nXft.dpi: 0\n", 0.0},
        {"", 0.0},
        {nullptr, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.resources != nullptr ? c.resources : "(none)");
        EXPECT_DOUBLE_EQ(c.dpi, X11Desktop::ParseXftDpi(c.resources));
    }
}

TEST(DesktopScale, APhysicalResolutionGoesToTheNearestQuarterStep)
{
    const struct
    {
        double physical;
        std::uint32_t dpi;
    } cases[] = {
        {96.0, 96},   {100.0, 96},  {107.9, 96}, {108.0, 120}, {141.0, 144},
        {192.0, 192}, {220.0, 216}, {47.0, 0},   {961.0, 0},   {0.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.physical);
        EXPECT_EQ(c.dpi, NativeWindow::RoundPhysicalDpi(c.physical));
    }
}
TEST(DesktopScale, TheResolutionAnXServerStatesForItsScreen)
{
    // Sizes as Xvfb states them for "-dpi 192" and for its default, and a real screen's.
    const struct
    {
        int width, height, widthMm, heightMm;
        std::uint32_t dpi;
    } cases[] = {
        {1280, 800, 169, 106, 192},  {2560, 1600, 339, 212, 192}, {1280, 800, 325, 203, 96},
        {1920, 1080, 344, 194, 144}, {1280, 800, 0, 0, 0},        {1280, 800, 169, -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.widthMm);
        EXPECT_EQ(c.dpi, NativeWindow::RoundPhysicalDpi(
                             X11Desktop::ScreenDpi(c.width, c.height, c.widthMm, c.heightMm)));
    }
}
} // namespace

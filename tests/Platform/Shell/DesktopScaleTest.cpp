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
} // namespace

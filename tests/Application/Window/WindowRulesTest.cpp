// The window creators' rules as tables: the main window's style from its layout, the style of
// further root windows, a restored placement fitted into its bounds and a new window kept on
// the screen, and the main window's scale fitted to its screen.
#include "Application/OSWindow.h"
#include "Application/WindowCreation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
namespace AP = NV::ApplicationPlatform;
using Rect = NV::RectT<std::int32_t>;

NV::SizeLimit Fixed(double size)
{
    NV::SizeLimit limit;
    limit.absOffset = size;
    return limit;
}

NV::SizeLimit Referring(const wchar_t* name)
{
    NV::SizeLimit limit;
    limit.useReference = true;
    limit.referenceName = name;
    return limit;
}

TEST(WindowRulesTest, TheMainWindowsStyleFollowsItsLayoutsLimits)
{
    struct Case
    {
        const char* what;
        NV::SizeLimit xMin, yMin, xMax, yMax;
        std::uint32_t style;
    };
    const Case cases[] = {
        {"minimum equals maximum (the shipped 800 x 630)", Fixed(800), Fixed(630), Fixed(800), Fixed(630),
         0xCA0000},
        {"all four limits refer to controls", Referring(L"a"), Referring(L"b"), Referring(L"c"),
         Referring(L"d"), 0xCA0000},
        {"no limits at all: no maximum", Fixed(0), Fixed(0), Fixed(0), Fixed(0), 0xCF0000},
        {"a minimum only", Fixed(200), Fixed(100), Fixed(0), Fixed(0), 0xCF0000},
        {"a maximum larger than the minimum", Fixed(200), Fixed(100), Fixed(900), Fixed(700), 0xCE0000},
        {"equal on one axis only", Fixed(800), Fixed(100), Fixed(800), Fixed(700), 0xCE0000},
        {"a maximum that refers to a control", Fixed(0), Fixed(0), Referring(L"a"), Fixed(0), 0xCE0000},
    };
    for (const Case& c : cases)
    {
        NV::LLayoutDescriptor layout;
        layout.xMinSize = c.xMin;
        layout.yMinSize = c.yMin;
        layout.xMaxSize = c.xMax;
        layout.yMaxSize = c.yMax;
        EXPECT_EQ(AP::MainWindowStyle(layout), c.style) << c.what;
    }
}

TEST(WindowRulesTest, RootWindowsGetTheBoxesTheirFlagsAskFor)
{
    using W = NV::OSWindow;
    const std::uint32_t base = W::WS_POPUP | W::WS_CAPTION;
    EXPECT_EQ(AP::RootWindowStyle(false, false, false, false), base);
    EXPECT_EQ(AP::RootWindowStyle(false, true, false, false), base | W::WS_SYSMENU);
    EXPECT_EQ(AP::RootWindowStyle(false, false, true, false), base | W::WS_SYSMENU | W::WS_MINIMIZEBOX);
    EXPECT_EQ(AP::RootWindowStyle(true, false, false, true),
              base | W::WS_SYSMENU | W::WS_MAXIMIZEBOX | W::WS_THICKFRAME);
}

TEST(WindowRulesTest, ARestoredWindowIsShrunkToItsBoundsThenMovedInside)
{
    struct Case
    {
        const char* what;
        Rect window;
        Rect bounds;
        Rect expected;
    };
    const Case cases[] = {
        {"inside: unchanged", {100, 100, 800, 630}, {0, 0, 1280, 800}, {100, 100, 800, 630}},
        {"on a monitor that is gone (right): moved back, size kept",
         {2000, 100, 800, 630},
         {0, 0, 1280, 800},
         {480, 100, 800, 630}},
        {"above and left: moved down and right", {-300, -50, 800, 630}, {0, 0, 1280, 800}, {0, 0, 800, 630}},
        {"larger than the bounds: shrunk to them", {0, 0, 2000, 1000}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {"larger and off to the left: cut at the right edge first",
         {-500, 0, 2000, 600},
         {0, 0, 1280, 800},
         {0, 0, 1780, 600}},
        {"a virtual screen with a negative origin: its right edge is origin plus width",
         {500, 100, 800, 630},
         {-1280, 0, 2560, 800},
         {480, 100, 800, 630}},
        {"a negative origin, moved to its left edge with the size kept",
         {-1500, 100, 800, 630},
         {-1280, -200, 2560, 1000},
         {-1280, 100, 800, 630}},
        {"the work area below a panel", {0, 0, 800, 630}, {0, 30, 1280, 770}, {0, 30, 800, 630}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AP::FitWindowInBounds(c.window, c.bounds), c.expected) << c.what;
}

TEST(WindowRulesTest, ANewRootWindowIsKeptOnTheScreenWithItsSize)
{
    const Rect screen{-100, 0, 1380, 800};
    EXPECT_EQ(AP::KeepWindowOnScreen({-300, -20, 200, 100}, screen), (Rect{-100, 0, 200, 100}));
    EXPECT_EQ(AP::KeepWindowOnScreen({1200, 750, 200, 100}, screen), (Rect{1080, 700, 200, 100}));
    EXPECT_EQ(AP::KeepWindowOnScreen({10, 10, 200, 100}, screen), (Rect{10, 10, 200, 100}));
}
} // namespace

TEST(WindowRulesTest, TheMainWindowTakesTheDesktopsScaleLoweredByQuartersUntilItFits)
{
    struct Case
    {
        const char* what;
        std::uint32_t desktop;
        NV::SizeT<std::int32_t> frame;
        NV::SizeT<std::int32_t> area;
        std::uint32_t expected;
    };
    // The updater's window, 800x630 at 100 %.
    const Case cases[] = {
        {"fits at 100 %", 96, {0, 0}, {1280, 800}, 96},
        {"fits at 200 %", 192, {0, 0}, {2560, 1600}, 192},
        {"150 % on 1366x768: 100 %, as 125 % is 787 high", 144, {0, 0}, {1366, 768}, 96},
        {"200 % on 1920x1080: 150 %, as 175 % is 1103 high", 192, {0, 0}, {1920, 1080}, 144},
        {"a desktop's 1000 %", 960, {0, 0}, {1920, 1080}, 144},
        {"exactly the work area", 144, {0, 0}, {1200, 945}, 144},
        {"one pixel short", 144, {0, 0}, {1200, 944}, 120},
        {"the frame counts", 144, {2, 26}, {1280, 960}, 120},
        {"the frame's width counts", 144, {10, 0}, {1209, 1000}, 120},
        {"a scale between quarters goes to the quarter below", 135, {0, 0}, {1100, 900}, 120},
        {"and keeps itself where it fits", 135, {0, 0}, {1366, 900}, 135},
        {"never below 100 %", 192, {0, 0}, {640, 480}, 96},
        {"a desktop below 100 % keeps its own", 72, {0, 0}, {320, 200}, 72},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AP::FitMainWindowDpi(c.desktop, {0.0, 0.0, 800.0, 630.0}, c.frame, c.area), c.expected)
            << c.what;
}

TEST(WindowRulesTest, TheMainWindowsScaleIsTheLargestThatFitsOverRandomScreens)
{
    // What a user sees: the window's size at the scale chosen, and that at the next quarter
    // above it (up to the desktop's) the window would not fit. The size is the one the window's
    // root control takes: whole pixels of the length at that scale.
    const auto size = [](double length, std::uint32_t dpi)
    {
        return static_cast<std::int64_t>(std::floor(length * static_cast<float>(dpi / 96.0)));
    };
    for (std::uint32_t seed = 1; seed <= 200; ++seed)
    {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high)
        {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const double width = pick(100, 1200);
        const double height = pick(100, 1200);
        const std::uint32_t desktop = static_cast<std::uint32_t>(pick(48, 480));
        const NV::SizeT<std::int32_t> frame{pick(0, 20), pick(0, 40)};
        const NV::SizeT<std::int32_t> area{pick(200, 4000), pick(200, 3000)};
        const std::uint32_t dpi = AP::FitMainWindowDpi(desktop, {0.0, 0.0, width, height}, frame, area);
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << ": " << width << "x" << height << " at " << desktop << " on "
                     << area.width << "x" << area.height << ": " << dpi);
        const auto fits = [&](std::uint32_t at)
        {
            return size(width, at) + frame.width <= area.width &&
                   size(height, at) + frame.height <= area.height;
        };
        if (desktop <= 96 || fits(desktop))
        {
            EXPECT_EQ(dpi, desktop);
            continue;
        }
        EXPECT_EQ(dpi % 24, 0u);
        EXPECT_GE(dpi, 96u);
        EXPECT_LT(dpi, desktop);
        EXPECT_TRUE(dpi == 96 || fits(dpi));
        for (std::uint32_t above = dpi + 24; above < desktop; above += 24)
            EXPECT_FALSE(fits(above)) << above;
    }
}

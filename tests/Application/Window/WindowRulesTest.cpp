// The window creators' rules as tables: the main window's style from its layout, the style of
// further root windows, a window fitted into a work area and a restored placement into its
// bounds, and the main window's scale fitted to its screen.
#include "Application/OSWindow.h"
#include "Application/WindowCreation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace
{
namespace AP = NV::ApplicationPlatform;
using Rect = NV::RectT<std::int32_t>;

// Builds a limit with only a fixed offset; the table treats Fixed(0) on every axis as no limit at
// all, so the main window gets no maximum.
NV::SizeLimit Fixed(double size)
{
    NV::SizeLimit limit;
    limit.absOffset = size;
    return limit;
}

// Builds a limit that names another control instead of a number. The style rule counts such a
// limit as set even though its size is not known here.
NV::SizeLimit Referring(const wchar_t* name)
{
    NV::SizeLimit limit;
    limit.useReference = true;
    limit.referenceName = name;
    return limit;
}

// Each row gives a layout's four size limits and the one style value MainWindowStyle must return
// for them. Rows expecting the same value share a rule: minimum equal to maximum, four referring
// limits, no maximum, or a maximum above the minimum.
TEST(WindowRulesTest, TheMainWindowsStyleFollowsItsLayoutsLimits)
{
    struct Case
    {
        const char* what;
        NV::SizeLimit xMin, yMin, xMax, yMax;
        std::uint32_t style;
    };
    // Only the four size fields of the descriptor are set per row; all other layout fields stay at
    // their defaults.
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
        // The row's text is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(AP::MainWindowStyle(layout), c.style) << c.what;
    }
}

// Every row that sets any flag also gets WS_SYSMENU, so a minimise or maximise box never comes
// without the system menu. The last row shows the maximise box bringing WS_THICKFRAME with it.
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

TEST(WindowRulesTest, AWindowIsFittedIntoTheWorkAreaWithItsTitleBarAlwaysOnIt)
{
    struct Case
    {
        const char* what;
        Rect window;
        Rect area;
        Rect expected;
    };
    // The updater's window with a frame (802 x 651) and an editor dialog's (1102 x 805).
    const Rect screen{0, 0, 1366, 768};
    // Rect fields are x, y, width, height. Example "off the right edge": 900 + 802 passes 1366, so
    // x becomes 1366 - 802 = 564. "Below the bottom edge" gives y = 768 - 651 = 117. When the
    // window is larger than the area on an axis, its near edge goes to the area's, so the title
    // bar stays reachable.
    const Case cases[] = {
        {"fits: unchanged", {100, 100, 802, 651}, screen, {100, 100, 802, 651}},
        {"exactly the area", {0, 0, 1366, 768}, screen, {0, 0, 1366, 768}},
        {"off the left edge", {-300, 50, 802, 651}, screen, {0, 50, 802, 651}},
        {"above the top edge", {50, -40, 802, 651}, screen, {50, 0, 802, 651}},
        {"off the right edge", {900, 50, 802, 651}, screen, {564, 50, 802, 651}},
        {"below the bottom edge", {50, 500, 802, 651}, screen, {50, 117, 802, 651}},
        {"off every edge at once, far away", {-5000, 9000, 802, 651}, screen, {0, 117, 802, 651}},
        {"taller than the area: its top on the area's, the bottom cut",
         {20, 20, 1102, 805},
         screen,
         {20, 0, 1102, 805}},
        {"taller and below the area: its top on the area's",
         {20, 300, 1102, 805},
         screen,
         {20, 0, 1102, 805}},
        {"taller and above the area: its top on the area's",
         {20, -90, 1102, 805},
         screen,
         {20, 0, 1102, 805}},
        {"wider than the area: its left edge on the area's",
         {500, 10, 1500, 300},
         screen,
         {0, 10, 1500, 300}},
        {"larger both ways: its top-left on the area's", {300, 200, 1500, 900}, screen, {0, 0, 1500, 900}},
        {"a 40-pixel panel at the top: moved below it",
         {200, 0, 802, 651},
         {0, 40, 1366, 728},
         {200, 40, 802, 651}},
        {"a 100-pixel panel at the bottom: moved up above it",
         {100, 100, 802, 651},
         {0, 0, 1366, 668},
         {100, 17, 802, 651}},
        {"a panel on the left: moved right of it", {0, 50, 802, 651}, {60, 0, 1306, 768}, {60, 50, 802, 651}},
        {"a panel on the right: moved left of it",
         {600, 50, 802, 651},
         {0, 0, 1286, 768},
         {484, 50, 802, 651}},
        {"a panel at the top and a window taller than what is left: below the panel",
         {20, 0, 1102, 805},
         {0, 40, 1366, 728},
         {20, 40, 1102, 805}},
        {"a screen left of the primary (negative origin)",
         {-100, 50, 802, 651},
         {-1280, 0, 1280, 1024},
         {-802, 50, 802, 651}},
        {"a screen above the primary, the window taller than it",
         {10, -500, 802, 805},
         {0, -600, 1024, 600},
         {10, -600, 802, 805}},
        {"a second screen right of the primary, with its own panel",
         {2000, 1000, 802, 651},
         {1366, 30, 1920, 1050},
         {2000, 429, 802, 651}},
        {"at the end of the coordinates",
         {0x7FFFFFF0, 0, 100, 10},
         {0, 0, 0x7FFFFFFF, 100},
         {0x7FFFFFFF - 100, 0, 100, 10}},
        {"at the other end",
         {INT32_MIN, INT32_MIN, 100, 10},
         {INT32_MIN + 5, INT32_MIN + 5, 200, 200},
         {INT32_MIN + 5, INT32_MIN + 5, 100, 10}},
    };
    // FitRectIntoArea is a free function in NV; the other rules live in ApplicationPlatform.
    for (const Case& c : cases)
        EXPECT_EQ(NV::FitRectIntoArea(c.window, c.area), c.expected) << c.what;
}

// Unlike FitRectIntoArea, FitWindowInBounds cuts the size to the bounds as well as moving the
// window. Example: 651 high in 600-high bounds at y 0 gives height 600 at y 0.
TEST(WindowRulesTest, ARestoredMainWindowIsCutToItsBoundsAndKeepsItsTopLeftOnThem)
{
    struct Case
    {
        const char* what;
        Rect window;
        Rect bounds;
        Rect expected;
    };
    // "On a monitor that is gone": 1280 - 800 = 480. "Virtual screen": the right edge is -1280 +
    // 2560 = 1280, so x = 1280 - 800 = 480.
    const Case cases[] = {
        {"inside: unchanged", {100, 100, 800, 630}, {0, 0, 1280, 800}, {100, 100, 800, 630}},
        {"on a monitor that is gone (right): moved back, size kept",
         {2000, 100, 800, 630},
         {0, 0, 1280, 800},
         {480, 100, 800, 630}},
        // Saved at 100,100 on 1366x768, started on 1024x600: what the window cannot take of that
        // size lies below the screen, not its top.
        {"taller than a smaller screen: its top on the bounds'",
         {100, 100, 802, 651},
         {0, 0, 1024, 600},
         {100, 0, 802, 600}},
        {"larger than the bounds: shrunk to them", {0, 0, 2000, 1000}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {"larger, elsewhere: shrunk to them at their corner",
         {300, 200, 2000, 1000},
         {0, 0, 1280, 800},
         {0, 0, 1280, 800}},
        {"larger one way and off to the left: shrunk to the bounds' width",
         {-500, 0, 2000, 600},
         {0, 0, 1280, 800},
         {0, 0, 1280, 600}},
        {"a work area below a panel", {0, 0, 800, 630}, {0, 30, 1280, 770}, {0, 30, 800, 630}},
        {"a virtual screen with a negative origin: its right edge is origin plus width",
         {500, 100, 800, 630},
         {-1280, 0, 2560, 800},
         {480, 100, 800, 630}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AP::FitWindowInBounds(c.window, c.bounds), c.expected) << c.what;
}
} // namespace

// Scales are in dots per inch, with 96 as 100 % and one quarter as 24. The rule starts at the
// desktop's value, goes down a quarter at a time, and stops at the first scale at which the 800 x
// 630 window plus its frame fits the work area. It never goes below 96.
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
    // "Exactly the work area": 144 gives 800 x 1.5 = 1200 and 630 x 1.5 = 945, which fits 1200 x
    // 945 but not 1200 x 944. For 135, 800 x 135 / 96 = 1125 is wider than 1100, so the result
    // drops to 120.
    for (const Case& c : cases)
        EXPECT_EQ(AP::FitMainWindowDpi(c.desktop, {0.0, 0.0, 800.0, 630.0}, c.frame, c.area), c.expected)
            << c.what;
}

// Holds the rule against an independent check over 200 seeded random cases. It checks the
// properties of the result rather than an expected number.
TEST(WindowRulesTest, TheMainWindowsScaleIsTheLargestThatFitsOverRandomScreens)
{
    // What a user sees: the window's size at the scale chosen, and that at the next quarter
    // above it (up to the desktop's) the window would not fit. The size is the one the window's
    // root control takes: whole pixels of the length at that scale.
    const auto size = [](double length, std::uint32_t dpi)
    {
        // Whole pixels by floor, with the scale passed through float. The check therefore measures
        // the same sizes the test's own comment gives for the window's root control.
        return static_cast<std::int64_t>(std::floor(length * static_cast<float>(dpi / 96.0)));
    };
    for (std::uint32_t seed = 1; seed <= 200; ++seed)
    {
        // Each seed is its own engine, so a failing case can be rerun from the seed printed in the
        // trace. mt19937's sequence is fixed by the standard, but uniform_int_distribution's
        // mapping is not, so cases may differ between standard libraries.
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high)
        {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const double width = pick(100, 1200);
        const double height = pick(100, 1200);
        // The range 48 to 480 covers desktops below 96, which must keep their own value, as well
        // as those up to 500 %.
        const std::uint32_t desktop = static_cast<std::uint32_t>(pick(48, 480));
        const NV::SizeT<std::int32_t> frame{pick(0, 20), pick(0, 40)};
        // Areas from 200 pixels up, so some cases fit at no scale and must fall back to 96.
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
        // A desktop at or below 96, or one at which the window already fits, is returned
        // unchanged. Neither is required to be a multiple of 24.
        if (desktop <= 96 || fits(desktop))
        {
            EXPECT_EQ(dpi, desktop);
            continue;
        }
        // Otherwise the result is a quarter step, at least 96, and below the desktop, since the
        // desktop was just found not to fit.
        EXPECT_EQ(dpi % 24, 0u);
        EXPECT_GE(dpi, 96u);
        EXPECT_LT(dpi, desktop);
        // 96 is accepted even when the window does not fit there, because the rule goes no lower.
        EXPECT_TRUE(dpi == 96 || fits(dpi));
        // Every quarter from the result up to, but not including, the desktop must fail to fit.
        // This proves the chosen scale is the largest that fits, not merely one that fits.
        for (std::uint32_t above = dpi + 24; above < desktop; above += 24)
            EXPECT_FALSE(fits(above)) << above;
    }
}

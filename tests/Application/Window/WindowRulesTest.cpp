// The window creators' rules as tables: the main window's style from its layout, the style of
// further root windows, a restored placement fitted into its bounds and a new window kept on
// the screen.
#include "Application/OSWindow.h"
#include "Application/WindowCreation.h"

#include <gtest/gtest.h>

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

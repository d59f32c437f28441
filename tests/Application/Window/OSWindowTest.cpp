// The window host on the display library's offscreen driver: the main window from its
// descriptor, what it paints and when, size and close handling, the saved placement and the
// modal loop.
#include "WindowHostTesting.h"

#include "Application/SystemCursors.h"
#include "Renderer/OpenGL/LGLRenderer.h"
#include "tests/support/MesaSanitizerSuppressions.h"

namespace
{
using namespace WindowTesting;
namespace P = NV::Platform;

class OSWindowTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Set after the base SetUp so that TearDown puts the variables back in reverse order. The
        // driver has to be chosen before the first window is made, because the host takes it from
        // the environment.
        SetVariable("SDL_VIDEODRIVER", "offscreen");
    }
};

TEST_F(OSWindowTest, TheMainWindowOpensAtItsDescriptorsSizeFixedAndShowsItsControl)
{
    // SkinText with fixed left at its default gives the main control the same minimum, maximum and
    // actual size: 800 × 630 at the origin.
    MakeApplication(SkinText(0, 0, 800, 630));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(app->GetRootWindowCount(), 1);
    EXPECT_EQ(main->GetWindowRect(), (Rect{0, 0, 800, 630}));
    // The minimum size equals the maximum size, so the host window must not carry the resizable
    // flag.
    EXPECT_EQ(SDL_GetWindowFlags(Library(main)) & SDL_WINDOW_RESIZABLE, 0u);
    // The colour is the main probe's COLOR parameter, FF2060C0, without its alpha byte, because
    // SurfacePixel answers 0xRRGGBB. Finding it at the centre shows that the probe filled the
    // surface.
    EXPECT_EQ(SurfacePixel(main, 400, 300), 0x2060C0u);
    EXPECT_EQ(MainProbe()->GetRect(), (NV::RectT<double>{0, 0, 800, 630}));
}

TEST_F(OSWindowTest, TheTreeDrawsWhatTheFrameworkMarkedAndEverythingOnlyWhenTheWholeSurfaceIsDue)
{
    MakeApplication(SkinText(0, 0, 400, 300));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    LProbeControl* probe = MainProbe();

    // Each case has an action, the rectangles the probe's Draw must be asked for, and the one
    // rectangle the pass presents.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<Rect> drawn;
        // The render context's region after the pass: this pass's rectangles alone.
        Rect presented;
    };
    const Case cases[] = {
        {"a control's invalidation",
         [&] {
             // An invalidation from the framework: only that rectangle is drawn and presented.
             app->GetMainRootWindow()->InvalidateControlRect({10, 20, 30, 40});
         },
         {{10, 20, 30, 40}},
         {10, 20, 30, 40}},
        // The display lost a part only: the renderer shows it again from its surface.
        {"a part the display lost",
         [&] {
             // An invalidation on the host: the tree draws nothing, yet the rectangle is still
             // presented.
             main->InvalidateRect({0, 0, 50, 50});
         },
         {},
         {0, 0, 50, 50}},
        {"an exposure",
         [&] { PushWindowEvent(main, SDL_WINDOWEVENT_EXPOSED); },
         {{0, 0, 400, 300}},
         {0, 0, 400, 300}},
        {"a redraw", [&] { main->Redraw(); }, {{0, 0, 400, 300}}, {0, 0, 400, 300}},
        {"a control's invalidation after the whole window",
         [&] {
             app->GetMainRootWindow()->InvalidateControlRect({5, 6, 7, 8});
         },
         {{5, 6, 7, 8}},
         {5, 6, 7, 8}},
    };
    // The cases share one window and run in order. The last case shows that after a full redraw, a
    // small invalidation goes back to drawing just its own rectangle.
    for (const Case& c : cases)
    {
        // Cleared so that the draws counted belong to this action's pass only.
        probe->draws.clear();
        c.act();
        Pump();
        std::vector<Rect> drawn;
        for (const Rect& rect : probe->draws)
        {
            // Draw calls whose bounds have no area are dropped, so only passes that cover pixels
            // count.
            if (rect.width > 0 && rect.height > 0)
                drawn.push_back(rect);
        }
        EXPECT_EQ(drawn, c.drawn) << c.what;
        // The pixel stays the main colour even in the case where nothing was drawn, because the
        // surface keeps what it held.
        EXPECT_EQ(SurfacePixel(main, 5, 5), 0x2060C0u) << c.what;
        // The rectangle is rebuilt from the bounds. For example, left 10, top 20, right 40 and
        // bottom 60 give {10, 20, 30, 40}.
        const NV::RectRegion& presented = main->GetRenderContext()->dirtyRegion;
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        EXPECT_EQ(presented.GetRectCount(), 1u) << c.what;
        EXPECT_TRUE(presented.GetBounds(left, top, right, bottom)) << c.what;
        EXPECT_EQ((Rect{left, top, right - left, bottom - top}), c.presented) << c.what;
    }
}

TEST_F(OSWindowTest, ASizeReachesTheRootControlAndAMinimisedWindowOnlyItsViewport)
{
    // With fixed false, the minimum and maximum size offsets are 0, so the window can be resized.
    MakeApplication(SkinText(0, 0, 400, 300, false));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);

    // The count is read after opening, so resizes made while opening are not counted.
    const int before = MainProbe()->resizes;
    // Exactly one notification must reach the root control. The point (480, 340) lies outside the
    // old 400 × 300 area, so its colour shows that the new part was painted.
    SDL_SetWindowSize(Library(main), 500, 350);
    Pump();
    EXPECT_EQ(MainProbe()->resizes, before + 1);
    EXPECT_EQ(MainProbe()->GetRect(), (NV::RectT<double>{0, 0, 500, 350}));
    EXPECT_EQ(main->GetRenderContext()->viewport, (Rect{0, 0, 500, 350}));
    EXPECT_EQ(SurfacePixel(main, 480, 340), 0x2060C0u);

    // Minimised: the root control is not told; the viewport is worked out again.
    main->GetRenderContext()->viewport = {0, 0, 1, 1};
    // The viewport was set to a 1 × 1 marker just before. Seeing it return to 500 × 350 shows that
    // minimising worked it out again, while the resize count stays unchanged.
    PushWindowEvent(main, SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_EQ(MainProbe()->resizes, before + 1);
    EXPECT_EQ(main->GetRenderContext()->viewport, (Rect{0, 0, 500, 350}));
}

TEST_F(OSWindowTest, TheCloseButtonAsksTheApplicationOnTheMainWindowAndClosesAnyOther)
{
    MakeApplication(SkinText(0, 0, 400, 300));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    const NV::RCPtr<NV::LRootWindow> dialog =
        app->CreateRootWindow(factory->GetSkinDescriptor(L"dialog", nullptr), false, true, false, false);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(app->GetRootWindowCount(), 2);
    NV::OSWindow* dialogHost = NV::OSWindow::FromServices(dialog->GetOSServices());
    // The title comes from the dialog's LABEL string, the lcid 9 entry in its string table.
    EXPECT_EQ(SDL_GetWindowTitle(Library(dialogHost)), std::string("A dialog"));

    // On the main window, the close button becomes an exit request to the application.
    // MakeApplication set canExit to false, so the request is refused and every window stays.
    PushWindowEvent(main, SDL_WINDOWEVENT_CLOSE);
    Pump();
    EXPECT_EQ(app->exitRequests, 1);
    EXPECT_EQ(app->GetRootWindowCount(), 2) << "the application refused: every window stays";
    EXPECT_TRUE(main->HasNativeWindow());

    // Any other window closes without asking the application: exitRequests stays at 1, the count
    // drops, and its services no longer lead to a host.
    PushWindowEvent(dialogHost, SDL_WINDOWEVENT_CLOSE);
    Pump();
    EXPECT_EQ(app->exitRequests, 1);
    EXPECT_EQ(app->GetRootWindowCount(), 1);
    EXPECT_EQ(NV::OSWindow::FromServices(dialog->GetOSServices()), nullptr);
}

TEST_F(OSWindowTest, ClosingTheMainWindowSavesItsPlacementWhichTheNextMainWindowTakes)
{
    MakeApplication(SkinText(0, 0, 400, 300));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    // The rectangle is given as x, y, width, height.
    main->MoveWindow({100, 50, 400, 300});
    // Unlike the close button here, the WM_CLOSE message posted to the host does close the main
    // window, and the placement is written.
    P::MessageLoop::PostMessage(static_cast<NV::IWindowOSServices*>(main), P::WM_CLOSE);
    Pump();
    EXPECT_EQ(app->GetRootWindowCount(), 0);

    // The record holds eleven little-endian 32-bit values in PlacementRecord's layout. Index 0 is
    // the length, 2 is the show command, and 7 to 10 are left, top, right and bottom.
    const std::vector<std::uint8_t> record = SavedPlacement();
    ASSERT_EQ(record.size(), 44u);
    EXPECT_EQ(RecordValue(record, 0), 44);
    EXPECT_EQ(RecordValue(record, 2), NV::OSWindow::SW_SHOWNORMAL);
    // Right and bottom are the edges, not the size: 100 + 400 = 500 and 50 + 300 = 350.
    EXPECT_EQ((std::vector<std::int32_t>{RecordValue(record, 7), RecordValue(record, 8),
                                         RecordValue(record, 9), RecordValue(record, 10)}),
              (std::vector<std::int32_t>{100, 50, 500, 350}));

    // The same application's next main window turns the saved edges back into a rectangle: 500 −
    // 100 = 400 wide.
    main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetWindowRect(), (Rect{100, 50, 400, 300}));
}

TEST_F(OSWindowTest, ASavedPlacementIsUsedOnlyAtFortyFourBytesAndAMinimisedOneComesBackRestored)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> record;
        Rect expected;
    };
    // One byte short and, below, one byte long: only a record of exactly 44 bytes is read.
    std::vector<std::uint8_t> shorter = PlacementRecord(1, 300, 200, 700, 500);
    shorter.pop_back();
    std::vector<std::uint8_t> longer = PlacementRecord(1, 300, 200, 700, 500);
    longer.push_back(0);
    // The skin asks for (−50, −50), so without a usable record the window starts at the work
    // area's corner (10, 20). The 400 × 300 record placed far off the virtual screen is brought
    // inside it: x goes to 0 and y to 768 − 300 = 468.
    const Case cases[] = {
        {"none: the work area", {}, {10, 20, 400, 300}},
        {"43 bytes: ignored", shorter, {10, 20, 400, 300}},
        {"45 bytes: ignored", longer, {10, 20, 400, 300}},
        {"44 bytes", PlacementRecord(1, 300, 200, 700, 500), {300, 200, 400, 300}},
        {"minimised", PlacementRecord(2, 310, 210, 710, 510), {310, 210, 400, 300}},
        {"off the screen: moved back", PlacementRecord(1, -900, 5000, -500, 5300), {0, 468, 400, 300}},
    };
    for (const Case& c : cases)
    {
        // A new application for each case. The config folder is the fixture's own and is not
        // replaced, so the "none" case relies on coming first.
        MakeApplication(SkinText(-50, -50, 400, 300));
        // Both are set before the window is made, because placing the window reads them.
        app->workArea = Rect{10, 20, 1000, 700};
        app->virtualScreen = Rect{0, 0, 1024, 768};
        if (!c.record.empty())
            SavePlacement(c.record);
        // Made without a root control and without being shown, so the rectangle reflects only the
        // placement.
        ASSERT_EQ(app->CreateMainWindow(1), S_OK) << c.what;
        NV::OSWindow* main = NV::OSWindow::FromServices(app->GetMainRootWindow()->GetOSServices());
        EXPECT_EQ(main->GetWindowRect(), c.expected) << c.what;
        EXPECT_FALSE(main->IsMinimized()) << c.what;
        TearDown();
        SetUp();
    }
}

TEST_F(OSWindowTest, TheMainWindowTakesTheLargestScaleUpToTheDesktopsThatItsScreenHolds)
{
    // The usable area is read from a window that is then discarded, because the offscreen display
    // reports it only once video is running.
    SDL_Rect usable{0, 0, 0, 0};
    {
        // The offscreen display's usable area, as the window will find it.
        MakeApplication(SkinText(0, 0, 100, 100));
        ASSERT_NE(OpenMainWindow(), nullptr);
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        TearDown();
        SetUp();
    }
    struct Case
    {
        const char* what;
        std::uint32_t desktop;
        // The layout's size at 100 %, in a share of the screen's: the window's size at each
        // scale follows from it.
        double width, height;
        std::vector<std::uint8_t> saved;
        std::uint32_t dpi;
    };
    // Layouts whose height is just past the screen's at 200 % and at 175 %, and
    // one at 125 % with half a pixel over, which the window and its control must snap alike.
    const double over = usable.h / 2.0 + 1.0;
    // With the same 700 it is 402: that gives 703.5 at 175 %, past the screen, and 603 at 150 %.
    const double past175 = std::floor(usable.h / 1.75) + 2.0;
    // The half pixel case runs at 120 dpi, that is 125 %: 201 × 301 becomes 251.25 × 376.25, and
    // both the window and the control must become 251 × 376.
    const Case cases[] = {
        {"fits at the desktop's 200 %", 192, 200, usable.h / 2.0, {}, 192},
        {"past the screen at 200 %: 175 %", 192, 200, over, {}, 168},
        {"past it at 175 % too: 150 %", 192, 200, past175, {}, 144},
        {"past it even at 100 %: 100 %", 192, 200, usable.h + 10.0, {}, 96},
        {"a half pixel at 125 %", 120, 201, 301, {}, 120},
        {"a place saved at a larger size keeps its corner", 192, 200, over,
         PlacementRecord(1, 30, 20, 30 + 400, 20 + usable.h + 2), 168},
    };
    for (const Case& c : cases)
    {
        // The override is cleared right after opening, so only this window's creation sees the
        // desktop's DPI.
        NV::OSWindow::SetDpiForTests(c.desktop, c.desktop);
        MakeApplication(
            SkinText(0, 0, static_cast<std::int32_t>(c.width), static_cast<std::int32_t>(c.height)));
        if (!c.saved.empty())
            SavePlacement(c.saved);
        NV::OSWindow* main = OpenMainWindow();
        NV::OSWindow::SetDpiForTests(0, 0);
        ASSERT_NE(main, nullptr) << c.what;
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        app->GetMainRootWindow()->GetDpi(x, y);
        EXPECT_EQ(x, c.dpi) << c.what;
        // The window has its control's size at that scale, whole pixels as the control is
        // placed, inside the screen.
        const double scale = c.dpi / 96.0;
        // The saved case keeps its corner (30, 20). The others start at the origin.
        const Rect expected{c.saved.empty() ? 0 : 30, c.saved.empty() ? 0 : 20,
                            static_cast<std::int32_t>(std::floor(std::trunc(c.width) * scale)),
                            static_cast<std::int32_t>(std::floor(std::trunc(c.height) * scale))};
        const Rect window = main->GetWindowRect();
        EXPECT_EQ(window.width, expected.width) << c.what;
        EXPECT_EQ(window.height, expected.height) << c.what;
        // Only a scaled window is checked against the usable bottom and for its x position.
        if (c.dpi > 96)
        {
            EXPECT_LE(window.y + window.height, usable.y + usable.h) << c.what;
            EXPECT_EQ(window.x, expected.x) << c.what;
        }
        EXPECT_EQ(MainProbe()->GetRect(), (NV::RectT<double>{0, 0, static_cast<double>(window.width),
                                                             static_cast<double>(window.height)}))
            << c.what;
        // And both stay so: neither takes the other to another size.
        const int resizes = MainProbe()->resizes;
        // One more pass to show that the window and the control do not keep resizing each other.
        Pump();
        EXPECT_EQ(MainProbe()->resizes, resizes) << c.what;
        EXPECT_EQ(main->GetWindowRect(), window) << c.what;
        TearDown();
        SetUp();
    }
}

TEST_F(OSWindowTest, AModalLoopAnswersTheValueItEndedWithOrMinusOneOnQuit)
{
    MakeApplication(SkinText(0, 0, 400, 300));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);

    // The dialog ends itself with 7 from a message that arrives inside its loop.
    bool mainDisabled = false;
    // Only the token's address is used, as the target of the handler.
    int token = 0;
    // Nothing is pumped before the modal loop starts, so the message posted below is handled
    // inside that loop.
    P::MessageLoop::SetTargetHandler(
        &token,
        [&](const P::LoopMessage&)
        {
            mainDisabled = main->IsInputDisabled();
            // Its close button does nothing meanwhile.
            PushWindowEvent(main, SDL_WINDOWEVENT_CLOSE);
            // The newest root window is the dialog. Setting 7 on it ends the loop with that value.
            app->GetRootWindow(app->GetRootWindowCount() - 1)->SetPendingValue(7);
        });
    P::MessageLoop::PostMessage(&token, 0x8001);
    const NV::ControlRCPtr first = factory->CreateSkinControl(L"dialog", nullptr, nullptr);
    // The close pushed during the modal loop made no exit request. After the loop, the main window
    // takes input again and the dialog is gone.
    EXPECT_EQ(app->RunModalRootWindow(first, true), 7);
    EXPECT_TRUE(mainDisabled);
    EXPECT_EQ(app->exitRequests, 0);
    EXPECT_FALSE(main->IsInputDisabled());
    EXPECT_EQ(app->GetRootWindowCount(), 1);
    EXPECT_FALSE(app->GetMainRootWindow()->GetModalRootWindow());

    // A quit message ends the loop with -1 and is there again for the outer loop.
    P::MessageLoop::PostQuitMessage(3);
    const NV::ControlRCPtr second = factory->CreateSkinControl(L"dialog", nullptr, nullptr);
    // The quit posted before the loop ends it with −1. The outer Run then answers its code, 3,
    // which shows the quit was posted again.
    EXPECT_EQ(app->RunModalRootWindow(second, true), -1);
    EXPECT_EQ(P::MessageLoop::Run(nullptr), 3);
    // Removed because the token is a local that goes away with the test.
    P::MessageLoop::RemoveTargetHandler(&token);
}

TEST_F(OSWindowTest, SettingTheCurrentCursorChangesNothing)
{
    MakeApplication(SkinText(0, 0, 400, 300));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    // SetCursor answers the cursor that was set before it: null the first time, and the hand again
    // when the hand is set twice.
    const NV::CursorHandle hand = NV::GetSystemCursorHandle(NV::SystemCursor::Hand);
    const NV::CursorHandle arrow = NV::GetSystemCursorHandle(NV::SystemCursor::Arrow);
    EXPECT_EQ(main->SetCursor(hand), nullptr);
    EXPECT_EQ(main->SetCursor(hand), hand);
    EXPECT_EQ(main->SetCursor(arrow), hand);
}
} // namespace

namespace
{
TEST_F(OSWindowTest, WindowsLeftOpenGoWithTheApplication)
{
    MakeApplication(SkinText(0, 0, 400, 300));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    const NV::RCPtr<NV::LRootWindow> dialog =
        app->CreateRootWindow(factory->GetSkinDescriptor(L"dialog", nullptr), false, true, false, false);
    ASSERT_TRUE(dialog);
    NV::IWindowOSServices* services = dialog->GetOSServices();
    // Shutdown with windows still open destroys their hosts, clears the dialog's services, and
    // writes the placement.
    app->Shutdown();
    app = nullptr;
    EXPECT_EQ(NV::OSWindow::FromServices(services), nullptr);
    EXPECT_EQ(dialog->GetOSServices(), nullptr);
    EXPECT_EQ(SavedPlacement().size(), 44u);
}

// A process that a library or a handler ends with exit() while its windows are open ends with the
// status it was given, not in its static destructors: the hosts still listed go before what they
// leave as they go. In a process of its own, so that nothing any other test made is there.
TEST_F(OSWindowTest, AnExitWithWindowsOpenEndsWithItsStatus)
{
    // In the threadsafe style, the child reruns the test binary for this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 4 means a window failed to open, which keeps that failure apart from the ending being
    // checked.
    EXPECT_EXIT(
        {
            MakeApplication(SkinText(0, 0, 400, 300));
            const bool opened = OpenMainWindow() != nullptr &&
                                app->CreateRootWindow(factory->GetSkinDescriptor(L"dialog", nullptr), false,
                                                      true, false, false);
            Pump();
            std::exit(opened ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}
} // namespace

namespace
{
TEST_F(OSWindowTest, AnOpenGLMainWindowDrawsThroughItsGLContext)
{
    // Installed before the application is made, so that CreateMainWindow can pick the OpenGL
    // renderer.
    NV::LGLRenderer::Install();
    MakeApplication(SkinText(0, 0, 200, 150));
    ASSERT_EQ(app->CreateMainWindow(NV::LRenderer::kOpenGL), S_OK);
    const NV::RCPtr<NV::LRootWindow> window = app->GetMainRootWindow();
    ASSERT_EQ(window->CreateRootControl(L"mainControl"), S_OK);
    NV::OSWindow* main = NV::OSWindow::FromServices(window->GetOSServices());
    // The native window must be made with the OpenGL flag, not only handed a renderer of that
    // type.
    EXPECT_NE(SDL_GetWindowFlags(Library(main)) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_EQ(main->GetRenderer()->GetRendererType(), NV::LRenderer::kOpenGL);
    main->Show(NV::OSWindow::SW_SHOW);
    Pump();
    EXPECT_FALSE(MainProbe()->draws.empty());
}
} // namespace

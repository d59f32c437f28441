// The main window of the shipped descriptor (a stand-in main control with the real buttons) on a
// real X display: its size and frame, a screenshot for a person to look at, its place kept from
// run to run and brought back onto the screen, a dialog run modally over it, and the pointer and
// keyboard of the display reaching it. Skipped without a display.
#include "tests/Application/Display/DisplayTesting.h"
#include "tools/DisplaySanitizerSuppressions.h"

#include <cstdlib>
#include <string>

namespace
{
using namespace WindowTesting;
namespace P = NV::Platform;

class MainWindowOnDisplayTest : public ShippedWindowOnDisplay
{
protected:
    // The pointer and keyboard of the display, driven by xdotool.
    static int XdoTool(const std::string& arguments)
    {
        return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }

    // Closes the main window as the application's exit does.
    void CloseMainWindow(NV::OSWindow* main)
    {
        P::MessageLoop::PostMessage(static_cast<NV::IWindowOSServices*>(main), P::WM_CLOSE);
        Pump();
    }

    // Lets the display catch up with moves and maps.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
        {
            SDL_Delay(20);
            Pump();
        }
    }
};

TEST_F(MainWindowOnDisplayTest, OpensAtEightHundredBySixHundredThirtyNotResizableAndIsSeen)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    Settle();
    SDL_Window* window = Library(main);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 630);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Tervo Instruments");
#ifdef WINDOW_SCREENSHOT_DIR
    const std::string command = std::string("mkdir -p '") + WINDOW_SCREENSHOT_DIR +
                                "' && import -window root '" + WINDOW_SCREENSHOT_DIR +
                                "/MainWindow.png' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
}

TEST_F(MainWindowOnDisplayTest, MovedClosedAndMadeAgainItReturnsToItsPlace)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    main->MoveWindow({130, 70, 800, 630});
    Settle();
    const Rect moved = main->GetWindowRect();
    EXPECT_EQ(moved, (Rect{130, 70, 800, 630}));
    CloseMainWindow(main);
    ASSERT_EQ(app->GetRootWindowCount(), 0);
    const std::vector<std::uint8_t> record = SavedPlacement();
    ASSERT_EQ(record.size(), 44u);
    EXPECT_EQ(RecordValue(record, 7), 130);
    EXPECT_EQ(RecordValue(record, 8), 70);

    main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    Settle();
    EXPECT_EQ(main->GetWindowRect(), moved);
}

TEST_F(MainWindowOnDisplayTest, APlacementOffTheScreenComesBackOntoIt)
{
    SavePlacement(PlacementRecord(NV::OSWindow::SW_SHOWNORMAL, 3000, -400, 3800, 230));
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    Settle();
    EXPECT_EQ(main->GetWindowRect(), (Rect{1280 - 800, 0, 800, 630}));
}

TEST_F(MainWindowOnDisplayTest, ADialogRunsModallyOverItAndEndsWithItsValue)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    // The dialog's descriptor comes from a test skin of its own.
    const nlohmann::json document = nlohmann::json::parse(SkinText(0, 0, 300, 200));
    NV::ControlSkinCache cache;
    NV::JsonSkinReadContext context(L"", document, cache);
    const NV::RCPtr<NV::LApplicationDescriptor> testSkin = context.ReadApplication();
    NV::RCPtr<NV::LControlDescriptor> descriptor;
    for (std::uint32_t i = 0; i < testSkin->GetSkins().GetCount() && !descriptor; ++i)
    {
        const NV::RCPtr<NV::LAppSkin>& skin = *testSkin->GetSkins().GetAt(i);
        descriptor = factory->GetSkinDescriptor(L"dialog", skin);
    }
    ASSERT_TRUE(descriptor);
    const NV::ControlRCPtr dialog = factory->CreateControl(descriptor, NV::ControlRCPtr());
    ASSERT_TRUE(dialog);

    // A timer inside the dialog's loop looks until the dialog is shown over the main window, which
    // a loaded machine can delay past any fixed time, and then ends it; after 30 s it ends the
    // loop all the same.
    int token = 0;
    int ticks = 0;
    bool shownOverMain = false;
    P::MessageLoop::SetTargetHandler(&token,
                                     [&](const P::LoopMessage&)
                                     {
                                         const NV::RCPtr<NV::LRootWindow> top =
                                             app->GetRootWindow(app->GetRootWindowCount() - 1);
                                         NV::OSWindow* host =
                                             NV::OSWindow::FromServices(top->GetOSServices());
                                         shownOverMain = host != main && host->GetOwner() == main &&
                                                         SDL_GetWindowFlags(Library(host)) & SDL_WINDOW_SHOWN;
                                         if (shownOverMain || ++ticks == 1500)
                                             top->SetPendingValue(42);
                                     });
    P::MessageLoop::SetTimer(&token, 1, 20);
    EXPECT_EQ(app->RunModalRootWindow(dialog, true), 42);
    P::MessageLoop::KillTimer(&token, 1);
    P::MessageLoop::RemoveTargetHandler(&token);
    EXPECT_TRUE(shownOverMain);
    EXPECT_EQ(app->GetRootWindowCount(), 1);
    EXPECT_FALSE(main->IsInputDisabled());
}
class LClickCounter : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++count;
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
    int count = 0;
};

TEST_F(MainWindowOnDisplayTest, AClickOnExitReachesItsSubscriberAndAltF4ClosesTheWindow)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    Settle();
    const NV::ControlRCPtr exit = MainProbe()->FindChildByName(L"buttonExit");
    ASSERT_TRUE(exit);
    const auto counter = NV::MakeRC<LClickCounter>();
    ASSERT_GE(exit->RegisterForNotification(counter, L"NID_LEFT_CLICK"), 0);

    const NV::RectT<double> rect = exit->GetRect();
    NV::PointT<std::int32_t> screen;
    main->ClientToScreen(screen, {static_cast<std::int32_t>(rect.x + rect.width / 2),
                                  static_cast<std::int32_t>(rect.y + rect.height / 2)});
    ASSERT_EQ(XdoTool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " click 1"),
              0);
    Settle();
    EXPECT_EQ(counter->count, 1);
    exit->UnregisterForNotification(counter, L"NID_LEFT_CLICK");

    // The application lets the exit through: the main window closes and saves its placement.
    app->canExit = true;
    ASSERT_EQ(XdoTool("key alt+F4"), 0);
    Settle();
    EXPECT_EQ(app->exitRequests, 1);
    EXPECT_EQ(app->GetRootWindowCount(), 0);
    EXPECT_EQ(SavedPlacement().size(), 44u);
}

// No window manager runs here, and nothing is clicked: the window has the keyboard as soon as it
// shows, a button of it holds the focus, Tab moves the focus on and Alt+F4 asks for the exit.
TEST_F(MainWindowOnDisplayTest, ShownItTakesTheKeysAtOnceWithoutAClick)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    Settle();
    const NV::RCPtr<NV::LRootWindow> root = app->GetMainRootWindow();
    const NV::ControlRCPtr first = root->GetFocusControl();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), NV::LControl::String(L"buttonExit"));

    // The stand-in main control shows EXIT alone; with a second button Tab has somewhere to go.
    const NV::ControlRCPtr update = MainProbe()->FindChildByName(L"buttonUpdateFirmware");
    ASSERT_TRUE(update);
    update->SetVisible(true);
    ASSERT_EQ(XdoTool("key Tab"), 0);
    Settle();
    EXPECT_EQ(root->GetFocusControl(), update);

    ASSERT_EQ(XdoTool("key alt+F4"), 0);
    Settle();
    EXPECT_EQ(app->exitRequests, 1);
    EXPECT_EQ(app->GetRootWindowCount(), 1) << "the application refused the exit";
}
} // namespace

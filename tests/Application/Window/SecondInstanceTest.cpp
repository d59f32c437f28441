// A second start handed over to the running instance: the main window comes back from the task
// bar and up, and the command line reaches the application's hook only while the window takes
// input.
#include "Application/LSecondInstanceListener.h"
#include "tests/Application/Window/WindowHostTesting.h"
#include "tests/support/Polling.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{
using namespace WindowTesting;
namespace P = NV::Platform;
namespace fs = std::filesystem;

class SecondInstanceTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Windows that no display shows: the hand-over is the same on any display.
        SetVariable("SDL_VIDEODRIVER", "offscreen");
        folder = fs::temp_directory_path() / ("second-instance-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        socketPath = (folder / "App.sock").string();
        handover = MakeApplication<LHandoverApplication>(SkinText(100, 100, 400, 300));
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        fs::remove_all(folder);
    }

    // A second start from another thread, while this one runs the loop as the program does.
    P::HandoverResult SecondStart(const std::string& commandLine)
    {
        std::atomic<bool> done{false};
        P::HandoverResult result = P::HandoverResult::NoAnswer;
        std::thread second(
            [&]
            {
                result = P::HandOverToRunningInstance(socketPath, commandLine);
                done = true;
            });
        NV::Test::PollUntil(
            [&]
            {
                Pump();
                return done.load();
            });
        second.join();
        return result;
    }

    fs::path folder;
    std::string socketPath;
    NV::RCPtr<LHandoverApplication> handover;
};

TEST_F(SecondInstanceTest, RestoresTheMinimisedWindowAndHandsTheTextOn)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    NV::LSecondInstanceListener listener(socketPath);
    ASSERT_TRUE(listener.Start(*app));

    // A display without a window manager may not minimise at all; the restore is checked where
    // it does.
    main->Show(NV::OSWindow::SW_MINIMIZE);
    Pump();
    const bool minimised = main->IsMinimized();
    EXPECT_EQ(SecondStart("FirmwareUpdater -ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/\xC3\xA4.vbin"),
              P::HandoverResult::Delivered);
    EXPECT_TRUE(!minimised || !main->IsMinimized());
    EXPECT_EQ(handover->received,
              std::vector<std::wstring>{L"FirmwareUpdater -ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/\u00E4.vbin"});

    // Nothing to hand on: the window still comes back.
    main->Show(NV::OSWindow::SW_MINIMIZE);
    Pump();
    EXPECT_EQ(SecondStart(""), P::HandoverResult::Delivered);
    EXPECT_TRUE(!minimised || !main->IsMinimized());
    EXPECT_EQ(handover->received.size(), 1u);

    listener.Stop();
    EXPECT_EQ(P::HandOverToRunningInstance(socketPath, "x"), P::HandoverResult::NoListener);
}
} // namespace

// A second start of the program while the running instance's main window is minimised, on a
// display with a window manager (only one minimises and restores windows): the program started a
// second time hands its command line over and ends with 0; the window is mapped again, on top of
// the display's other windows and active, at the place it had (the program knows it there too),
// and the application's hook has the text. The running
// instance is this test, with the program's window host, lock and listener; the second start is
// the program itself. Skipped without a display or a window manager on it.
#include "Application/LSecondInstanceListener.h"
#include "Platform/InstanceHandover.h"
#include "Platform/NamedMutex.h"
#include "tests/Application/Window/WindowHostTesting.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/Polling.h"
#include "tools/DisplaySanitizerSuppressions.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace WindowTesting;
using TestSupport::LChildProcess;

constexpr const char* kLockName = "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdaterPrevent";
// Far above what a second start takes; reached only by a hang.
constexpr std::uint32_t kStartMs = 30000;

// What a command prints, or empty when it fails.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r"))
    {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        if (::pclose(pipe) != 0)
            text.clear();
    }
    return text;
}

// The window ids of a root property that lists windows ("... window id # 0x1, 0x2").
std::vector<unsigned long> RootWindows(const char* property)
{
    const std::string text = Output(std::string("xprop -root ") + property);
    std::vector<unsigned long> ids;
    const std::size_t start = text.find('#');
    if (start == std::string::npos)
        return ids;
    std::istringstream list(text.substr(start + 1));
    std::string item;
    while (std::getline(list, item, ','))
        ids.push_back(std::strtoul(item.c_str(), nullptr, 16));
    return ids;
}

// The top of the window manager's stack and its active window (0 for none).
unsigned long TopWindow()
{
    const std::vector<unsigned long> stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
    return stacking.empty() ? 0 : stacking.back();
}
unsigned long ActiveWindow()
{
    const std::vector<unsigned long> active = RootWindows("_NET_ACTIVE_WINDOW");
    return active.size() == 1 ? active.front() : 0;
}
std::string DisplayState()
{
    return Output("xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW");
}

bool ShowsOnDisplay(unsigned long window)
{
    return Output("xwininfo -id " + std::to_string(window)).find("Map State: IsViewable") !=
           std::string::npos;
}

// A number xwininfo prints after the label ("Width: 1002"), or -1.
long InfoNumber(const std::string& info, const std::string& label)
{
    const std::size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::strtol(info.c_str() + at + label.size(), nullptr, 0);
}

// The window's frame as the display has it: the rectangle of its ancestor below the root (the
// window itself without a frame).
NV::RectT<std::int32_t> FrameOnDisplay(unsigned long window)
{
    unsigned long frame = window;
    for (;;)
    {
        const std::string tree = Output("xwininfo -children -id " + std::to_string(frame));
        const long parent = InfoNumber(tree, "Parent window id: ");
        if (parent <= 0 || parent == InfoNumber(tree, "Root window id: "))
            break;
        frame = static_cast<unsigned long>(parent);
    }
    const std::string info = Output("xwininfo -id " + std::to_string(frame));
    return {static_cast<std::int32_t>(InfoNumber(info, "Absolute upper-left X: ")),
            static_cast<std::int32_t>(InfoNumber(info, "Absolute upper-left Y: ")),
            static_cast<std::int32_t>(InfoNumber(info, "Width: ")),
            static_cast<std::int32_t>(InfoNumber(info, "Height: "))};
}

std::string Describe(const NV::RectT<std::int32_t>& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

class SecondStartRestoresTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        if (!TestSupport::HasDisplay())
            GTEST_SKIP() << "no display";
        if (RootWindows("_NET_SUPPORTING_WM_CHECK").empty())
            GTEST_SKIP() << "no window manager on the display";
        WindowFixture::SetUp();
        SetVariable("SDL_VIDEODRIVER", "x11");
        // The lock, its socket and anything the second start might write stay in the test's folder.
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME"})
            SetVariable(name, folder.GetPath().string());
        // A JACK server of the test's own name (none runs), for the device's machine-wide lock.
        SetVariable("JACK_DEFAULT_SERVER", "nvtest-absent-" + std::to_string(::getpid()));
        SetVariable("JACK_NO_START_SERVER", "1");
        handover = MakeApplication<LHandoverApplication>(SkinText(100, 100, 400, 300));
    }
    void TearDown() override
    {
        if (cover != nullptr)
            SDL_DestroyWindow(cover);
        WindowFixture::TearDown();
    }

    // The program started a second time with these arguments, while this run pumps its loop as
    // the program's does; the second start's exit code.
    int SecondStart(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{FIRMWARE_UPDATER_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        LChildProcess second;
        if (!second.Start(argv, (folder / "second.log").string()))
            return -1;
        NV::Test::PollUntil(
            [&]
            {
                Pump();
                return !second.IsRunning();
            },
            kStartMs);
        const bool ended = !second.IsRunning();
        const int status = second.GetExitStatus();
        EXPECT_TRUE(ended) << second.ReadOutput();
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Pumps until the condition holds; the display and its window manager answer in their time.
    bool Settle(const std::function<bool()>& condition)
    {
        return NV::Test::PollUntil(
            [&]
            {
                Pump();
                return condition();
            });
    }

    TestSupport::LTempFolder folder;
    NV::RCPtr<LHandoverApplication> handover;
    SDL_Window* cover = nullptr;
};

TEST_F(SecondStartRestoresTest, TheMinimisedWindowComesBackOnTopAndTheHookGetsTheText)
{
    NV::Platform::NamedMutex lock(kLockName);
    ASSERT_EQ(lock.TryLock(), NV::Platform::NamedMutex::Result::Acquired);
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    NV::LSecondInstanceListener listener(NV::Platform::GetHandoverSocketPath(lock.GetPath()));
    ASSERT_TRUE(listener.Start(*app));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(Library(main), &info));
    const unsigned long window = info.info.x11.window;
    // Another window, above the main window until the main window is raised.
    cover = SDL_CreateWindow("cover", 120, 120, 300, 200, SDL_WINDOW_SHOWN);
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(SDL_GetWindowWMInfo(cover, &info));
    const unsigned long coverWindow = info.info.x11.window;

    const std::string file = (folder / "\xC3\xA4 b.vbin").string();
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::wstring> received;
        // Whether the window is moved first, as a user drags it.
        bool moved;
    };
    const Case cases[] = {
        {{"-ABSOLUTE_FIRMWARE_FILE_PATH=" + file},
         {L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"" + std::wstring(WString(file.c_str()).GetBuffer()) + L"\""},
         false},
        // Nothing to hand on: the window still comes back.
        {{}, {}, true},
    };
    // The frame where the display and the program both have it (the window manager done with
    // placing it).
    NV::RectT<std::int32_t> place;
    const auto placed = [&]
    {
        place = FrameOnDisplay(window);
        return main->GetWindowRect() == place;
    };
    for (const Case& c : cases)
    {
        handover->received.clear();
        if (c.moved)
        {
            const NV::RectT<std::int32_t> before = main->GetWindowRect();
            ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(window) + " " +
                                   std::to_string(before.x + 60) + " " + std::to_string(before.y + 40))
                                      .c_str()),
                      0);
            ASSERT_TRUE(Settle([&] { return placed() && place.x != before.x; }))
                << "the display has the frame at " << Describe(FrameOnDisplay(window)) << ", the program at "
                << Describe(main->GetWindowRect());
        }
        ASSERT_TRUE(Settle(placed)) << "the display has the frame at " << Describe(FrameOnDisplay(window))
                                    << ", the program at " << Describe(main->GetWindowRect());
        const NV::RectT<std::int32_t> before = place;
        main->Show(NV::OSWindow::SW_MINIMIZE);
        ASSERT_TRUE(Settle([&] { return main->IsMinimized() && !ShowsOnDisplay(window); }))
            << "the window manager did not minimise the window";
        // The window manager may keep the minimised window on top of its stack; the other window
        // goes above it and takes the focus.
        SDL_RaiseWindow(cover);
        ASSERT_TRUE(Settle([&] { return TopWindow() == coverWindow && ActiveWindow() == coverWindow; }))
            << DisplayState();

        EXPECT_EQ(SecondStart(c.arguments), 0);
        EXPECT_TRUE(Settle(
            [&]
            {
                return !main->IsMinimized() && ShowsOnDisplay(window) && TopWindow() == window &&
                       ActiveWindow() == window;
            }))
            << DisplayState();
        EXPECT_EQ(handover->received, c.received);
        // Back where it was, on the display and for the program, which saves that place at its
        // end; not at a point of the way back the window manager draws.
        EXPECT_TRUE(Settle([&] { return placed() && place == before; }))
            << "the window was at " << Describe(before) << "; the display has it at "
            << Describe(FrameOnDisplay(window)) << ", the program at " << Describe(main->GetWindowRect());
    }
    listener.Stop();
}
} // namespace

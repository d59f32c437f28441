// The program's main window as its users meet it, on the X display of DISPLAY (scripts/bench
// runs it on a virtual one), against the emulated KRT25 over a private JACK server:
//
//   1. Start to first frame: from starting the program to the first picture of its main window
//      on the display (a pixel of the page, black until the window's first frame is presented),
//      with the emulator answering and with no device at all. The probing is the span from the
//      program's first JACK client (its semaphore appearing in /dev/shm) to the last message the
//      device receives before the frame (or, without a device, to the client's appearing); the
//      rest is the whole less the probing. Goal: the rest under 150 ms. Beside it, the program's
//      main thread at the frame: its time on a CPU (user, system, page faults) and waiting for
//      one, which on a busy machine tell the program's own work from its share of the cores.
//   2. Idle cost: the program's CPU time (every thread) over 10 s with the window open and
//      nothing happening. Goal: under 1 % of one core.
//   3. Memory: the resident size after start-up. Goal: under 40 MB.
//   4. Updates: ten updates in one run of the program, each clicked as a user does (UPDATE
//      FIRMWARE, and TRY AGAIN before the next, since the emulated device comes back at its old
//      version after each, its restart included). The resident size at the end of each update
//      (goal: under 40 MB, and no growth from the second update to the last: the first one
//      loads what only an update needs), and the user-interface thread's CPU time per second of
//      transfer (from the device's first bootloader command to its restart).
//
// Options: --runs <n> (default 3) starts; --idle-s <n> (default 10); --updates <n> (default 10);
// --program <path> measures another build of the program (with its image beside it), so that two
// builds can be measured in turn under the same load.
// Exit status 1 when the program, the emulator or the display cannot be used, or an update
// cannot be driven to its end.
#include "Platform/Clock.h"
#include "bench/support/BenchSystem.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/LJackServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using NV::Platform::MonotonicUs;
namespace fs = std::filesystem;

constexpr const char* kTitle = "Tervo Instruments";
constexpr std::uint64_t kFrameLimitUs = 30'000'000;
constexpr std::uint32_t kEmulatorStartMs = 10000;
// What the emulated device logs of an update: the program's request to enter the bootloader, the
// bootloader's commands (the transfer), its information query, and its restart.
constexpr const char* kUpdateModeRequest = "rx F0 00 00 17 72";
constexpr const char* kBootloaderCommand = "rx F0 00 00 17 73";
constexpr const char* kInfoQuery = "rx F0 00 00 17 70";
constexpr const char* kPortsAway = "ports away";
constexpr const char* kPortsBack = "ports back";

// The system's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The program's top-level window, once it is on the screen.
Window FindMainWindow(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name)
        {
            XWindowAttributes attributes{};
            if (std::strcmp(name, kTitle) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// Whether the window shows its page: a point below the panel, left of the buttons, is light
// once the first frame is presented and black before.
bool ShowsItsPage(Display* display, Window window)
{
    XImage* image = XGetImage(display, window, 60, 505, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel >> 16 & 0xFF) > 0x80 && (pixel >> 8 & 0xFF) > 0x80 && (pixel & 0xFF) > 0x80;
}

// CPU time of every thread of the process, in nanoseconds.
std::uint64_t CpuNs(pid_t pid)
{
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream stat(task.path() / "schedstat");
        std::uint64_t running = 0;
        if (stat >> running)
            total += running;
    }
    return total;
}

// A resident size of the process's status in KiB (VmRSS, RssAnon and so on).
std::uint64_t ResidentKiB(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
            return std::strtoull(line.c_str() + field.size(), nullptr, 10);
    }
    return 0;
}

// The resident part of JACK's shared segments that the process maps ("/dev/shm/jack-..."), in
// KiB: mapped by the server and by each of its clients, so not the program's own. Other shared
// memory (the display's shared picture of the window) is the program's.
std::uint64_t JackSegmentKiB(pid_t pid)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool jack = false;
    std::uint64_t total = 0;
    while (std::getline(smaps, line))
    {
        const std::size_t dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash)
        {
            jack = line.find(" /dev/shm/jack-") != std::string::npos;
            continue;
        }
        if (jack && line.rfind("Rss:", 0) == 0)
            total += std::strtoull(line.c_str() + 4, nullptr, 10);
    }
    return total;
}

std::size_t CountLines(const fs::path& file, const char* prefix)
{
    std::ifstream in(file);
    std::string line;
    std::size_t count = 0;
    while (std::getline(in, line))
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Polls the condition every step until it holds (true) or the limit has passed (false).
template <class Condition>
bool WaitUntil(Condition condition, std::uint32_t limitMs,
               std::chrono::microseconds step = std::chrono::microseconds(2000))
{
    const std::uint64_t end = MonotonicUs() + std::uint64_t{limitMs} * 1000;
    for (;;)
    {
        if (condition())
            return true;
        if (MonotonicUs() > end)
            return false;
        std::this_thread::sleep_for(step);
    }
}

// CPU time of one thread of the process, in nanoseconds (the main thread's id is the process's).
std::uint64_t ThreadCpuNs(pid_t pid, pid_t tid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
    std::uint64_t running = 0;
    stat >> running;
    return running;
}

// The main window's wide button (UPDATE FIRMWARE or TRY AGAIN) and EXIT: a button's face is
// teal where the panel under it is grey.
bool IsButtonAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int red = static_cast<int>(pixel >> 16 & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    return blue - red > 60;
}

bool OffersBothButtons(Display* display, Window window)
{
    return IsButtonAt(display, window, 445, 530) && IsButtonAt(display, window, 75, 530);
}

// A click as a user's, through the display's test extension, on the wide button.
void ClickWideButton(Display* display, Window window)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 585, 545, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Away again, so the button's hover look does not stay.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 400, 15, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

// Whether a file name in /dev/shm is one of the process's JACK clients: each client's semaphore
// is named after the program's MIDI driver and its process id ("...NVMidiDriver-<pid>", or with
// a suffix after another "-").
bool IsJackClientOf(const std::string& name, pid_t pid)
{
    const std::string mark = "NVMidiDriver-" + std::to_string(pid);
    const std::size_t at = name.find(mark);
    return at != std::string::npos && (at + mark.size() == name.size() || name[at + mark.size()] == '-');
}

// What the kernel says of one thread of the process: time on a CPU and time waiting for one
// (schedstat, in ns), and from its stat the user and system time (in clock ticks) and the minor
// page faults.
struct ThreadTimes
{
    std::uint64_t runNs = 0;
    std::uint64_t queuedNs = 0;
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    std::uint64_t minorFaults = 0;
};

ThreadTimes ReadThreadTimes(pid_t pid)
{
    ThreadTimes times;
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    std::ifstream schedstat(task + "/schedstat");
    schedstat >> times.runNs >> times.queuedNs;
    std::ifstream stat(task + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which is in parentheses and may hold spaces: the
    // state is field 3, minflt 10, utime 14, stime 15.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos)
    {
        std::istringstream fields(line.substr(close + 2));
        std::vector<std::string> values;
        std::string value;
        while (fields >> value)
            values.push_back(value);
        if (values.size() > 12)
        {
            times.minorFaults = std::strtoull(values[7].c_str(), nullptr, 10);
            times.userTicks = std::strtoull(values[11].c_str(), nullptr, 10);
            times.systemTicks = std::strtoull(values[12].c_str(), nullptr, 10);
        }
    }
    return times;
}

struct Start
{
    double frameMs = 0;              // start to the first frame
    std::optional<double> midiMs;    // the program's first JACK client
    std::optional<double> firstRxMs; // the device's first message
    std::optional<double> lastRxMs;  // its last before the frame
    ThreadTimes main;                // the program's main thread at the frame
    double Probing() const
    {
        if (!midiMs)
            return 0.0;
        return lastRxMs ? *lastRxMs - *midiMs : 0.0;
    }
    double Rest() const { return frameMs - Probing(); }
};

class Bench
{
public:
    Bench(Display* display, std::string updater, std::string emulator)
        : mDisplay(display), mUpdater(std::move(updater)), mEmulator(std::move(emulator))
    {
    }

    // One start of the program; with the emulator it answers, else no device is there. The
    // program is left running in `program` for the caller's further figures.
    std::optional<Start> StartOnce(bool withDevice, TestSupport::LChildProcess& program,
                                   TestSupport::LChildProcess& emulator)
    {
        const fs::path emulatorLog = mWork / "emulator.log";
        fs::remove(emulatorLog);
        if (withDevice)
        {
            // Back at its old version after each update, so the window always offers one.
            if (!emulator.Start({mEmulator, "--version", "1.2.0.0", "--updated-version", "1.2.0.0",
                                 "--restart-ms", "1000"},
                                emulatorLog.string()) ||
                !emulator.WaitForOutput("ready", kEmulatorStartMs))
            {
                std::printf("  the emulator did not start: %s\n", emulator.ReadOutput().c_str());
                return std::nullopt;
            }
        }
        // A home of the run's own: no placement or settings of an earlier run.
        fs::remove_all(mWork / "home");
        fs::create_directories(mWork / "home");
        setenv("HOME", (mWork / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mWork / "home" / ".config").c_str(), 1);

        // The bench shares the cores, the display server and the scheduler's share of this session
        // with the program it measures, so it watches without polling what it can be told: the
        // kernel reports the JACK client's semaphore and the emulator's log lines (inotify), the
        // display the window's mapping; only the first frame's pixel is looked at, each
        // millisecond once the window is there.
        BenchSystem::FileEvents watch;
        if (!watch.IsOpen())
            return std::nullopt;
        watch.WatchCreations("/dev/shm");
        if (withDevice)
            watch.WatchChanges(emulatorLog.string());
        const Window root = DefaultRootWindow(mDisplay);
        XSelectInput(mDisplay, root, SubstructureNotifyMask);
        XSync(mDisplay, True);

        Start start;
        std::size_t seen = withDevice ? CountLines(emulatorLog, "rx ") : 0;
        Window window = 0;
        std::optional<Start> result;
        const std::uint64_t t0 = MonotonicUs();
        if (!program.Start({mUpdater}, (mWork / "updater.log").string()))
            return std::nullopt;
        const pid_t pid = program.GetPid();
        for (;;)
        {
            const bool ready = watch.Wait(ConnectionNumber(mDisplay), window ? 1 : 50);
            const double now = static_cast<double>(MonotonicUs() - t0) / 1000.0;
            const BenchSystem::FileEvents::Reports reports = watch.Take();
            const bool logChanged = reports.changed;
            for (const std::string& created : reports.created)
            {
                if (!start.midiMs && IsJackClientOf(created, pid))
                    start.midiMs = now;
            }
            if (logChanged)
            {
                const std::size_t rx = CountLines(emulatorLog, "rx ");
                if (rx > seen)
                {
                    if (!start.firstRxMs)
                        start.firstRxMs = now;
                    start.lastRxMs = now;
                    seen = rx;
                }
            }
            bool mapped = false;
            while (XPending(mDisplay) > 0)
            {
                XEvent event;
                XNextEvent(mDisplay, &event);
                mapped = mapped || event.type == MapNotify;
            }
            // Without a map seen, a look now and then in case the title came after the mapping.
            if (!window && (mapped || !ready))
                window = FindMainWindow(mDisplay);
            if (window && ShowsItsPage(mDisplay, window))
            {
                start.frameMs = now;
                start.main = ReadThreadTimes(pid);
                result = start;
                break;
            }
            if (!program.IsRunning() || MonotonicUs() - t0 > kFrameLimitUs)
            {
                std::printf("  no main window; the program said: %s\n", program.ReadOutput().c_str());
                break;
            }
        }
        XSelectInput(mDisplay, root, NoEventMask);
        XSync(mDisplay, True);
        return result;
    }

    bool Run(int runs, int idleSeconds, int updates)
    {
        mWork = fs::temp_directory_path() / ("WindowRunBench-" + std::to_string(BenchSystem::ProcessId()));
        fs::create_directories(mWork / "runtime");
        fs::permissions(mWork / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (mWork / "runtime").c_str(), 1);
        if (!TestSupport::LJackServer::IsInstalled())
        {
            std::printf("  no JACK server installed\n");
            return false;
        }
        bool ok = true;
        for (const bool withDevice : {true, false})
        {
            std::vector<Start> starts;
            for (int run = 0; run < runs && ok; ++run)
            {
                // A server of each run's own: a client killed at the end of a run can leave the
                // server unable to take a new client of the same name for a while.
                TestSupport::LJackServer server;
                if (!server.Start())
                {
                    std::printf("  the JACK server did not start: %s\n", server.ReadOutput().c_str());
                    ok = false;
                    break;
                }
                TestSupport::LChildProcess emulator;
                TestSupport::LChildProcess program;
                const std::optional<Start> start = StartOnce(withDevice, program, emulator);
                ok = start.has_value();
                if (ok)
                    starts.push_back(*start);
                if (ok && std::getenv("WINDOW_RUN_BENCH_DEBUG"))
                    std::printf("    run %d: JACK client at %.0f ms, device's first message %.0f, last %.0f, "
                                "frame %.0f; main thread on a CPU %.0f ms, waiting for one %.0f ms\n",
                                run, start->midiMs.value_or(-1), start->firstRxMs.value_or(-1),
                                start->lastRxMs.value_or(-1), start->frameMs, start->main.runNs / 1e6,
                                start->main.queuedNs / 1e6);
                if (ok && withDevice && run == 0)
                    ok = Idle(program, idleSeconds);
                if (ok && withDevice && run == 0 && updates > 0)
                    ok = Updates(program, updates);
                program.Stop();
                emulator.Stop();
            }
            if (!ok)
                break;
            std::vector<double> whole;
            std::vector<double> probing;
            std::vector<double> rest;
            std::vector<double> midi;
            std::vector<double> onCpu;
            std::vector<double> queued;
            std::vector<double> user;
            std::vector<double> system;
            std::vector<double> faults;
            std::vector<double> asleep;
            const double tickMs = 1000.0 / BenchSystem::ClockTicksPerSecond();
            for (const Start& start : starts)
            {
                onCpu.push_back(static_cast<double>(start.main.runNs) / 1e6);
                queued.push_back(static_cast<double>(start.main.queuedNs) / 1e6);
                user.push_back(static_cast<double>(start.main.userTicks) * tickMs);
                system.push_back(static_cast<double>(start.main.systemTicks) * tickMs);
                faults.push_back(static_cast<double>(start.main.minorFaults));
                asleep.push_back(start.frameMs - start.Probing() - onCpu.back() - queued.back());
                midi.push_back(start.midiMs.value_or(0.0));
                whole.push_back(start.frameMs);
                probing.push_back(start.Probing());
                rest.push_back(start.Rest());
            }
            // The start-up's threads wait for cores on a busy machine: the figure goes with the load.
            const std::string load = LoadAverage();
            if (withDevice)
                std::printf(
                    "  start to first frame, emulated KRT25 over JACK (median of %zu; load average %s): "
                    "%.0f ms; the JACK client at %.0f ms, probing from it to the device's last message "
                    "%.0f ms; the rest %.0f ms (goal under 150 ms: %s)\n",
                    starts.size(), load.c_str(), Median(whole), Median(midi), Median(probing), Median(rest),
                    Verdict(Median(rest) < 150.0));
            else
                std::printf(
                    "  start to first frame, no device (median of %zu; load average %s): %.0f ms, the JACK "
                    "client at %.0f ms (the search's end is not seen from outside; goal for the rest under "
                    "150 ms: %s)\n",
                    starts.size(), load.c_str(), Median(whole), Median(midi), Verdict(Median(whole) < 150.0));
            // Where the start's time goes on the program's critical path: the main thread runs
            // the whole start-up but the probing's waits, so its time on a CPU and its time
            // waiting for one (a busy machine's share) tell work from starvation; the rest of the
            // whole is spent asleep (the probing's waits, and waits on the program's other
            // threads and on the display).
            std::printf(
                "    of it the program's main thread (medians, from its start): on a CPU %.0f ms (user %.0f, "
                "system %.0f, %.0f page faults), waiting for a CPU %.0f ms, asleep %.0f ms besides the "
                "probing%s\n",
                Median(onCpu), Median(user), Median(system), Median(faults), Median(queued), Median(asleep),
                withDevice ? "" : " (the search's waits included)");
        }
        fs::remove_all(mWork);
        return ok;
    }

private:
    // Ten updates (or as many as asked) in the running program, each to its end: the window
    // offering TRY AGAIN once the device is back at its old version.
    bool Updates(TestSupport::LChildProcess& program, int count)
    {
        const pid_t pid = program.GetPid();
        const fs::path log = mWork / "emulator.log";
        const Window window = FindMainWindow(mDisplay);
        const auto lines = [&](const char* prefix)
        {
            return CountLines(log, prefix);
        };
        // Both buttons shown, and the device left alone for a moment: the window waits for a click.
        const auto settled = [&]
        {
            std::size_t before = lines("");
            for (int held = 0; held < 3; ++held)
            {
                if (!OffersBothButtons(mDisplay, window))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const std::size_t now = lines("");
                if (now != before)
                    return false;
                before = now;
            }
            return true;
        };
        const auto fail = [&](const char* what)
        {
            std::printf("  update: %s; the program said: %s\n", what, program.ReadOutput().c_str());
            return false;
        };
        std::vector<std::uint64_t> residentKiB;
        std::vector<std::uint64_t> anonymousKiB;
        std::vector<double> transferMs;
        std::vector<double> uiCpuMsPerS;
        for (int update = 0; update < count; ++update)
        {
            if (!WaitUntil(settled, 30000, std::chrono::milliseconds(20)))
                return fail("the window did not come to offer a click");
            if (update > 0)
            {
                // TRY AGAIN: the program asks after the device again, then offers the update.
                const std::size_t queries = lines(kInfoQuery);
                ClickWideButton(mDisplay, window);
                if (!WaitUntil([&] { return lines(kInfoQuery) > queries; }, 10000))
                    return fail("TRY AGAIN did not ask after the device");
                if (!WaitUntil(settled, 30000, std::chrono::milliseconds(20)))
                    return fail("the window did not offer the update again");
            }
            const std::size_t requests = lines(kUpdateModeRequest);
            const std::size_t commands = lines(kBootloaderCommand);
            ClickWideButton(mDisplay, window);
            if (!WaitUntil([&] { return lines(kUpdateModeRequest) > requests; }, 10000))
                return fail("UPDATE FIRMWARE did not ask the device into its bootloader");
            // The device restarts into its bootloader first; the restart that counts is the one
            // after the transfer.
            if (!WaitUntil([&] { return lines(kBootloaderCommand) > commands; }, 30000))
                return fail("the transfer did not start");
            const std::uint64_t t0 = MonotonicUs();
            const std::uint64_t cpu0 = ThreadCpuNs(pid, pid);
            const std::size_t away = lines(kPortsAway);
            const std::size_t back = lines(kPortsBack);
            if (!WaitUntil([&] { return lines(kPortsAway) > away; }, 60000))
                return fail("the device did not restart after the transfer");
            const std::uint64_t cpu1 = ThreadCpuNs(pid, pid);
            const std::uint64_t t1 = MonotonicUs();
            if (!WaitUntil([&] { return lines(kPortsBack) > back; }, 30000))
                return fail("the device did not come back");
            if (!WaitUntil(settled, 60000, std::chrono::milliseconds(20)))
                return fail("the window did not show the update's end");
            if (!program.IsRunning())
                return fail("the program ended");
            residentKiB.push_back(ResidentKiB(pid, "VmRSS:") - JackSegmentKiB(pid));
            anonymousKiB.push_back(ResidentKiB(pid, "RssAnon:"));
            transferMs.push_back(static_cast<double>(t1 - t0) / 1000.0);
            uiCpuMsPerS.push_back(static_cast<double>(cpu1 - cpu0) / 1e6 /
                                  (static_cast<double>(t1 - t0) / 1e6));
            if (std::getenv("WINDOW_RUN_BENCH_DEBUG"))
                std::printf(
                    "    update %d: transfer %.0f ms, user-interface thread %.1f ms of CPU per s; resident "
                    "%.1f MB without JACK's segment, of it %llu KiB anonymous\n",
                    update + 1, transferMs.back(), uiCpuMsPerS.back(), residentKiB.back() / 1024.0,
                    static_cast<unsigned long long>(anonymousKiB.back()));
        }
        const std::uint64_t largest = *std::max_element(residentKiB.begin(), residentKiB.end());
        std::printf(
            "  %d updates in one run (the device restarting after each): resident size at the end of an "
            "update without JACK's segment %.1f to %.1f MB (goal under 40 MB: %s)\n",
            count, *std::min_element(residentKiB.begin(), residentKiB.end()) / 1024.0, largest / 1024.0,
            Verdict(largest < 40 * 1024));
        if (count >= 3)
        {
            // The anonymous memory (the heap, the stacks) is where a leak grows; the mapped
            // files only grow as code is first used.
            const long long growth =
                static_cast<long long>(anonymousKiB.back()) - static_cast<long long>(anonymousKiB[1]);
            const long long growthAll =
                static_cast<long long>(residentKiB.back()) - static_cast<long long>(residentKiB[1]);
            std::printf(
                "  growth from the end of the second update to the end of the last: anonymous memory %+lld "
                "KiB, resident size %+lld KiB (goal no growth of the anonymous memory beyond %d KiB, "
                "a page per update: %s)\n",
                growth, growthAll, 4 * (count - 2), Verdict(growth <= 4 * (count - 2)));
        }
        std::printf(
            "  the user-interface thread during a transfer (median of %d, each transfer %.0f ms): %.1f ms "
            "of CPU per second of transfer = %.2f %% of one core\n",
            count, Median(transferMs), Median(uiCpuMsPerS), Median(uiCpuMsPerS) / 10.0);
        return true;
    }

    // The program's memory after start-up and its CPU time with nothing happening.
    bool Idle(TestSupport::LChildProcess& program, int seconds)
    {
        // The start-up's own work settles first.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const pid_t pid = program.GetPid();
        const std::uint64_t rss = ResidentKiB(pid, "VmRSS:");
        const std::uint64_t shared = JackSegmentKiB(pid);
        const std::uint64_t own = rss - shared;
        std::printf(
            "  resident size after start-up: %.1f MB, of it %.1f MB JACK's shared segment (mapped by the "
            "server and each of its clients); without it %.1f MB, of it %.1f MB anonymous and %.1f MB "
            "mapped files (goal under 40 MB: %s)\n",
            rss / 1024.0, shared / 1024.0, own / 1024.0, ResidentKiB(pid, "RssAnon:") / 1024.0,
            ResidentKiB(pid, "RssFile:") / 1024.0, Verdict(own < 40 * 1024));
        const std::uint64_t cpu0 = CpuNs(pid);
        const std::uint64_t t0 = MonotonicUs();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const std::uint64_t cpu1 = CpuNs(pid);
        const std::uint64_t t1 = MonotonicUs();
        if (!program.IsRunning())
        {
            std::printf("  the program ended while idle: %s\n", program.ReadOutput().c_str());
            return false;
        }
        const double share = 100.0 * static_cast<double>(cpu1 - cpu0) / 1000.0 / static_cast<double>(t1 - t0);
        std::printf(
            "  idle for %d s with the window open: CPU %.0f ms = %.2f %% of one core (goal under 1 %%: "
            "%s)\n",
            seconds, static_cast<double>(cpu1 - cpu0) / 1e6, share, Verdict(share < 1.0));
        return true;
    }

    Display* mDisplay;
    std::string mUpdater;
    std::string mEmulator;
    fs::path mWork;
};
} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    int idleSeconds = 10;
    int updates = 10;
    std::string program = FIRMWARE_UPDATER_PATH;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--idle-s") == 0 && i + 1 < argc)
            idleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--updates") == 0 && i + 1 < argc)
            updates = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            program = argv[++i];
        else
        {
            std::fprintf(
                stderr,
                "usage: WindowRunBench [--runs <n>] [--idle-s <n>] [--updates <n>] [--program <path>]\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::printf("  no X display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    XSetErrorHandler(&IgnoreXErrors);
    Bench bench(display, program, KRT25_EMULATOR_PATH);
    const bool ok = bench.Run(runs, idleSeconds, updates);
    XCloseDisplay(display);
    return ok ? 0 : 1;
}

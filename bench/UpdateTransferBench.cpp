// The bootloader transfer of a 256 KiB image, timed against the pauses the protocol mandates.
//
//   UpdateTransferBench [--in-process] [--jack] [--from-bootloader] [--runs N] [--breakdown]
//                       [--emulator PATH] [--updater PATH] [--round-trips N]
//
// In process: the performer (made as the engine makes it, with the production waits) sends the
// image to the emulated KRT25 on the virtual driver, which replies at once; the figure is
// wall / floor, where the floor is the sum of the protocol's pauses.
//
// Over JACK: a private JACK server (dummy back end) and the emulator program as a client of its
// own, reached through the real RtMidi back end and the MIDI service. Each awaited exchange
// costs a round trip that the protocol does not count, so the figure is
// wall / (floor + exchanges x median round trip), the round trip measured with info queries
// through the service just before the transfer.
//
// --breakdown adds, for each in-process run, where the time beyond the pauses went: the gaps
// between the messages the device received, by kind.
//
// --from-bootloader times the whole unattended run ("-SILENT") of a device that waits in its
// bootloader, as a user starts it: the search (the normal firmware is asked first, and the
// bootloader answers), the bootloader's acknowledgement and the transfer. In process the
// command-line processor runs with the production waits against the emulated KRT25 on the
// virtual driver; over JACK the program itself runs against the emulator program. The figure is
// wall / (floor + (the transfer's exchanges + the run's three queries) x median round trip).
//
// Each run checks what the device holds afterwards; a run whose flash differs from the image
// fails the tool (exit 1) instead of printing a figure. Both modes run when neither is named.
//
// Sections: Figures / Transfer / In process / Over JACK / Whole run from the bootloader / main.
#include "UpdateBenchImage.h"

#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateEngine.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "FirmwareUpdater/Panel/Engine/LVellMidiFirmwareUpdatePerformer.h"
#include "Midi/LMidiCaptureNotificationData.h"
#include "Midi/LWinmmMidiComm.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/LNotificationClient.h"
#include "Notification/NotificationNames.h"
#include "Platform/Clock.h"
#include "Platform/Midi/LRtMidiDriver.h"
#include "Platform/Midi/LVirtualMidiDriver.h"
#include "Platform/Midi/MidiDriver.h"
#include "bench/support/BenchSystem.h"
#include "tests/support/EmulatorSummary.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/LEmulatedKrt25.h"
#include "tests/support/LJackServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using NV::Platform::MonotonicUs;
using WString = NV::StringT<wchar_t, char>;
namespace Midi = NV::Platform::Midi;

constexpr double kInProcessTarget = 1.05;
constexpr double kJackTarget = 1.15;
constexpr double kWholeRunTarget = 1.10;
// Exchanges of a run beyond the transfer's own: the info query on the normal ports (the
// bootloader answers it), the one on the update ports, and the bootloader's acknowledgement.
constexpr std::size_t kRunQueries = 3;
// Far above a whole run's length; reached only when the program hangs.
constexpr std::uint32_t kProgramLimitMs = 120000;
constexpr std::uint32_t kEmulatorStartMs = 10000;
constexpr std::uint32_t kReplyWaitMs = 2000;

// ---------------------------------------------------------------------------------------------
// Figures

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void PrintRatios(const char* what, const std::vector<double>& ratios, double target)
{
    if (ratios.empty())
        return;
    const double median = Median(ratios);
    std::printf("%s: ratio median %.3f (best %.3f, worst %.3f) over %zu runs; target at most %.2f: %s\n",
                what, median, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), ratios.size(), target,
                median <= target ? "met" : "NOT met");
}

// ---------------------------------------------------------------------------------------------
// Transfer

struct Image
{
    std::vector<TestSupport::RegionSpec> regions = UpdateBench::Regions();
    NV::Array<unsigned char> bytes;
    UpdateBench::ProtocolCost cost = UpdateBench::CostOf(regions);
    std::map<std::uint32_t, std::uint8_t> flash = TestSupport::FlashOf(regions);

    Image()
    {
        const std::vector<unsigned char> built = TestSupport::BuildImage(regions).bytes;
        for (unsigned char b : built)
            bytes.Append(b);
    }
};

// One transfer by a performer made as LUpdateEngine::CreatePerformer makes it (the engine's
// waits are the production ones). The wall time covers PerformUpdate as a whole.
bool Transfer(const Image& image, double& wallMs)
{
    const NV::RCPtr<LUpdateEngine> engine = NV::MakeRC<LUpdateEngine>();
    NV::RCPtr<LVellMidiFirmwareUpdatePerformer> performer;
    const TestSupport::Krt25Config identity;
    if (engine->CreatePerformer(performer, identity.identityWord1, identity.identityWord2) < 0 || !performer)
        return false;
    const std::uint64_t start = MonotonicUs();
    const NVRESULT r = performer->PerformUpdate(image.bytes, WString(L"KRT25"), WString(L"KRT25"));
    wallMs = static_cast<double>(MonotonicUs() - start) / 1000.0;
    // The progress notes wait on the application center, where the user interface would take
    // them; nothing here does.
    NV::GetNotificationDistributor()->ClearQueue();
    if (r != S_OK)
        std::printf("  the transfer failed: 0x%08X\n", static_cast<unsigned>(r));
    return r == S_OK;
}

// ---------------------------------------------------------------------------------------------
// In process

// Where the time of a run went, from the device's log of received messages: the gaps between
// consecutive messages, grouped by the command that opened each gap, less the pauses they hold
// (5 ms after an unacknowledged chunk, 5 ms before each select-region). What is left is waiting
// for replies, and work.
void PrintBreakdown(const std::vector<TestSupport::Krt25LogEntry>& log)
{
    namespace BP = BootloaderProtocol;
    // The bootloader command of each logged message; 0 for the info queries before the transfer.
    std::vector<unsigned> commands;
    for (const TestSupport::Krt25LogEntry& entry : log)
    {
        NV::Array<signed char> framed;
        for (std::uint8_t b : entry.message)
            framed.Append(static_cast<signed char>(b));
        NV::Array<unsigned char> payload;
        if (entry.message.size() > BP::kTypeOffset &&
            entry.message[BP::kTypeOffset] == BP::kBootloaderMessage)
            UnpackBootloaderSysEx(framed, payload);
        commands.push_back(payload.GetCount() > BP::kCommandOffset ? *payload.GetAt(BP::kCommandOffset) : 0u);
    }
    struct Group
    {
        const char* name;
        std::size_t count = 0;
        double totalMs = 0.0;
        double pausesMs = 0.0;
        double worstMs = 0.0;
    };
    Group groups[] = {{"unacknowledged chunk"}, {"acknowledged chunk"}, {"other command"}};
    for (std::size_t i = 0; i + 1 < log.size(); ++i)
    {
        if (commands[i] == 0)
            continue;
        Group& group = commands[i] == BP::kDataChunk               ? groups[0]
                       : commands[i] == BP::kDataChunkAcknowledged ? groups[1]
                                                                   : groups[2];
        const double gapMs = static_cast<double>(log[i + 1].timeUs - log[i].timeUs) / 1000.0;
        ++group.count;
        group.totalMs += gapMs;
        group.pausesMs += (commands[i] == BP::kDataChunk ? UpdateBench::kChunkPauseMs : 0.0) +
                          (commands[i + 1] == BP::kSelectRegion ? UpdateBench::kRegionPauseMs : 0.0);
        group.worstMs = std::max(group.worstMs, gapMs);
    }
    for (const Group& group : groups)
    {
        if (group.count == 0)
            continue;
        const double count = static_cast<double>(group.count);
        std::printf("    after each %s (%zu): gap %.3f ms, beyond its pause %.3f ms (worst gap %.3f); "
                    "%.1f ms in all\n",
                    group.name, group.count, group.totalMs / count, (group.totalMs - group.pausesMs) / count,
                    group.worstMs, group.totalMs - group.pausesMs);
    }
}

bool RunInProcess(const Image& image, int runs, bool breakdown, std::vector<double>& ratios)
{
    std::printf("in-process transfer to the emulated KRT25 (virtual driver): %zu bytes, %zu regions, "
                "%zu chunks (%zu acknowledged); floor %.1f ms\n",
                static_cast<std::size_t>(image.bytes.GetCount()), image.cost.regions, image.cost.chunks,
                image.cost.acknowledgedChunks, image.cost.floorMs);
    const auto driver = std::make_shared<Midi::LVirtualMidiDriver>();
    Midi::SetMidiDriver(driver);
    bool ok = true;
    for (int run = 1; run <= runs && ok; ++run)
    {
        TestSupport::Krt25Config config;
        config.startInBootloader = true;
        TestSupport::LEmulatedKrt25 device(*driver, config);
        double wallMs = 0.0;
        const bool sent = Transfer(image, wallMs);
        const bool equal = device.Device().GetFlash() == image.flash;
        const double ratio = wallMs / image.cost.floorMs;
        std::printf("  run %d: wall %.1f ms, floor %.1f ms, ratio %.3f; flash equals the image: %s\n", run,
                    wallMs, image.cost.floorMs, ratio, equal ? "yes" : "no");
        if (breakdown)
            PrintBreakdown(device.Device().GetLog());
        ok = sent && equal;
        if (ok)
            ratios.push_back(ratio);
    }
    Midi::SetMidiDriver(nullptr);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Over JACK

// Wakes the waiter when an info reply (message type 0x71) is captured.
class LInfoReplyWatcher : public NV::LNotificationClient
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        const auto* capture =
            dynamic_cast<const NV::LMidiCaptureNotificationData*>(notification->GetPayload().Get());
        if (!capture || capture->mData.GetCount() <= BootloaderProtocol::kTypeOffset ||
            static_cast<unsigned char>(*capture->mData.GetAt(BootloaderProtocol::kTypeOffset)) !=
                BootloaderProtocol::kInfoReply)
            return S_OK;
        std::lock_guard held(mLock);
        ++mReplies;
        mChanged.notify_all();
        return S_OK;
    }

    std::size_t GetReplies()
    {
        std::lock_guard held(mLock);
        return mReplies;
    }

    bool WaitBeyond(std::size_t replies, std::uint32_t timeoutMs)
    {
        std::unique_lock held(mLock);
        return mChanged.wait_for(held, std::chrono::milliseconds(timeoutMs),
                                 [&] { return mReplies > replies; });
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::size_t mReplies = 0;
};

// The emulator program's account of its flash: "flash digest: <cells> bytes, <crc>".
bool ReadFlashDigest(const std::string& output, std::size_t& cells, std::uint32_t& digest)
{
    const std::size_t at = output.find("flash digest: ");
    unsigned long count = 0;
    unsigned value = 0;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "flash digest: %lu bytes, %X", &count, &value) != 2)
        return false;
    cells = count;
    digest = value;
    return true;
}

// Info queries through the service, one at a time: the round trip of each, in milliseconds.
// A query sent the moment the previous reply arrives leaves just after a JACK period began and
// waits out nearly all of it, every time; the transfer's acknowledged chunks follow 5 ms pauses
// that drift against the 5.33 ms period and so leave at every point of it. Each query waits a
// different part of the period first, so the median is that of the transfer's exchanges.
std::vector<double> MeasureRoundTrips(NV::LMidiCommInterface& service,
                                      const NV::LMidiCommInterface::PortRCPtr& output,
                                      LInfoReplyWatcher& watcher, int count)
{
    constexpr int kPeriodUs = 256 * 1000000 / 48000;
    constexpr int kPhaseStepUs = 1777;
    const unsigned char kQuery[] = {0xF0, 0x00, 0x00, 0x17, BootloaderProtocol::kInfoQuery, 0xF7};
    NV::Array<signed char> query;
    for (unsigned char b : kQuery)
        query.Append(static_cast<signed char>(b));
    std::vector<double> trips;
    for (int i = 0; i < count; ++i)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + (i * kPhaseStepUs) % kPeriodUs));
        const std::size_t before = watcher.GetReplies();
        const std::uint64_t start = MonotonicUs();
        if (service.Send(output, query) < 0 || !watcher.WaitBeyond(before, kReplyWaitMs))
            return {};
        trips.push_back(static_cast<double>(MonotonicUs() - start) / 1000.0);
    }
    return trips;
}

// Opens the device's ports through the service and measures `count` round trips, repeating the
// first query until one is answered (the device's ports may appear a moment late, and a new
// connection may miss its first message); empty when the device never answers. The ports stay
// open in input and output.
std::vector<double> OpenPortsAndMeasure(NV::LMidiCommInterface& service, LInfoReplyWatcher& watcher,
                                        int count, NV::LMidiCommInterface::PortRCPtr& input,
                                        NV::LMidiCommInterface::PortRCPtr& output)
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        if (service.OpenInputPort(WString(L"KRT25"), input, false) < 0 ||
            service.OpenOutputPort(WString(L"KRT25"), output, false) < 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (!MeasureRoundTrips(service, output, watcher, 1).empty())
            return MeasureRoundTrips(service, output, watcher, count);
    }
    return {};
}

// The emulator program's count of messages that came closer than the mandated pause after an
// unacknowledged chunk ("pacing errors N" in its summary); -1 when it gave none.
long EmulatorPacingErrors(const std::string& emulatorOutput)
{
    const std::size_t at = emulatorOutput.find("pacing errors ");
    long count = -1;
    if (at == std::string::npos || std::sscanf(emulatorOutput.c_str() + at, "pacing errors %ld", &count) != 1)
        return -1;
    return count;
}

// Whether the emulator program's account of its flash says it holds exactly the image, every
// pause held where it saw the messages.
bool EmulatorFlashEquals(const std::string& emulatorOutput, const Image& image)
{
    if (const long pacing = EmulatorPacingErrors(emulatorOutput); pacing != 0)
    {
        std::printf("  the emulator counted %ld pacing error(s)\n", pacing);
        return false;
    }
    std::size_t cells = 0;
    std::uint32_t digest = 0;
    return ReadFlashDigest(emulatorOutput, cells, digest) && cells == image.flash.size() &&
           digest == TestSupport::FlashDigest(image.flash);
}

// One run against a fresh emulator process: round trips, the transfer, the emulator's digest.
bool RunJackOnce(const Image& image, const TestSupport::LJackServer& server, const std::string& emulatorPath,
                 int run, int roundTrips, double& ratio)
{
    const auto logPath = std::filesystem::temp_directory_path() / (server.GetName() + "-emulator.log");
    std::filesystem::remove(logPath);
    TestSupport::LChildProcess emulator;
    if (!emulator.Start({emulatorPath, "--bootloader", "--quiet", "--summary"}, logPath.string()) ||
        !emulator.WaitForOutput("ready", kEmulatorStartMs))
    {
        std::printf("  the emulator did not start: %s\n", emulator.ReadOutput().c_str());
        return false;
    }

    std::vector<double> trips;
    double wallMs = 0.0;
    bool sent = false;
    {
        const NV::RCPtr<NV::LMidiCommInterface> service = NV::LWinmmMidiComm::Create();
        const NV::RCPtr<LInfoReplyWatcher> watcher = NV::MakeRC<LInfoReplyWatcher>();
        // Unsubscribed, the watcher would hear no reply: no figures then.
        const bool subscribed = watcher->RegisterHandler(NV::NotificationDistributorRCPtr(service.Get()),
                                                         NV::NID_MIDI_DATA_CAPTURED) != nullptr;
        // The ports stay open through the transfer, which shares them.
        NV::LMidiCommInterface::PortRCPtr input;
        NV::LMidiCommInterface::PortRCPtr output;
        if (subscribed)
            trips = OpenPortsAndMeasure(*service, *watcher, roundTrips, input, output);
        watcher->UnregisterFromAll();
        if (!trips.empty())
            sent = Transfer(image, wallMs);
    }
    const bool equal = EmulatorFlashEquals(TestSupport::StopEmulatorForSummary(emulator), image);
    std::filesystem::remove(logPath);
    if (trips.empty())
    {
        std::printf("  run %d: the emulator did not answer the info query\n", run);
        return false;
    }
    const double roundTripMs = Median(trips);
    const double modelMs =
        image.cost.floorMs + static_cast<double>(image.cost.awaitedExchanges) * roundTripMs;
    ratio = wallMs / modelMs;
    std::printf("  run %d: round trip median %.2f ms (best %.2f, worst %.2f, %zu queries); wall %.1f ms, "
                "floor %.1f ms + %zu exchanges x %.2f ms = %.1f ms, ratio %.3f; flash equals the image: %s\n",
                run, roundTripMs, *std::min_element(trips.begin(), trips.end()),
                *std::max_element(trips.begin(), trips.end()), trips.size(), wallMs, image.cost.floorMs,
                image.cost.awaitedExchanges, roundTripMs, modelMs, ratio, equal ? "yes" : "no");
    return sent && equal;
}

// Starts the bench's private JACK server, saying in one line why when it cannot.
bool StartJackServer(TestSupport::LJackServer& server)
{
    if (!TestSupport::LJackServer::IsInstalled())
    {
        std::printf("  no JACK server installed (jackd, jack_wait)\n");
        return false;
    }
    if (!server.Start())
    {
        std::printf("  the JACK server did not start: %s\n", server.ReadOutput().c_str());
        return false;
    }
    return true;
}

bool RunOverJack(const Image& image, const std::string& emulatorPath, int runs, int roundTrips,
                 std::vector<double>& ratios)
{
    std::printf("transfer over JACK (dummy back end, 48 kHz, 256 frames) to the emulator program: %zu bytes, "
                "%zu awaited exchanges; floor %.1f ms\n",
                static_cast<std::size_t>(image.bytes.GetCount()), image.cost.awaitedExchanges,
                image.cost.floorMs);
    TestSupport::LJackServer server;
    if (!StartJackServer(server))
        return false;
    Midi::SetMidiDriver(std::make_shared<Midi::LRtMidiDriver>(Midi::LRtMidiDriver::Api::Jack));
    bool ok = true;
    for (int run = 1; run <= runs && ok; ++run)
    {
        double ratio = 0.0;
        ok = RunJackOnce(image, server, emulatorPath, run, roundTrips, ratio);
        if (ok)
            ratios.push_back(ratio);
    }
    Midi::SetMidiDriver(nullptr);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Whole run from the bootloader

// Opens the device's ports through a service and measures round trips, repeating the first
// query until one is answered (a new connection may miss its first message); empty when the
// device never answers. The ports are closed again before the run opens its own.
std::vector<double> ServiceRoundTrips(int count)
{
    const NV::RCPtr<NV::LMidiCommInterface> service = NV::LWinmmMidiComm::Create();
    const NV::RCPtr<LInfoReplyWatcher> watcher = NV::MakeRC<LInfoReplyWatcher>();
    // Unsubscribed, the watcher would hear no reply: no figures then.
    if (watcher->RegisterHandler(NV::NotificationDistributorRCPtr(service.Get()),
                                 NV::NID_MIDI_DATA_CAPTURED) == nullptr)
        return {};
    NV::LMidiCommInterface::PortRCPtr input;
    NV::LMidiCommInterface::PortRCPtr output;
    const std::vector<double> trips = OpenPortsAndMeasure(*service, *watcher, count, input, output);
    watcher->UnregisterFromAll();
    return trips;
}

struct WholeRun
{
    double wallMs = 0.0;
    std::vector<double> trips;
    bool succeeded = false;
    bool flashEqual = false;
};

void PrintWholeRun(const Image& image, int run, const WholeRun& figures, std::vector<double>& ratios)
{
    const double roundTripMs = Median(figures.trips);
    const std::size_t exchanges = image.cost.awaitedExchanges + kRunQueries;
    const double modelMs = image.cost.floorMs + static_cast<double>(exchanges) * roundTripMs;
    const double ratio = figures.wallMs / modelMs;
    std::printf(
        "  run %d: round trip median %.2f ms; wall %.1f ms, floor %.1f ms + %zu exchanges x %.2f ms = "
        "%.1f ms, ratio %.3f; %s, flash equals the image: %s\n",
        run, roundTripMs, figures.wallMs, image.cost.floorMs, exchanges, roundTripMs, modelMs, ratio,
        figures.succeeded ? "succeeded" : "FAILED", figures.flashEqual ? "yes" : "no");
    if (figures.succeeded && figures.flashEqual)
        ratios.push_back(ratio);
}

std::filesystem::path WriteBenchImage(const Image& image, const std::string& name)
{
    const auto path = std::filesystem::temp_directory_path() / (name + "-UpdateImage.vbin");
    std::vector<unsigned char> bytes;
    for (std::uint32_t i = 0; i < image.bytes.GetCount(); ++i)
        bytes.push_back(*image.bytes.GetAt(i));
    return TestSupport::WriteImageFile(path.string(), bytes) ? path : std::filesystem::path();
}

std::wstring SilentRunSwitches(const std::filesystem::path& imagePath)
{
    const std::string text = imagePath.string();
    return L"-SILENT -ABSOLUTE_FIRMWARE_FILE_PATH=\"" + std::wstring(text.begin(), text.end()) + L"\"";
}

// The command-line processor as the program makes it (production engine and waits).
bool RunWholeInProcess(const Image& image, int runs, int roundTrips, std::vector<double>& ratios)
{
    std::printf("whole -SILENT run from the bootloader, in process (processor, virtual driver): %zu bytes; "
                "floor %.1f ms\n",
                static_cast<std::size_t>(image.bytes.GetCount()), image.cost.floorMs);
    const std::filesystem::path imagePath =
        WriteBenchImage(image, "nv-whole-run-" + std::to_string(getpid()));
    if (imagePath.empty())
        return false;
    const auto driver = std::make_shared<Midi::LVirtualMidiDriver>();
    Midi::SetMidiDriver(driver);
    bool ok = true;
    for (int run = 1; run <= runs && ok; ++run)
    {
        TestSupport::Krt25Config config;
        config.startInBootloader = true;
        TestSupport::LEmulatedKrt25 device(*driver, config);
        WholeRun figures;
        figures.trips = ServiceRoundTrips(roundTrips);
        NV::GetNotificationDistributor()->ClearQueue();
        {
            const NV::RCPtr<LUpdateProcessor> processor = NV::MakeRC<LUpdateProcessor>();
            const std::uint64_t start = MonotonicUs();
            const NVRESULT r = processor->Initialize(WString(SilentRunSwitches(imagePath).c_str()));
            figures.wallMs = static_cast<double>(MonotonicUs() - start) / 1000.0;
            figures.succeeded =
                r == LUpdateProcessor::kEndWithoutWindow &&
                processor->GetEngine()->GetUpdateResult(false) == LUpdateEngineInterface::kSucceeded;
        }
        NV::GetNotificationDistributor()->ClearQueue();
        figures.flashEqual = device.Device().GetFlash() == image.flash;
        ok = !figures.trips.empty() && figures.succeeded && figures.flashEqual;
        PrintWholeRun(image, run, figures, ratios);
    }
    Midi::SetMidiDriver(nullptr);
    std::filesystem::remove(imagePath);
    return ok;
}

// The program itself, started as a user starts it, against the emulator program over JACK.
bool RunWholeOverJack(const Image& image, const std::string& emulatorPath, const std::string& updaterPath,
                      int runs, int roundTrips, std::vector<double>& ratios)
{
    std::printf(
        "whole -SILENT run from the bootloader, over JACK (the program against the emulator program): "
        "%zu bytes; floor %.1f ms\n",
        static_cast<std::size_t>(image.bytes.GetCount()), image.cost.floorMs);
    TestSupport::LJackServer server;
    if (!StartJackServer(server))
        return false;
    const std::filesystem::path imagePath = WriteBenchImage(image, server.GetName());
    if (imagePath.empty())
        return false;
    const std::string imageText = imagePath.string();
    // The program's single-instance lock in a folder of the bench's own: another run of the
    // program on this machine must not make these runs step aside.
    const auto runtime = std::filesystem::temp_directory_path() / (server.GetName() + "-runtime");
    std::filesystem::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    bool ok = true;
    for (int run = 1; run <= runs && ok; ++run)
    {
        const auto emulatorLog =
            std::filesystem::temp_directory_path() / (server.GetName() + "-emulator.log");
        const auto updaterLog = std::filesystem::temp_directory_path() / (server.GetName() + "-updater.log");
        std::filesystem::remove(emulatorLog);
        std::filesystem::remove(updaterLog);
        TestSupport::LChildProcess emulator;
        if (!emulator.Start({emulatorPath, "--bootloader", "--quiet", "--summary"}, emulatorLog.string()) ||
            !emulator.WaitForOutput("ready", kEmulatorStartMs))
        {
            std::printf("  the emulator did not start: %s\n", emulator.ReadOutput().c_str());
            return false;
        }
        WholeRun figures;
        Midi::SetMidiDriver(std::make_shared<Midi::LRtMidiDriver>(Midi::LRtMidiDriver::Api::Jack));
        figures.trips = ServiceRoundTrips(roundTrips);
        Midi::SetMidiDriver(nullptr);
        TestSupport::LChildProcess updater;
        const std::uint64_t start = MonotonicUs();
        const bool started = updater.Start(
            {updaterPath, "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + imageText}, updaterLog.string());
        const bool ended = started && updater.WaitForExit(kProgramLimitMs);
        figures.wallMs = static_cast<double>(MonotonicUs() - start) / 1000.0;
        updater.Stop();
        figures.succeeded = ended && BenchSystem::ExitedWithZero(updater.GetExitStatus());
        figures.flashEqual = EmulatorFlashEquals(TestSupport::StopEmulatorForSummary(emulator), image);
        if (!figures.succeeded || !figures.flashEqual)
            std::printf("  the program said: %s\n", updater.ReadOutput().c_str());
        ok = !figures.trips.empty() && figures.succeeded && figures.flashEqual;
        PrintWholeRun(image, run, figures, ratios);
        std::filesystem::remove(emulatorLog);
        std::filesystem::remove(updaterLog);
    }
    std::filesystem::remove(imagePath);
    std::filesystem::remove_all(runtime);
    return ok;
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: UpdateTransferBench [--in-process] [--jack] [--from-bootloader] [--runs N] [--breakdown] "
        "[--emulator PATH] [--updater PATH] [--round-trips N]\n");
    return 2;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// main

int main(int argc, char** argv)
{
    bool inProcess = false;
    bool jack = false;
    bool breakdown = false;
    bool fromBootloader = false;
    int runs = 3;
    int roundTrips = 40;
    std::string emulatorPath = KRT25_EMULATOR_PATH;
    std::string updaterPath = FIRMWARE_UPDATER_PATH;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--in-process")
            inProcess = true;
        else if (arg == "--jack")
            jack = true;
        else if (arg == "--breakdown")
            breakdown = true;
        else if (arg == "--from-bootloader")
            fromBootloader = true;
        else if (arg == "--updater" && hasValue)
            updaterPath = argv[++i];
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--round-trips" && hasValue)
            roundTrips = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--emulator" && hasValue)
            emulatorPath = argv[++i];
        else
            return Usage();
    }
    if (!inProcess && !jack && !fromBootloader)
        inProcess = jack = fromBootloader = true;

    const Image image;
    bool ok = true;
    std::vector<double> inProcessRatios;
    std::vector<double> jackRatios;
    std::vector<double> wholeInProcessRatios;
    std::vector<double> wholeJackRatios;
    if (inProcess)
        ok = RunInProcess(image, runs, breakdown, inProcessRatios) && ok;
    if (jack)
        ok = RunOverJack(image, emulatorPath, runs, roundTrips, jackRatios) && ok;
    if (fromBootloader)
    {
        ok = RunWholeInProcess(image, runs, roundTrips, wholeInProcessRatios) && ok;
        ok = RunWholeOverJack(image, emulatorPath, updaterPath, runs, roundTrips, wholeJackRatios) && ok;
    }
    PrintRatios("in-process transfer, wall / floor", inProcessRatios, kInProcessTarget);
    PrintRatios("transfer over JACK, wall / (floor + exchanges x round trip)", jackRatios, kJackTarget);
    PrintRatios("whole run from the bootloader in process, wall / (floor + exchanges x round trip)",
                wholeInProcessRatios, kWholeRunTarget);
    PrintRatios("whole run from the bootloader over JACK, wall / (floor + exchanges x round trip)",
                wholeJackRatios, kWholeRunTarget);
    if (!ok)
        std::printf("FAILED: a transfer did not complete or left a flash that differs from the image\n");
    return ok ? 0 : 1;
}

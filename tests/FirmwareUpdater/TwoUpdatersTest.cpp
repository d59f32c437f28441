// Two updaters with different images against one device over a private JACK server: the first
// runs the whole transfer; the second, started while the first holds the device, must end at
// once (one line, status 0) and never talk to the device, however it is started: another
// spelling of the unattended switch, another login session's runtime folder, a start for the
// window that updates by itself, another user. The flash ends up holding exactly the first
// run's image, never a mix of both.
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "FirmwareUpdater/ProgramRun.h"
#include "Platform/NamedMutex.h"
#include "tests/support/EmulatorSummary.h"
#include "tests/support/FlashDigest.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/LJackServer.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/Polling.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace TestSupport;
namespace fs = std::filesystem;

constexpr std::uint32_t kEmulatorStartMs = 10000;
// Far above what the first query and a stepping-aside run take; reached only by a hang.
constexpr std::uint32_t kRunMs = 120000;
// An unattended run ends by itself once its update is done or its own wait for it has run out;
// on a loaded machine the transfer alone can take minutes.
constexpr std::uint32_t kUpdateRunMs = LUpdateProcessor::kSilentUpdateWaitMs + kRunMs;
// The user the other-user case runs as (nobody).
constexpr uid_t kOtherUser = 65534;

int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DigestLine(const std::vector<RegionSpec>& regions)
{
    const auto flash = FlashOf(regions);
    char line[64];
    std::snprintf(line, sizeof line, "flash digest: %zu bytes, %08X", flash.size(),
                  static_cast<unsigned>(FlashDigest(flash)));
    return line;
}

struct SecondStart
{
    const char* name;
    std::vector<std::string> switches;
    // The second run's own runtime folder (another login session).
    bool ownRuntimeFolder = false;
    bool otherUser = false;
};

TEST(TwoUpdatersOverJack, TheSecondNeverReachesTheDeviceWhileTheFirstHoldsIt)
{
    if (!LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    // A lock folder of this test's own, so that no other run on the machine is in the way.
    const fs::path folder = fs::temp_directory_path() / ("two-updaters-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The other user reads the images and writes its log and its session's lock here.
    fs::permissions(folder, fs::perms::all);
    const LSavedVariable runtime("XDG_RUNTIME_DIR", folder.string());
    // The start for the window must not find a display: it would only show it.
    const LSavedVariable noDisplay("DISPLAY");
    const LSavedVariable noWayland("WAYLAND_DISPLAY");

    LJackServer server;
    ASSERT_TRUE(server.Start()) << server.ReadOutput();

    const std::vector<RegionSpec> firstRegions = SampleRegions();
    const std::vector<RegionSpec> secondRegions =
        GenerateRegions(kSampleKey, kSampleRegions, kSampleSections, kSampleSectionSize, kSampleAddress, 7);
    const std::string first = (folder / "first.vbin").string();
    const std::string second = (folder / "second.vbin").string();
    ASSERT_TRUE(WriteImageFile(first, BuildImage(firstRegions).bytes));
    ASSERT_TRUE(WriteImageFile(second, BuildImage(secondRegions).bytes));
    ASSERT_NE(DigestLine(firstRegions), DigestLine(secondRegions));

    const SecondStart cases[] = {
        {"the switch in lower case", {"-silent"}},
        {"another session's runtime folder", {"-SILENT"}, true},
        {"a start for the window that updates by itself", {"-START_UPDATE_AUTOMATICALLY"}},
        {"the status query", {"-RETURN_UPDATE_MODE_STATUS"}, true},
        {"another user", {"-SILENT"}, true, true},
    };
    for (const SecondStart& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.otherUser && (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0))
        {
            std::printf("skipped: %s (the test cannot switch user)\n", c.name);
            continue;
        }
        const fs::path caseFolder = folder / std::to_string(&c - cases);
        fs::create_directories(caseFolder);
        fs::permissions(caseFolder, fs::perms::all);
        LChildProcess emulator;
        // Every chunk's acknowledgement is held until the test releases it, or for 3 s at most
        // (well inside the updater's 5 s wait for a reply, however late a loaded machine wakes
        // the emulator): the first run holds the device until the second one has ended, however
        // slowly a loaded machine runs an instrumented build.
        ASSERT_TRUE(emulator.Start({KRT25_EMULATOR_PATH, "--bootloader", "--updated-version", "1.2.1.6",
                                    "--restart-ms", "200", "--fault", "C6:HeldReply:0:3000", "--summary"},
                                   (caseFolder / "emulator.log").string()));
        ASSERT_TRUE(emulator.WaitForOutput("ready", kEmulatorStartMs)) << emulator.ReadOutput();

        // The first query reaches the device only after the first run has taken its locks. A
        // first run that ends before it reaches the device is a failure of its own (its output
        // says why), never a reason to start it again.
        LChildProcess one;
        ASSERT_TRUE(one.Start({FIRMWARE_UPDATER_PATH, "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + first},
                              (caseFolder / "first.log").string()));
        const auto reached = [&]
        {
            return emulator.ReadOutput().find("F0 00 00 17 70 F7") != std::string::npos;
        };
        ASSERT_TRUE(NV::Test::PollUntil([&] { return reached() || !one.IsRunning(); }, kRunMs));
        ASSERT_TRUE(reached()) << "the first run ended (status " << one.GetExitStatus()
                               << ") before it reached the device:\n"
                               << one.ReadOutput() << emulator.ReadOutput();

        std::vector<std::string> argv;
        if (c.otherUser)
            argv = {"setpriv", "--reuid=" + std::to_string(kOtherUser),
                    "--regid=" + std::to_string(kOtherUser), "--clear-groups"};
        argv.push_back(FIRMWARE_UPDATER_PATH);
        argv.insert(argv.end(), c.switches.begin(), c.switches.end());
        argv.push_back("-ABSOLUTE_FIRMWARE_FILE_PATH=" + second);
        std::optional<LSavedVariable> ownRuntime;
        if (c.ownRuntimeFolder)
        {
            const fs::path own = caseFolder / "other-session";
            fs::create_directories(own);
            fs::permissions(own, fs::perms::all);
            ownRuntime.emplace("XDG_RUNTIME_DIR", own.string());
        }
        LChildProcess two;
        ASSERT_TRUE(two.Start(argv, (caseFolder / "second.log").string()));
        ownRuntime.reset();
        ASSERT_TRUE(NV::Test::PollUntil([&] { return !two.IsRunning(); }, kRunMs)) << two.ReadOutput();
        ASSERT_TRUE(one.IsRunning()) << "the first run ended before the second one met it";
        EXPECT_EQ(ExitCode(two.GetExitStatus()), 0) << two.ReadOutput();
        const std::string said = two.ReadOutput();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("another FirmwareUpdater is running"), std::string::npos) << said;

        // The rest of the transfer, its acknowledgements released as they come.
        const auto releasedToTheEnd = [&]
        {
            emulator.Signal(SIGUSR2);
            NV::Platform::SleepMs(20);
            return !one.IsRunning();
        };
        ASSERT_TRUE(NV::Test::PollUntil(releasedToTheEnd, kUpdateRunMs)) << one.ReadOutput();
        EXPECT_EQ(ExitCode(one.GetExitStatus()), 0) << one.ReadOutput();
        const std::string log = StopEmulatorForSummary(emulator);
        EXPECT_NE(log.find("regions written 3"), std::string::npos) << log << one.ReadOutput();
        EXPECT_NE(log.find("flash equals the sample image: yes"), std::string::npos) << log;
        EXPECT_NE(log.find(DigestLine(firstRegions)), std::string::npos) << log;
    }

    // The session's lock goes with the process that held it.
    NV::Platform::NamedMutex probe(std::string(kApplicationId) + "Prevent");
    EXPECT_EQ(probe.TryLock(), NV::Platform::NamedMutex::Result::Acquired);
    fs::remove_all(folder);
}
} // namespace

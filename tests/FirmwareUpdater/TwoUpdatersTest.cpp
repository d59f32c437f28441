// Two unattended updaters against one device over a private JACK server: the first runs the
// whole transfer; the second, started while the first holds the device, must step aside at once
// (one line, status 0) and never talk to the device, so the flash ends up holding exactly the
// first run's image.
#include "FirmwareUpdater/ProgramRun.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "Platform/NamedMutex.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/LJackServer.h"
#include "tests/support/Polling.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TwoUpdatersOverJack, TheSecondStepsAsideWhileTheFirstHoldsTheDevice)
{
    if (!LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    // A lock folder of this test's own, so that no other run on the machine is in the way.
    const fs::path folder = fs::temp_directory_path() / ("two-updaters-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    LJackServer server;
    ASSERT_TRUE(server.Start()) << server.ReadOutput();
    LChildProcess emulator;
    ASSERT_TRUE(emulator.Start({KRT25_EMULATOR_PATH, "--bootloader", "--updated-version", "1.2.1.6",
                                "--restart-ms", "200", "--summary"},
                               (folder / "emulator.log").string()));
    ASSERT_TRUE(emulator.WaitForOutput("ready", kEmulatorStartMs)) << emulator.ReadOutput();

    const std::string first = (folder / "first.vbin").string();
    const std::string second = (folder / "second.vbin").string();
    ASSERT_TRUE(WriteImageFile(first, BuildImage(SampleRegions()).bytes));
    ASSERT_TRUE(WriteImageFile(second, BuildImage(GenerateRegions(kSampleKey, kSampleRegions, kSampleSections,
                                                                  kSampleSectionSize, kSampleAddress, 7))
                                           .bytes));

    // The first query reaches the device only after the first run has taken the lock. A first
    // run that ends before it reaches the device is a failure of its own (its output says why),
    // never a reason to start it again.
    LChildProcess one;
    ASSERT_TRUE(one.Start({FIRMWARE_UPDATER_PATH, "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + first},
                          (folder / "first.log").string()));
    const auto reached = [&]
    {
        return emulator.ReadOutput().find("F0 00 00 17 70 F7") != std::string::npos;
    };
    ASSERT_TRUE(NV::Test::PollUntil([&] { return reached() || !one.IsRunning(); }, kRunMs));
    ASSERT_TRUE(reached()) << "the first run ended (status " << one.GetExitStatus()
                           << ") before it reached the device:\n"
                           << one.ReadOutput() << emulator.ReadOutput();

    LChildProcess two;
    ASSERT_TRUE(two.Start({FIRMWARE_UPDATER_PATH, "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + second},
                          (folder / "second.log").string()));
    ASSERT_TRUE(NV::Test::PollUntil([&] { return !two.IsRunning(); }, kRunMs)) << two.ReadOutput();
    EXPECT_EQ(ExitCode(two.GetExitStatus()), 0);
    const std::string said = two.ReadOutput();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("another FirmwareUpdater is running"), std::string::npos) << said;

    ASSERT_TRUE(NV::Test::PollUntil([&] { return !one.IsRunning(); }, kUpdateRunMs)) << one.ReadOutput();
    EXPECT_EQ(ExitCode(one.GetExitStatus()), 0) << one.ReadOutput();
    // The lock goes with the process that held it.
    NV::Platform::NamedMutex probe(std::string(kApplicationId) + "Prevent");
    EXPECT_EQ(probe.TryLock(), NV::Platform::NamedMutex::Result::Acquired);

    emulator.Stop();
    const std::string log = emulator.ReadOutput();
    EXPECT_NE(log.find("regions written 3"), std::string::npos) << log << one.ReadOutput();
    EXPECT_NE(log.find("flash equals the sample image: yes"), std::string::npos) << log;
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(folder);
}
} // namespace

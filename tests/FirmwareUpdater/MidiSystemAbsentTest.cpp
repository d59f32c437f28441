// The program run as a user runs it, when the MIDI system is missing or stuck: the status query
// ends with "no device" (1) and one plain line saying why, never with the MIDI libraries' own
// complaints, and never hangs; an unattended update whose JACK server stops in the middle of the
// transfer ends as one whose device vanished.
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
using TestSupport::LChildProcess;
using TestSupport::LJackServer;

// Far above the program's own limit for a JACK server's answer; reached only by a hang.
constexpr std::uint32_t kRunLimitMs = 60000;

struct RunResult
{
    bool ended = false;
    int exitStatus = -1;
    std::string output;
};

RunResult RunStatusQuery(const std::string& name)
{
    const auto logPath =
        std::filesystem::temp_directory_path() / ("nvtest-" + std::to_string(getpid()) + "-" + name + ".log");
    std::filesystem::remove(logPath);
    // A lock folder of the test's own, so that no other run of the program on this machine
    // makes this one step aside.
    const auto runtime = std::filesystem::temp_directory_path() /
                         ("nvtest-" + std::to_string(getpid()) + "-" + name + "-runtime");
    std::filesystem::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    RunResult result;
    LChildProcess program;
    if (!program.Start({FIRMWARE_UPDATER_PATH, "-RETURN_UPDATE_MODE_STATUS"}, logPath.string()))
    {
        std::filesystem::remove_all(runtime);
        return result;
    }
    result.ended = program.WaitForExit(kRunLimitMs);
    program.Stop();
    if (result.ended && WIFEXITED(program.GetExitStatus()))
        result.exitStatus = WEXITSTATUS(program.GetExitStatus());
    result.output = program.ReadOutput();
    std::filesystem::remove(logPath);
    std::filesystem::remove_all(runtime);
    return result;
}

void ExpectOneLineNamingTheCause(const RunResult& run, const std::string& cause)
{
    ASSERT_TRUE(run.ended) << "the status query hung";
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find(cause), std::string::npos) << run.output;
}

bool HasAlsaSequencer()
{
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(MidiSystemAbsent, StatusQueryWithoutAnyMidiSystemSaysSoInOneLine)
{
    if (HasAlsaSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    // A server name of this test's own that no server carries.
    setenv("JACK_DEFAULT_SERVER", ("nvtest-absent-" + std::to_string(getpid())).c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    ExpectOneLineNamingTheCause(RunStatusQuery("absent"), "FirmwareUpdater: no MIDI system is running");
}

TEST(MidiSystemAbsent, StalledJackServerCountsAsAbsentAfterTheTimeLimit)
{
    if (HasAlsaSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    if (!LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    LJackServer server;
    ASSERT_TRUE(server.Start()) << server.ReadOutput();
    ASSERT_TRUE(server.Pause());
    const RunResult run = RunStatusQuery("stalled");
    server.Resume();
    server.Stop();
    ExpectOneLineNamingTheCause(run, "FirmwareUpdater: the JACK server does not answer");
}

TEST(MidiSystemAbsent, StalledJackServerInTheMiddleOfATransferEndsTheRunAsAVanishedDevice)
{
    if (HasAlsaSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    if (!LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    const auto folder =
        std::filesystem::temp_directory_path() / ("nvtest-" + std::to_string(getpid()) + "-stopped");
    std::filesystem::create_directories(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    LJackServer server;
    ASSERT_TRUE(server.Start()) << server.ReadOutput();
    LChildProcess emulator;
    ASSERT_TRUE(emulator.Start({KRT25_EMULATOR_PATH, "--bootloader", "--updated-version", "1.2.1.6"},
                               (folder / "emulator.log").string()));
    ASSERT_TRUE(emulator.WaitForOutput("ready", kRunLimitMs)) << emulator.ReadOutput();
    // Large enough that the transfer is still going when the server stops.
    const std::string image = (folder / "large.vbin").string();
    ASSERT_TRUE(TestSupport::WriteImageFile(
        image, TestSupport::BuildImage(TestSupport::GenerateRegions(TestSupport::kSampleKey, 2, 4, 32768,
                                                                    TestSupport::kSampleAddress, 3))
                   .bytes));

    LChildProcess program;
    ASSERT_TRUE(program.Start({FIRMWARE_UPDATER_PATH, "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image},
                              (folder / "program.log").string()));
    const auto received = [&]
    {
        const std::string log = emulator.ReadOutput();
        return std::count(log.begin(), log.end(), '\n');
    };
    ASSERT_TRUE(NV::Test::PollUntil([&] { return received() > 100 || !program.IsRunning(); }, kRunLimitMs));
    ASSERT_TRUE(program.IsRunning()) << "the transfer ended before the server could be stopped";
    ASSERT_TRUE(server.Pause());
    // The run's own waits end it; the server stays stopped meanwhile.
    const bool ended = program.WaitForExit(kRunLimitMs * 2);
    server.Resume();
    ASSERT_TRUE(ended) << "the run waited for the stopped server";
    EXPECT_TRUE(WIFEXITED(program.GetExitStatus()) && WEXITSTATUS(program.GetExitStatus()) == 0)
        << program.ReadOutput();
    // The device was left in its bootloader with the old firmware: never reported current.
    LChildProcess query;
    ASSERT_TRUE(query.Start(
        {FIRMWARE_UPDATER_PATH, "-RETURN_UPDATE_MODE_STATUS", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image},
        (folder / "query.log").string()));
    ASSERT_TRUE(query.WaitForExit(kRunLimitMs)) << query.ReadOutput();
    EXPECT_TRUE(WIFEXITED(query.GetExitStatus()) && WEXITSTATUS(query.GetExitStatus()) == 3)
        << query.ReadOutput();
    emulator.Stop();
    std::filesystem::remove_all(folder);
}
} // namespace

// The program run as a user runs it, when the MIDI system is missing or stuck: the status query
// ends with "no device" (1) and one plain line saying why, never with the MIDI libraries' own
// complaints, and never hangs.
#include "tests/support/LChildProcess.h"
#include "tests/support/LJackServer.h"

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
    const auto logPath = std::filesystem::temp_directory_path() /
                         ("nvtest-" + std::to_string(getpid()) + "-" + name + ".log");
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
} // namespace

// The program on a real X display: a second start while the first shows its window goes over to
// it and ends with 0, with or without a command line, and opens no window of its own; a start
// while another run holds the lock but has no window yet opens its own window. Skipped without a
// display.
#include "Platform/NamedMutex.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LChildProcess.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using TestSupport::LChildProcess;
namespace fs = std::filesystem;

constexpr const char* kLockName = "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdaterPrevent";
// Far above what a start takes; reached only by a hang.
constexpr std::uint32_t kStartMs = 60000;

int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UpdaterOnDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::HasDisplay())
            GTEST_SKIP() << "no display";
        folder = fs::temp_directory_path() / ("updater-on-display-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // The profile and settings of these runs stay in the test's folder.
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        // A JACK server name of the test's own (none runs): the device's machine-wide lock is
        // named for it, so runs of other tests never stand in the way.
        ::setenv("JACK_DEFAULT_SERVER", ("nvtest-absent-" + std::to_string(::getpid())).c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
    }
    void TearDown() override
    {
        if (!folder.empty())
            fs::remove_all(folder);
    }

    fs::path folder;
};

TEST_F(UpdaterOnDisplayTest, ASecondStartGoesOverToTheRunningWindowAndEndsWithZero)
{
    LChildProcess first;
    ASSERT_TRUE(first.Start({FIRMWARE_UPDATER_PATH}, (folder / "first.log").string()));
    // The running instance listens once its window is there.
    const fs::path socket = folder / (std::string(kLockName) + ".sock");
    ASSERT_TRUE(NV::Test::PollUntil([&] { return fs::exists(socket) || !first.IsRunning(); }, kStartMs))
        << first.ReadOutput();
    ASSERT_TRUE(first.IsRunning()) << first.ReadOutput();

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{FIRMWARE_UPDATER_PATH,
                                   "-ABSOLUTE_FIRMWARE_FILE_PATH=" + (folder / "a b.vbin").string()},
          std::vector<std::string>{FIRMWARE_UPDATER_PATH}})
    {
        LChildProcess second;
        ASSERT_TRUE(second.Start(arguments, (folder / "second.log").string()));
        ASSERT_TRUE(second.WaitForExit(kStartMs)) << second.ReadOutput();
        EXPECT_EQ(ExitCode(second.GetExitStatus()), 0) << second.ReadOutput();
        // Handed over, not stepped aside.
        EXPECT_EQ(second.ReadOutput().find("another FirmwareUpdater is running"), std::string::npos)
            << second.ReadOutput();
        EXPECT_TRUE(first.IsRunning()) << first.ReadOutput();
    }
    EXPECT_TRUE(fs::exists(socket));
    first.Stop();
}

TEST_F(UpdaterOnDisplayTest, AStartWhileTheLockHolderHasNoWindowOpensItsOwn)
{
    // The lock held as by a run whose window is not there yet.
    NV::Platform::NamedMutex lock(kLockName);
    ASSERT_EQ(lock.TryLock(), NV::Platform::NamedMutex::Result::Acquired);
    LChildProcess run;
    ASSERT_TRUE(run.Start({FIRMWARE_UPDATER_PATH}, (folder / "run.log").string()));
    // Its window shows: the program runs on until it is closed.
    EXPECT_TRUE(NV::Test::PollUntil(
        [&]
        {
            const std::string command = "xdotool search --onlyvisible --name . >/dev/null 2>&1";
            return std::system(command.c_str()) == 0 || !run.IsRunning();
        },
        kStartMs));
    EXPECT_TRUE(run.IsRunning()) << run.ReadOutput();
    EXPECT_FALSE(fs::exists(folder / (std::string(kLockName) + ".sock")));
    run.Stop();
}
} // namespace

/*
 * Checks HandOverSecondStart with one lock path in a folder of the test's own, first with nothing
 * listening on the handover socket derived from that path, then with an InstanceHandoverListener
 * on it. Without a listener the expected outcome follows from the command line: cases carrying
 * -SILENT in any letter case, -SILENT_IF_UPDATE_NOT_NEEDED or the status query step aside, and the
 * rest start normally. With the listener every case is handed over and its line arrives as text.
 */
#include "FirmwareUpdater/SecondStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using String = NV::StringT<wchar_t, char>;

TEST(SecondStart, WithoutAListenerOnlyAWindowStartGoesOn)
{
    const fs::path folder = fs::temp_directory_path() / ("second-start-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Only names the lock; the handover socket path given to the listener is derived from it, so
    // both loops address the same place.
    const std::string lockPath = (folder / "AppPrevent.lock").string();

    const struct
    {
        const wchar_t* commandLine;
        SecondStartOutcome outcome;
    } cases[] = {
        {L"", SecondStartOutcome::StartNormally},
        {L"-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/a.vbin", SecondStartOutcome::StartNormally},
        {L"-SILENT -ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/a.vbin", SecondStartOutcome::StepAside},
        {L"-SILENT_IF_UPDATE_NOT_NEEDED", SecondStartOutcome::StepAside},
        // The switches as the processor reads them: in any case, the status query among them,
        // and never a switch's name inside a value.
        {L"-silent", SecondStartOutcome::StepAside},
        {L"-Return_Update_Mode_Status", SecondStartOutcome::StepAside},
        {L"-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/-SILENT.vbin", SecondStartOutcome::StartNormally},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandOverSecondStart(lockPath, String(c.commandLine)), c.outcome)
            << String(c.commandLine).ToCharString().GetBuffer();

    // With the running instance listening every start is handed over, unattended ones too, as UTF-8.
    std::vector<std::string> received;
    // Guards received against the listener's callback; the test reads received only after Stop.
    std::mutex mutex;
    NV::Platform::InstanceHandoverListener listener(NV::Platform::GetHandoverSocketPath(lockPath));
    ASSERT_TRUE(listener.Start(
        [&](const std::string& text)
        {
            std::lock_guard lock(mutex);
            received.push_back(text);
        }));
    for (const auto& c : cases)
        EXPECT_EQ(HandOverSecondStart(lockPath, String(c.commandLine)), SecondStartOutcome::HandedOver);
    listener.Stop();
    // In case order and byte for byte, each switch's spelling kept as given.
    EXPECT_EQ(received, (std::vector<std::string>{"", "-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/a.vbin",
                                                  "-SILENT -ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/a.vbin",
                                                  "-SILENT_IF_UPDATE_NOT_NEEDED", "-silent",
                                                  "-Return_Update_Mode_Status",
                                                  "-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/-SILENT.vbin"}));
    fs::remove_all(folder);
}
} // namespace

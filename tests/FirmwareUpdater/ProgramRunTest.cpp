// The program's run without a display: whatever the start-up does, the display's video is never
// started, and a start-up failure is one error box on the message-box service with status 70.
#include "FirmwareUpdater/ProgramRun.h"
#include "FirmwareUpdater/ApplicationStartup.h"
#include "Platform/MessageBox.h"
#include "Platform/Shell/NativeWindow.h"
#include "tests/support/LSavedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ProgramRunWithoutDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display.emplace("DISPLAY");
        wayland.emplace("WAYLAND_DISPLAY");
        folder = fs::temp_directory_path() / ("program-run-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        runtime.emplace("XDG_RUNTIME_DIR", folder.string());
        // A JACK server of the test's own name (none runs), for the device's machine-wide lock.
        jack.emplace("JACK_DEFAULT_SERVER", "nvtest-absent-" + std::to_string(::getpid()));
        NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring& caption, const std::wstring& text, std::uint32_t)
            {
                boxes.push_back(caption + L": " + text);
                return NV::Platform::IDOK;
            });
    }
    void TearDown() override
    {
        NV::Platform::SetMessageBoxHandler({});
        jack.reset();
        runtime.reset();
        wayland.reset();
        display.reset();
        fs::remove_all(folder);
    }

    // Removed, and set to the test's folder, for the test.
    std::optional<TestSupport::LSavedVariable> display;
    std::optional<TestSupport::LSavedVariable> wayland;
    std::optional<TestSupport::LSavedVariable> runtime;
    std::optional<TestSupport::LSavedVariable> jack;
    fs::path folder;
    std::vector<std::wstring> boxes;
    std::ostringstream errors;
};

TEST_F(ProgramRunWithoutDisplayTest, AnUnloadableDescriptorIsOneBoxWithTheDefaultTextsAndNoDisplay)
{
    // The count is the process's: other tests of this program may have started the video before.
    const auto videoStartsBefore = NV::Platform::NativeWindow::GetVideoStartAttempts();
    // This test program carries no application descriptor.
    EXPECT_EQ(RunProgram(NV::StringT<wchar_t, char>(L"-DEBUG_CONSOLE:5"), errors), kStartupFailureExitStatus);
    EXPECT_EQ(boxes, std::vector<std::wstring>{
                         L"Error: The application encountered problems during startup and will now close."});
    EXPECT_EQ(NV::Platform::NativeWindow::GetVideoStartAttempts(), videoStartsBefore);
}
} // namespace

// The program run for its window where no display is: it cannot show one, so its start-up fails
// with the error box on standard error and status 70, instead of waiting for ever on a window
// that nobody sees. A silent run without a device asks for the window.
#include "tests/support/LChildProcess.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using TestSupport::LSavedVariable;

// Far above what a start takes; reached only by a hang.
constexpr std::uint32_t kWindowRunLimitMs = 60000;

TEST(WindowRunWithoutDisplay, EndsWithOneErrorBoxOnStandardErrorAndStatus70)
{
    TestSupport::LTempFolder folder("window-run");
    const LSavedVariable display("DISPLAY");
    const LSavedVariable wayland("WAYLAND_DISPLAY");
    const LSavedVariable driver("SDL_VIDEODRIVER");
    const LSavedVariable runtime("XDG_RUNTIME_DIR", folder.GetPath().string());
    const LSavedVariable config("XDG_CONFIG_HOME", (folder / "config").string());
    const LSavedVariable data("XDG_DATA_HOME", (folder / "data").string());
    const LSavedVariable jack("JACK_DEFAULT_SERVER", "nvtest-absent-" + std::to_string(::getpid()));
    const LSavedVariable jackStart("JACK_NO_START_SERVER", "1");

    TestSupport::LChildProcess program;
    ASSERT_TRUE(program.Start({FIRMWARE_UPDATER_PATH, "-SILENT"}, (folder / "output.log").string()));
    ASSERT_TRUE(program.WaitForExit(kWindowRunLimitMs)) << "the run waits on a window nobody sees";
    ASSERT_TRUE(WIFEXITED(program.GetExitStatus()));
    EXPECT_EQ(WEXITSTATUS(program.GetExitStatus()), 70);
    const std::string output = program.ReadOutput();
    const std::string box =
        "Error: The application encountered problems during startup and will now close.\n";
    const std::size_t first = output.find(box);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(box, first + 1), std::string::npos) << output;
}
} // namespace

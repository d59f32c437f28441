// The system's file chooser over the main window on a real X display: it opens, is seen, and an
// Escape from the keyboard closes it as a cancel. Skipped without a display.
#include "tests/Application/Display/DisplayTesting.h"

#include "Application/LFileDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
using namespace WindowTesting;

class FileChooserOnDisplayTest : public ShippedWindowOnDisplay
{
protected:
    void SetUp() override
    {
        ShippedWindowOnDisplay::SetUp();
        // GTK's own chooser: no desktop portal answers on this display.
        SetVariable("GTK_USE_PORTAL", "0");
    }
};

TEST_F(FileChooserOnDisplayTest, OpensOverTheMainWindowAndEscapeCancelsIt)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    Pump();
    // While the chooser runs its own loop, a shell in the background waits for it to be mapped,
    // takes a picture of the screen and presses Escape in it.
    std::string shot = "/dev/null";
#ifdef WINDOW_SCREENSHOT_DIR
    shot = std::string(WINDOW_SCREENSHOT_DIR) + "/FileChooser.png";
    std::system((std::string("mkdir -p '") + WINDOW_SCREENSHOT_DIR + "'").c_str());
#endif
    // It notes that it saw the chooser: a cancel looks the same as a chooser that never came. The
    // note is this process's own, so that another run of the test beside it cannot take it away.
    const std::string seen = ::testing::TempDir() + "FileChooserSeen-" + std::to_string(::getpid());
    std::remove(seen.c_str());
    const std::string keys =
        "( for i in $(seq 1 100); do id=$(xdotool search --onlyvisible --name 'Select Firmware File' "
        "2>/dev/null "
        "| head -1); [ -n \"$id\" ] && break; sleep 0.1; done; [ -n \"$id\" ] && : >'" +
        seen + "'; sleep 0.5; import -window root '" + shot +
        "' 2>/dev/null; xdotool windowfocus --sync \"$id\" key Escape ) >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(keys.c_str()), 0);

    NV::LFileDialog dialog;
    EXPECT_EQ(dialog.ShowOpen(L"Firmware Files (*.bin)|*.bin|All files (*.*)|*.*", L"*.bin",
                              L"Select Firmware File", false),
              E_FAIL);
    EXPECT_TRUE(dialog.GetFileName().IsEmpty());
    EXPECT_EQ(::access(seen.c_str(), F_OK), 0) << "the chooser never showed";
    std::remove(seen.c_str());
}
} // namespace

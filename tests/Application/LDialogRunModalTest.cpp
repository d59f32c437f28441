// A dialog run modally in the application's root window over a native window (a fake that
// records what it is asked), owned by another root window: the window kept on the owner's
// monitor, the owner holding the dialog's window for the loop's length, the loop's result, no
// placement without an owner, and a dialog that is not its window's root control refused. The
// status bar's immediate text repaints such a window at once.
#include "Application/LRootWindow.h"
#include "Controls/LDialog.h"
#include "Controls/LLabel.h"
#include "Controls/LStatusBar.h"
#include "tests/support/FakeOSWindow.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ControlTesting::FakeOSWindow;
using NV::ControlRCPtr;
using NV::LDialog;
using NV::LRootWindow;
using NV::RCPtr;
using Rect = NV::RectT<std::int32_t>;

// An owner window on the monitor (100, 50, 800, 600) and a dialog window it owns, both listed
// with the application's services of a test; the dialog is the dialog window's root control.
struct ModalSetting
{
    ModalSetting()
    {
        owner.Attach();
        dialogWindow.Attach();
        services.rootWindows = {owner.rootWindow.Get(), dialogWindow.rootWindow.Get()};
        owner.rootWindow->OnWindowMoved({}, kMonitor);
        dialogWindow.parent = owner.GetWindowHandle();
        dialog->SetCreated(true);
        dialogWindow.rootWindow->SetRootControl(ControlRCPtr(dialog));
    }
    // Puts the dialog's client area at the rectangle on the screen.
    void PlaceDialogWindow(const Rect& rect)
    {
        dialogWindow.screenOrigin = {rect.x, rect.y};
        dialogWindow.clientSize = {rect.width, rect.height};
    }

    static constexpr Rect kMonitor{100, 50, 800, 600};
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    FakeOSWindow owner;
    FakeOSWindow dialogWindow;
    RCPtr<LDialog> dialog = NV::MakeRC<LDialog>(ControlRCPtr(), LDialog::String(L"dialog"));
};

TEST(LDialogRunModalTest, TheWindowIsKeptOnTheOwnersMonitor)
{
    struct Row
    {
        const char* what;
        Rect window;
        Rect placed;
    };
    const Row rows[] = {
        {"inside", {200, 100, 300, 200}, {200, 100, 300, 200}},
        {"left of and above", {20, -30, 300, 200}, {100, 50, 300, 200}},
        {"right of and below", {750, 500, 300, 200}, {600, 450, 300, 200}},
        {"larger: its top-left on the monitor's, the rest cut", {150, 80, 1000, 700}, {100, 50, 1000, 700}},
        {"larger and left of it", {-500, -500, 1000, 700}, {100, 50, 1000, 700}},
        {"taller only: its top on the monitor's", {300, 300, 300, 700}, {300, 50, 300, 700}},
        {"exactly the monitor", {100, 50, 800, 600}, {100, 50, 800, 600}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ModalSetting setting;
        setting.PlaceDialogWindow(row.window);
        EXPECT_EQ(setting.dialog->RunModal(), 0);
        EXPECT_EQ(setting.dialogWindow.rootWindow->GetWindowRectCached(), row.placed);
        EXPECT_EQ(setting.dialogWindow.Count("SetWindowRect"), row.placed == row.window ? 0u : 1u);
    }
}

TEST(LDialogRunModalTest, TheOwnerHoldsTheDialogsWindowWhileTheLoopRunsAndTheLoopGivesTheResult)
{
    ModalSetting setting;
    setting.PlaceDialogWindow({200, 100, 300, 200});
    bool heldDuringLoop = false;
    setting.dialogWindow.duringModalLoop = [&]
    {
        heldDuringLoop =
            setting.owner.rootWindow->GetModalRootWindow().Get() == setting.dialogWindow.rootWindow.Get();
        // Closing the window: the dialog ends with cancel at the next idle pass.
        EXPECT_EQ(setting.dialogWindow.rootWindow->Close(), S_OK);
        setting.dialogWindow.rootWindow->ProcessIdle(true);
    };
    EXPECT_EQ(setting.dialog->RunModal(), 2);
    EXPECT_TRUE(heldDuringLoop);
    EXPECT_FALSE(setting.owner.rootWindow->GetModalRootWindow());
    EXPECT_EQ(setting.dialog->GetResult(), 2);
}

TEST(LDialogRunModalTest, WithoutAnOwnerTheLoopRunsWherever)
{
    ModalSetting setting;
    setting.dialogWindow.parent = nullptr;
    setting.PlaceDialogWindow({-400, -400, 300, 200});
    EXPECT_EQ(setting.dialog->RunModal(), 0);
    EXPECT_EQ(setting.dialogWindow.Count("RunModalLoop"), 1u);
    EXPECT_EQ(setting.dialogWindow.Count("SetWindowRect"), 0u);
    EXPECT_FALSE(setting.owner.rootWindow->GetModalRootWindow());
}

TEST(LDialogRunModalTest, ADialogThatIsNotItsWindowsRootControlIsRefused)
{
    ModalSetting setting;
    const auto child = NV::MakeRC<LDialog>(ControlRCPtr(setting.dialog), LDialog::String(L"child"));
    setting.PlaceDialogWindow({20, -30, 300, 200});
    EXPECT_EQ(child->RunModal(), E_FAIL);
    EXPECT_EQ(setting.dialogWindow.Count("RunModalLoop"), 0u);
    EXPECT_EQ(setting.dialogWindow.Count("SetWindowRect"), 0u);
}

TEST(LDialogRunModalTest, AStatusBarTextSetAtOnceRepaintsTheWholeWindowNow)
{
    ModalSetting setting;
    const auto bar =
        NV::MakeRC<NV::LStatusBar>(ControlRCPtr(setting.dialog), NV::LStatusBar::String(L"statusBar"));
    const auto label = NV::MakeRC<NV::LLabel>(ControlRCPtr(bar), NV::LLabel::String(L"label1"));
    ASSERT_EQ(bar->Initialize(), S_OK);
    bar->SetCreated(true);
    label->SetCreated(true);
    NV::RectRegion region;
    setting.dialogWindow.rootWindow->TakeDirtyRegion(region);
    setting.dialogWindow.calls.clear();

    EXPECT_EQ(bar->SetStatusText(L"Working..."), S_OK);
    EXPECT_EQ(label->GetText(), NV::LLabel::String(L"Working..."));
    EXPECT_EQ(setting.dialogWindow.Count("Redraw"), 1u);
    setting.dialogWindow.rootWindow->TakeDirtyRegion(region);
    ASSERT_EQ(region.GetRectCount(), 1u);
    const NV::RectRegionNode* dirty = region.GetHead();
    EXPECT_EQ((Rect{dirty->left, dirty->top, dirty->right - dirty->left, dirty->bottom - dirty->top}),
              (Rect{0, 0, 200, 100}));
}
} // namespace

// The application's root window over a native window (a fake that records what it is asked):
// invalidation and painting, the idle pass with its own queue and a pending end, closing, the
// root control's hot keys, the size constraint of sizing, the rectangle, the owner, and the
// window's life inside its native window.
#include "Application/LRootWindow.h"
#include "Controls/LDialog.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LGlobalHotKeyManager.h"
#include "tests/ControlBase/ControlTreeTesting.h"
#include "tests/ControlBase/CreationTesting.h"
#include "tests/support/FakeOSWindow.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ControlTesting::FakeOSWindow;
using ControlTesting::LProbeControl;
using NV::ControlRCPtr;
using NV::LRootWindow;
using NV::RCPtr;
using Probe = RCPtr<LProbeControl>;
using Rect = NV::RectT<std::int32_t>;
using WString = NV::StringT<wchar_t, char>;

// A control that counts its idle ticks.
class LIdleProbe : public LProbeControl
{
public:
    using LProbeControl::LProbeControl;
    void OnIdle() override { ++ticks; }
    int ticks = 0;
};

// Keeps every dialog it hears open.
class LVeto : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr& n) override
    {
        if (const RCPtr<NV::LCancelArgs> args = NV::DynamicCast<NV::LCancelArgs>(n->GetPayload()))
            args->cancel = true;
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
};

// Counts a notification delivered to the window's subscribers.
class LCounter : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++count;
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        ++goingAway;
        return distributor->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(this), id);
    }
    int count = 0;
    int goingAway = 0;
};

RCPtr<NV::LStringTable> Table(const wchar_t* id, const wchar_t* text)
{
    NV::StringEntryMap entries;
    entries[WString(id)].texts[NV::LStringTable::kEnglish] = WString(text);
    return RCPtr<NV::LStringTable>(new NV::LStringTable(entries));
}

// A native window of 200 x 100 at (300, 200) on the screen with its root window and the
// application's services of a test.
struct Window
{
    Window()
    {
        os.screenOrigin = {300, 200};
        os.Attach();
        services.rootWindows.push_back(root().Get());
    }
    const RCPtr<LRootWindow>& root() const { return os.rootWindow; }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    FakeOSWindow os;
};

TEST(LRootWindowTest, InvalidationReachesTheNativeWindowClippedToTheClientArea)
{
    Window window;
    EXPECT_EQ(window.root()->GetWindowRectCached(), (Rect{300, 200, 200, 100}));
    struct Row
    {
        Rect in;
        std::vector<Rect> out;
    };
    const Row rows[] = {
        {{-10, -10, 30, 30}, {{0, 0, 20, 20}}},
        {{150, 90, 100, 100}, {{150, 90, 50, 10}}},
        {{200, 0, 10, 10}, {}},
        {{0, -20, 10, 20}, {}},
    };
    for (const Row& row : rows)
    {
        window.os.invalidated.clear();
        window.root()->InvalidateControlRect(row.in);
        NV::RectRegion region;
        window.root()->TakeDirtyRegion(region);
        std::vector<Rect> dirty;
        for (const NV::RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
            dirty.push_back({node->left, node->top, node->right - node->left, node->bottom - node->top});
        EXPECT_EQ(row.out, dirty) << row.in.x << "," << row.in.y;
        EXPECT_EQ(row.out, window.os.invalidated) << row.in.x << "," << row.in.y;
    }
}

// Only the first pass of an idle period ticks; the window's own queue is delivered at every pass.
TEST(LRootWindowTest, IdleTicksOncePerPeriodAndQueuedNotificationsWaitForThePass)
{
    Window window;
    const RCPtr<LIdleProbe> control(new LIdleProbe(ControlRCPtr(), WString(L"root")));
    control->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    control->SetCreated(true);
    window.root()->SetRootControl(control);
    ASSERT_EQ(control->RequestIdle(), S_OK);

    const auto counter = NV::MakeRC<LCounter>();
    ASSERT_GE(window.root()->RegisterForNotification(counter, L"NID_TEST"), 0);
    ASSERT_GE(window.root()->QueueNotification(NV::LNotification::Create(L"NID_TEST")), 0);
    EXPECT_EQ(counter->count, 0);

    for (int period = 1; period <= 2; ++period)
    {
        window.root()->ProcessIdle(true);
        window.root()->ProcessIdle(false);
        window.root()->ProcessIdle(false);
        EXPECT_EQ(control->ticks, period);
    }
    EXPECT_EQ(counter->count, 1);
}

// The root control's "GHK" entries bind the window's hot keys, whose commands reach the window's
// subscribers at its idle pass; a replacement without entries leaves none.
TEST(LRootWindowTest, RootControlHotKeysPostToTheWindowsQueue)
{
    Window window;
    const Probe first = LProbeControl::Make(nullptr, L"first");
    first->SetStringTable(Table(L"GHK.X", L"Ctrl+VKEY_K"));
    window.root()->SetRootControl(first);
    const RCPtr<NV::LGlobalHotKeyManager> hotKeys = window.root()->GetHotKeyManager();
    ASSERT_TRUE(hotKeys);
    const NV::KeyCode ctrlK = NV::KeyCode::Parse(WString(L"Ctrl+VKEY_K"));
    EXPECT_EQ(std::wstring(hotKeys->FindCommandForKey(ctrlK)), L"X");

    const auto counter = NV::MakeRC<LCounter>();
    ASSERT_GE(window.root()->RegisterForNotification(counter, L"X"), 0);
    EXPECT_EQ(hotKeys->HandleKey(ctrlK), 0);
    EXPECT_EQ(counter->count, 0);
    window.root()->ProcessIdle(false);
    EXPECT_EQ(counter->count, 1);

    window.root()->SetRootControl(LProbeControl::Make(nullptr, L"second"));
    EXPECT_EQ(hotKeys->GetCommandCount(), 0u);
    EXPECT_EQ(hotKeys->HandleKey(ctrlK), 1);
}

TEST(LRootWindowTest, ClosingEndsADialogWithCancelAndAnyOtherWindowAtTheNextPass)
{
    {
        // A dialog is ended with cancel, unless a listener keeps it open.
        Window window;
        const auto dialog = NV::MakeRC<NV::LDialog>(ControlRCPtr(), WString(L"dialog"));
        dialog->SetCreated(true);
        window.root()->SetRootControl(dialog);
        const auto veto = NV::MakeRC<LVeto>();
        EXPECT_GE(
            dialog->RegisterForNotification(RCPtr<NV::LNotificationReceiver>(veto), NV::NID_DIALOG_CLOSING),
            0);
        EXPECT_EQ(window.root()->Close(), E_FAIL);
        EXPECT_EQ(dialog->GetResult(), 2);
        EXPECT_FALSE(window.root()->HasPendingEnd());
        dialog->UnregisterForNotification(RCPtr<NV::LNotificationReceiver>(veto), NV::NID_DIALOG_CLOSING);
        EXPECT_EQ(window.root()->Close(), S_OK);
        window.root()->ProcessIdle(true);
        EXPECT_EQ(window.os.endedWith, std::vector<std::int32_t>{2});
    }
    {
        Window window;
        window.root()->SetRootControl(LProbeControl::Make(nullptr, L"panel"));
        EXPECT_EQ(window.root()->Close(), S_OK);
        EXPECT_TRUE(window.os.endedWith.empty());
        window.root()->ProcessIdle(false);
        EXPECT_EQ(window.os.endedWith, std::vector<std::int32_t>{0});
        // The end is asked for once.
        window.root()->ProcessIdle(true);
        EXPECT_EQ(window.os.endedWith.size(), 1u);

        // A dialog ends its window with its own result.
        const auto dialog = NV::MakeRC<NV::LDialog>(ControlRCPtr(), WString(L"dialog"));
        window.root()->SetRootControl(dialog);
        EXPECT_TRUE(dialog->EndDialog(6));
        window.root()->ProcessIdle(false);
        EXPECT_EQ(window.os.endedWith, (std::vector<std::int32_t>{0, 6}));
    }
    // Without a native window nothing can end; a dialog there still ends, with nothing to stop.
    const RCPtr<LRootWindow> alone =
        LRootWindow::Create(NV::MakeRC<RendererTesting::LRecordingRenderer>(), nullptr);
    EXPECT_EQ(alone->SetPendingValue(3), E_FAIL);
    EXPECT_EQ(alone->Close(), E_FAIL);
    EXPECT_FALSE(alone->HasPendingEnd());
    const auto dialog = NV::MakeRC<NV::LDialog>(ControlRCPtr(), WString(L"dialog"));
    alone->SetRootControl(dialog);
    EXPECT_EQ(alone->Close(), S_OK);
    EXPECT_EQ(dialog->GetResult(), 2);
    EXPECT_FALSE(alone->HasPendingEnd());
    alone->SetRootControl(ControlRCPtr());
}

// A paint that arrives while a draw is under way on the context asks the native window to
// repaint everything later and draws nothing now; a size change makes the next paint take the
// whole client area, however little was dirty.
TEST(LRootWindowTest, PaintingDuringADrawAndAfterASizeChange)
{
    Window window;
    const Probe root = LProbeControl::Make(nullptr, L"root");
    window.root()->SetRootControl(root);
    EXPECT_EQ(root->GetRect(), (NV::RectT<double>{0, 0, 200, 100}));
    NV::RectRegion dirty;
    window.root()->TakeDirtyRegion(dirty);
    ASSERT_EQ(dirty.GetRectCount(), 1u);

    RendererTesting::LRecordingRenderer* recorder = window.os.Recorder();
    recorder->StartPass({0, 0, 200, 100});
    recorder->PushClip({0, 0, 200, 100}, {0, 0, 200, 100}, NV::ConstRCPtr<NV::LStencil>(), false);
    LProbeControl::drawLog().clear();
    window.os.calls.clear();
    window.root()->DrawRegion(dirty);
    EXPECT_EQ(window.os.Count("Invalidate"), 1u);
    EXPECT_TRUE(LProbeControl::drawLog().empty());
    recorder->PopState();
    window.root()->DrawRegion(dirty);
    EXPECT_EQ(LProbeControl::drawLog(), std::vector<std::wstring>{L"root"});

    window.root()->InvalidateControlRect({10, 10, 5, 5});
    window.os.clientSize = {300, 150};
    window.root()->OnWindowResized(300, 150);
    window.root()->SetWindowChanged();
    window.root()->TakeDirtyRegion(dirty);
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(dirty.GetBounds(left, top, right, bottom));
    EXPECT_EQ((Rect{left, top, right - left, bottom - top}), (Rect{0, 0, 300, 150}));
    EXPECT_EQ(root->GetRect(), (NV::RectT<double>{0, 0, 300, 150}));
}

TEST(LRootWindowTest, ClientSizeIsConstrainedByTheRootControl)
{
    Window window;
    std::int32_t width = 0;
    std::int32_t height = -5;
    EXPECT_EQ(window.root()->ConstrainClientSize(width, height), 1);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);

    // Minimum and maximum 800 x 630: the window cannot be sized.
    const Probe fixed = LProbeControl::Make(nullptr, L"fixed");
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        NV::SizeLimit limit;
        limit.absOffset = axis == 0 ? 800.0 : 630.0;
        fixed->SetSizeLimits(axis, limit, limit);
    }
    window.root()->SetRootControl(fixed);
    struct Row
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t changed;
    };
    for (const Row& row : {Row{800, 630, 0}, Row{1000, 700, 1}, Row{10, 640, 1}})
    {
        width = row.width;
        height = row.height;
        EXPECT_EQ(window.root()->ConstrainClientSize(width, height), row.changed) << row.width;
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 630);
    }

    // Only a minimum of 300 x 200 pixels, at twice the DPI: larger sizes pass, smaller ones grow
    // to it.
    window.root()->OnDpiChanged(192, 192);
    EXPECT_EQ(window.root()->GetDpiScale(), 2.0f);
    const Probe sizable = LProbeControl::Make(nullptr, L"sizable");
    window.root()->SetRootControl(sizable);
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        NV::SizeLimit minimum;
        minimum.absOffset = axis == 0 ? 300.0 : 200.0;
        sizable->SetSizeLimits(axis, minimum, NV::SizeLimit());
    }
    width = 1000;
    height = 700;
    EXPECT_EQ(window.root()->ConstrainClientSize(width, height), 0);
    width = 100;
    height = 700;
    EXPECT_EQ(window.root()->ConstrainClientSize(width, height), 1);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 700);

    // 800 x 630 at 125 % is 1000 x 787.5: the client size is the one the root control is placed
    // at, in whole pixels, so that neither takes the other to another size.
    window.root()->OnDpiChanged(120, 120);
    const Probe quarter = LProbeControl::Make(nullptr, L"quarter");
    window.root()->SetRootControl(quarter);
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        NV::SizeLimit limit;
        limit.absOffset = axis == 0 ? 1000.0 : 787.5;
        quarter->SetSizeLimits(axis, limit, limit);
    }
    for (const Row& row : {Row{1000, 788, 1}, Row{1000, 787, 0}})
    {
        width = row.width;
        height = row.height;
        EXPECT_EQ(window.root()->ConstrainClientSize(width, height), row.changed) << row.height;
        EXPECT_EQ(width, 1000);
        EXPECT_EQ(height, 787);
    }
}

TEST(LRootWindowTest, RectangleMonitorCursorAndWindowState)
{
    Window window;
    const RCPtr<LRootWindow>& root = window.root();
    const Probe control = LProbeControl::Make(nullptr, L"root");
    root->SetRootControl(control);

    window.os.calls.clear();
    root->SetWindowRect({300, 200, 200, 100});
    EXPECT_EQ(window.os.Count("SetWindowRect"), 0u);
    window.os.invalidated.clear();
    root->SetWindowRect({10, 20, 120, 80});
    EXPECT_EQ(window.os.Count("SetWindowRect"), 1u);
    EXPECT_EQ(root->GetWindowRectCached(), (Rect{10, 20, 120, 80}));
    EXPECT_FALSE(window.os.invalidated.empty());

    root->OnWindowMoved({10, 20, 120, 80}, {0, 0, 1920, 1080});
    root->OnWindowMoved({2000, 20, 120, 80}, {1920, 0, 1280, 1024});
    ASSERT_EQ(window.services.moves.size(), 2u);
    EXPECT_EQ(window.services.moves[1].rootWindow, static_cast<NV::IRootWindow*>(root.Get()));
    EXPECT_EQ(window.services.moves[1].oldMonitor, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(window.services.moves[1].newMonitor, (Rect{1920, 0, 1280, 1024}));

    // No cursor means the application's arrow.
    root->SetCursor(nullptr);
    EXPECT_EQ(window.os.cursor, window.services.CursorFor(L"UI_CURSOR_ARROW"));

    // The pointer: the native window's while it is active, else the application's converted.
    window.os.pointer = {5, 6};
    EXPECT_EQ(root->GetMousePosition(), (NV::PointT<std::int32_t>{5, 6}));
    window.os.active = false;
    window.services.mousePosition = {15, 27};
    EXPECT_EQ(root->GetMousePosition(), (NV::PointT<std::int32_t>{5, 7}));
    window.os.active = true;

    // With the flag, only for the control that holds the focus.
    const Probe other = LProbeControl::Make(control, L"other");
    root->StoreFocusControl(control);
    root->SetOSWindowState(true, other, 1);
    root->SetOSWindowState(true, control, 2);
    root->SetOSWindowState(false, other, 3);
    EXPECT_EQ(window.os.windowStates, (std::vector<std::pair<bool, std::int32_t>>{{true, 2}, {false, 3}}));
}

TEST(LRootWindowTest, OwnerIsTheRootWindowOfTheParentNativeWindow)
{
    Window main;
    FakeOSWindow other;
    other.Attach();
    FakeOSWindow dialog;
    dialog.Attach();
    main.services.rootWindows.push_back(other.rootWindow.Get());
    main.services.rootWindows.push_back(dialog.rootWindow.Get());

    EXPECT_FALSE(dialog.rootWindow->FindOwnerRootWindow());
    dialog.parent = other.GetWindowHandle();
    EXPECT_EQ(dialog.rootWindow->FindOwnerRootWindow().Get(), other.rootWindow.Get());
    dialog.parent = main.os.GetWindowHandle();
    EXPECT_EQ(dialog.rootWindow->FindOwnerRootWindow().Get(), main.root().Get());

    dialog.rootWindow->SetModalRootWindow(RCPtr<LRootWindow>());
    main.root()->SetModalRootWindow(dialog.rootWindow);
    EXPECT_EQ(main.root()->GetModalRootWindow().Get(), dialog.rootWindow.Get());
    main.root()->SetModalRootWindow(RCPtr<LRootWindow>());
}

// A root window owned by its native window goes with it, tree, subscriptions and queue alike,
// whichever of its holders lets go last.
TEST(LRootWindowTest, RootWindowGoesWithItsNativeWindow)
{
    for (const bool outsideHolderLast : {false, true})
    {
        int destroyed = 0;
        const auto counter = NV::MakeRC<LCounter>();
        RCPtr<LRootWindow> kept;
        {
            Window window;
            const Probe root = LProbeControl::Make(nullptr, L"root", &destroyed);
            const Probe child = LProbeControl::Make(root, L"child", &destroyed);
            root->SetStringTable(Table(L"GHK.X", L"Ctrl+VKEY_K"));
            window.root()->SetRootControl(root);
            ASSERT_EQ(child->RequestIdle(), S_OK);
            ASSERT_GE(window.root()->RegisterForNotification(counter, L"X"), 0);
            window.root()->GetHotKeyManager()->HandleKey(NV::KeyCode::Parse(WString(L"Ctrl+VKEY_K")));
            window.root()->PushControl(child);
            if (outsideHolderLast)
                kept = window.root();
        }
        if (outsideHolderLast)
        {
            EXPECT_EQ(destroyed, 0);
            EXPECT_EQ(kept->GetOSServices(), nullptr);
            EXPECT_EQ(kept->SetPendingValue(1), E_FAIL);
            kept = nullptr;
        }
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(counter->goingAway, 1);
        EXPECT_EQ(counter->count, 0);
        EXPECT_EQ(counter->GetRefCount(), 1);
    }
}

// A root control built by the application's factory from the current skin: its tree, its hot
// keys, and nothing of it left once the native window goes.
TEST(LRootWindowTest, RootControlBuiltFromTheSkinGoesWithTheNativeWindow)
{
    using CreationTesting::LStepControl;
    const RCPtr<NV::LControlFactory> factory = CreationTesting::MakeFactory();
    {
        const auto main = CreationTesting::Describe(L"Test.Step", L"main");
        CreationTesting::AddChild(main, L"Test.Step", L"a");
        CreationTesting::AddChild(CreationTesting::AddChild(main, L"Test.Step", L"b"), L"Test.Step", L"c");
        CreationTesting::SetStrings(main, {{L"GHK.X", L"Ctrl+VKEY_K"}});
        NV::LAppSkin::Controls controls;
        controls.Append(main);
        NV::LApplicationDescriptor::Skins skins;
        skins.Append(NV::LAppSkin::Create(NV::AppSkinName(L"Skin1"), nullptr, nullptr, controls));
        factory->SetApplicationDescriptor(NV::LApplicationDescriptor::Create(L"App", skins));
        factory->SetCurrentSkinIndex(0);
    }
    {
        Window window;
        window.services.controlFactory = factory.Get();
        EXPECT_EQ(window.root()->CreateRootControl(L"missing"), E_FAIL);
        EXPECT_FALSE(window.root()->GetRootControl());
        ASSERT_EQ(window.root()->CreateRootControl(L"main"), S_OK);
        const ControlRCPtr root = window.root()->GetRootControl();
        ASSERT_TRUE(root);
        EXPECT_EQ(std::wstring(root->GetName().GetBuffer()), L"main");
        EXPECT_EQ(LStepControl::Alive(), 4);
        EXPECT_EQ(root->GetRect(), (NV::RectT<double>{0, 0, 200, 100}));
        EXPECT_EQ(std::wstring(window.root()->GetHotKeyManager()->FindCommandForKey(
                      NV::KeyCode::Parse(WString(L"Ctrl+VKEY_K")))),
                  L"X");
    }
    EXPECT_EQ(LStepControl::Alive(), 0);
    factory->SetApplicationDescriptor(RCPtr<NV::LApplicationDescriptor>());
    EXPECT_EQ(NV::LControlDescriptor::GetRegisteredCount(), 0u);
}

// When the application forgets the window, only the native window's reference is left: the
// window empties itself (its tree goes, it forgets the native window) and stays for the native
// window until that lets go.
TEST(LRootWindowTest, ForgottenByTheApplicationTheWindowEmptiesItself)
{
    int destroyed = 0;
    Window window;
    const LRootWindow* root = window.root().Get();
    window.root()->SetRootControl(LProbeControl::Make(nullptr, L"root", &destroyed));
    window.os.listed = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(root->GetOSServices());
    EXPECT_EQ(root->GetSelfRefCount(), 0);
    EXPECT_EQ(root->GetRefCount(), 1);
    EXPECT_FALSE(window.os.rootWindow->ProcessIdle(true));
}
} // namespace

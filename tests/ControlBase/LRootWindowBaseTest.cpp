// The root-window logic every window shares, through the headless harness: invalidation clipped
// to the client area, the placement queue, the DPI, idle ticks, routing of presses, releases,
// moves and wheel steps (capture, hover, tool tips, double clicks), and the paint pass with its
// unclipped controls drawn last by z-order.
#include "ControlBase/LRootWindowBase.h"
#include "ControlTreeTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ControlTesting::LProbeControl;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::RCPtr;
using NV::RectT;
using Probe = RCPtr<LProbeControl>;
using IntRect = RectT<std::int32_t>;

// A window of 200 x 100 holding a root control that fills it, with two children side by side.
struct RootTree
{
    RootTree()
    {
        root->Place(0, 0, 200, 100);
        left->Place(0, 0, 100, 100);
        right->Place(100, 0, 100, 100);
        window->SetRootControl(root);
        window->TakeDirty();
        window->invalidated.clear();
    }

    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Probe root = LProbeControl::Make(nullptr, L"root");
    Probe left = LProbeControl::Make(root, L"left");
    Probe right = LProbeControl::Make(root, L"right");

    // Probes take no focus until told: the root and both children take it from then on.
    void MakeFocusable()
    {
        for (const Probe& probe : {root, left, right})
            probe->SetNotFocusable(false);
    }
};

TEST(LRootWindowBaseTest, InvalidationIsClippedToTheClientArea)
{
    const auto window = LTestRootWindow::Create(20, 20);
    struct Row
    {
        IntRect in;
        std::vector<IntRect> out;
    };
    const Row rows[] = {
        {{-10, -10, 30, 30}, {{0, 0, 20, 20}}},
        {{5, 5, 4, 3}, {{5, 5, 4, 3}}},
        {{15, 15, 100, 100}, {{15, 15, 5, 5}}},
        {{20, 0, 5, 5}, {}},
        {{-30, -30, 30, 30}, {}},
        {{0, 0, 0, 10}, {}},
        {{2147483600, 0, 100, 10}, {}},
    };
    for (const Row& row : rows)
    {
        window->invalidated.clear();
        window->InvalidateControlRect(row.in);
        EXPECT_EQ(row.out, window->TakeDirty()) << row.in.x << "," << row.in.y;
        // The native window is asked to repaint exactly what was added.
        EXPECT_EQ(row.out, window->invalidated);
    }
}

TEST(LRootWindowBaseTest, PlacementQueueCollapsesARepeatedLastEntry)
{
    const auto window = LTestRootWindow::Create();
    const Probe a = LProbeControl::Make(nullptr, L"a");
    const Probe b = LProbeControl::Make(nullptr, L"b");

    EXPECT_EQ(E_INVALIDARG, window->PushControl(ControlRCPtr()));
    EXPECT_EQ(1, window->PushControl(a));
    EXPECT_EQ(1, window->PushControl(a));
    EXPECT_EQ(1u, window->GetPlacementQueueCount());
    EXPECT_EQ(2, window->PushControl(b));
    EXPECT_EQ(3, window->PushControl(a));

    EXPECT_EQ(2, window->ProcessPlacementQueue(2));
    EXPECT_EQ(1u, window->GetPlacementQueueCount());
    EXPECT_TRUE(window->Idle());
    EXPECT_EQ(0u, window->GetPlacementQueueCount());
    EXPECT_FALSE(window->Idle());
}

TEST(LRootWindowBaseTest, DpiIs96UnlessTheWindowHasOne)
{
    RootTree tree;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    tree.window->GetDpi(x, y);
    EXPECT_EQ(96u, x);
    EXPECT_EQ(96u, y);
    EXPECT_FLOAT_EQ(1.0f, tree.window->GetDpiScale());

    // 96 was not kept: once the window knows its DPI, it is used.
    tree.window->SetOSDpi(144, 144);
    EXPECT_FLOAT_EQ(1.5f, tree.window->GetDpiScale());

    tree.window->OnDpiChanged(144, 144);
    EXPECT_TRUE(tree.root->scales.empty());
    tree.window->OnDpiChanged(192, 96);
    ASSERT_EQ(1u, tree.root->scales.size());
    EXPECT_FLOAT_EQ(1.5f, tree.root->scales[0].first);
    EXPECT_FLOAT_EQ(1.5f, tree.root->scales[0].second);
    tree.window->OnDpiChanged(192, 192);
    EXPECT_FLOAT_EQ(2.0f, tree.root->scales[1].second);
}

TEST(LRootWindowBaseTest, EachIdlePassTicksTheSubscribedControlsOnce)
{
    RootTree tree;
    struct LTicking : LProbeControl
    {
        using LProbeControl::LProbeControl;
        void OnIdle() override { ++ticks; }
        int ticks = 0;
    };
    const RCPtr<LTicking> ticking(new LTicking(tree.root, L"ticking"));
    ticking->SetCreated(true);

    tree.window->Idle();
    EXPECT_EQ(0, ticking->ticks);
    ticking->RequestIdle();
    tree.window->Idle();
    tree.window->Idle();
    EXPECT_EQ(2, ticking->ticks);
    tree.window->ProcessIdle(false);
    EXPECT_EQ(2, ticking->ticks);
    ticking->ReleaseIdle();
    tree.window->Idle();
    EXPECT_EQ(2, ticking->ticks);

    // A window that is no longer ready takes no subscription; the request waits.
    tree.window->SetReady(false);
    EXPECT_EQ(S_OK, ticking->RequestIdle());
    EXPECT_EQ(0, tree.window->GetRegistrationCount());
}

TEST(LRootWindowBaseTest, ReleasesReachOnlyTheCaptureControl)
{
    RootTree tree;
    // The left control does not capture: its release reaches no control.
    tree.window->Click(1, {10, 10});
    EXPECT_EQ(1u, tree.left->downs.size());
    EXPECT_TRUE(tree.left->ups.empty());
    EXPECT_TRUE(tree.right->ups.empty());
    EXPECT_TRUE(tree.root->ups.empty());

    // The right control captures on press: the release reaches it wherever the pointer is.
    tree.right->captureOnPress = true;
    tree.window->Press(1, {150, 10});
    EXPECT_EQ(tree.right.Get(), tree.window->GetCaptureControl().Get());
    tree.window->Release(1, {10, 10});
    ASSERT_EQ(1u, tree.right->ups.size());
    EXPECT_EQ(-90, tree.right->ups[0]->x);
    EXPECT_EQ(0u, tree.right->ups[0]->buttonsDown);
    EXPECT_TRUE(tree.left->ups.empty());
    EXPECT_FALSE(tree.window->GetCaptureControl());

    // Moves during a capture go to the capture control and hover nothing else.
    tree.window->Press(1, {150, 10});
    tree.left->log.clear();
    tree.window->MoveTo({20, 30});
    EXPECT_EQ((NV::PointT<std::int32_t>{-80, 30}), tree.right->moves.back());
    EXPECT_TRUE(tree.left->log.empty());
    tree.window->Release(1, {20, 30});
}

TEST(LRootWindowBaseTest, DoubleClickFlagsFollowPressAndRelease)
{
    RootTree tree;
    tree.left->captureOnPress = true;
    tree.window->Press(1, {10, 10});
    tree.window->Release(1, {10, 10});
    tree.window->DoubleClick(1, {10, 10});
    tree.window->Release(1, {10, 10});
    std::vector<bool> flags;
    for (std::size_t i = 0; i < 2; ++i)
    {
        flags.push_back(tree.left->downs[i]->doubleClick);
        flags.push_back(tree.left->ups[i]->doubleClick);
    }
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), flags);

    // A second button held while the first is released keeps its bit in the mask.
    tree.window->Press(1, {10, 10});
    tree.window->Press(4, {10, 10});
    tree.window->Release(1, {10, 10});
    EXPECT_EQ(4u, tree.left->ups.back()->buttonsDown);
    tree.window->Release(4, {10, 10});
    EXPECT_EQ(0u, tree.left->ups.back()->buttonsDown);
}

TEST(LRootWindowBaseTest, HoverSwitchesTheToolTip)
{
    RootTree tree;
    tree.left->SetToolTip(L"Left tip");
    const Probe inner = LProbeControl::Make(tree.right, L"inner");
    inner->Place(0, 0, 50, 50);
    inner->UseParentToolTip(true);
    tree.right->SetToolTip(L"Right tip");

    tree.window->MoveTo({10, 10});
    tree.window->MoveTo({110, 10}); // over inner, which shows its parent's tip
    tree.window->MoveTo({170, 10}); // over right itself: same tip, no switch
    EXPECT_EQ((std::vector<std::wstring>{L"tip on left", L"enter left", L"tip off left", L"leave left"}),
              tree.left->log);
    EXPECT_EQ((std::vector<std::wstring>{L"tip on right", L"enter right"}), tree.right->log);
    EXPECT_EQ((std::vector<std::wstring>{L"enter inner", L"leave inner"}), inner->log);

    // Any press hides the tip first.
    tree.window->Press(1, {170, 10});
    EXPECT_EQ(L"tip off right", tree.right->log[2]);
    tree.window->Release(1, {170, 10});
}

TEST(LRootWindowBaseTest, WheelStepsNotTakenGoToTheFocusControl)
{
    RootTree tree;
    tree.MakeFocusable();
    tree.right->SetFocus(true);
    tree.window->Wheel({10, 10}, 1);
    EXPECT_EQ((std::vector<std::wstring>{L"enter left", L"wheel left"}), tree.left->log);
    EXPECT_EQ((std::vector<std::wstring>{L"wheel right"}), tree.right->log);

    tree.left->takesWheel = true;
    tree.window->Wheel({10, 10}, 0);
    EXPECT_EQ(1u, tree.right->log.size());

    // An inactive window takes no mouse input.
    tree.window->active = false;
    tree.window->Wheel({10, 10}, 0);
    tree.window->Click(1, {10, 10});
    EXPECT_EQ(3u, tree.left->log.size());
    EXPECT_EQ(0u, tree.left->downs.size());
}

TEST(LRootWindowBaseTest, UnclippedControlsPaintLastByZOrderThenCollectionOrder)
{
    RootTree tree;
    // Four unclipped children: z-orders 2, 0, 0, 1, collected in drawing order (equal z-orders in
    // insertion order), then painted by z-order, keeping collection order among equal ones.
    const wchar_t* names[] = {L"u1", L"u2", L"u3", L"u4"};
    const std::int32_t zOrders[] = {2, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        const Probe child = LProbeControl::Make(tree.left, names[i]);
        child->Place(i * 10, 0, 10, 10);
        child->Arrange(false, false, false, zOrders[i]);
    }
    // An unclipped grandchild below a clipped control is collected from the nested draw.
    const Probe deep = LProbeControl::Make(tree.right, L"deep");
    deep->Arrange(false, false, false, 1);

    LProbeControl::drawLog().clear();
    tree.window->InvalidateControlRect({0, 0, 200, 100});
    tree.window->Paint();
    EXPECT_EQ((std::vector<std::wstring>{L"root", L"left", L"right", L"u2 (unclipped)", L"u3 (unclipped)",
                                         L"u4 (unclipped)", L"deep (unclipped)", L"u1 (unclipped)"}),
              LProbeControl::drawLog());
    // Nothing is dirty any more.
    LProbeControl::drawLog().clear();
    tree.window->Paint();
    EXPECT_TRUE(LProbeControl::drawLog().empty());
}

TEST(LRootWindowBaseTest, APaintDuringADrawInvalidatesInsteadOfDrawing)
{
    RootTree tree;
    NV::RCPtr<NV::LRenderContextInfo> context = tree.window->recorder->StartPass({0, 0, 200, 100});
    tree.window->recorder->PushState();
    NV::RectRegion region;
    region.AddRect(0, 0, 10, 10);
    LProbeControl::drawLog().clear();
    EXPECT_EQ(S_OK, tree.window->DrawRegion(region));
    EXPECT_TRUE(LProbeControl::drawLog().empty());
    EXPECT_EQ(1, tree.window->wholeWindowInvalidations);
    tree.window->recorder->PopState();
    tree.window->recorder->RenderFinish(context);

    // A size change makes the next paint redraw the whole client area.
    tree.window->SetClientSize(300, 50);
    EXPECT_EQ((std::vector<IntRect>{{0, 0, 300, 50}}), tree.window->TakeDirty());
}

TEST(LRootWindowBaseTest, CaptureFocusAndCursor)
{
    RootTree tree;
    EXPECT_EQ(E_INVALIDARG, tree.window->SetCaptureControl(ControlRCPtr()));
    tree.left->BeginMouseCapture(0, 0, 0);
    tree.right->BeginMouseCapture(0, 0, 0);
    EXPECT_FALSE(tree.left->HasCapture());
    EXPECT_EQ(tree.right.Get(), tree.window->GetCaptureControl().Get());
    tree.window->OnOSCaptureLost();
    EXPECT_FALSE(tree.window->GetCaptureControl());

    tree.MakeFocusable();
    tree.left->SetFocus(true);
    tree.left->OnFocusLost();
    EXPECT_FALSE(tree.window->GetFocusControl());
    EXPECT_EQ(tree.left.Get(), tree.window->GetPreviousFocusControl().Get());
    tree.window->RestoreFocus();
    EXPECT_EQ(tree.left.Get(), tree.window->GetFocusControl().Get());

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope(services);
    tree.left->ApplyCursor();
    EXPECT_EQ((std::vector<std::wstring>{L"UI_CURSOR_ARROW"}), services.loadedCursors);
    EXPECT_EQ(services.CursorFor(L"UI_CURSOR_ARROW"), tree.window->cursors.back());
}
} // namespace

namespace
{
TEST(LRootWindowBaseTest, HarnessClockStepsBothApplicationClocks)
{
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope(services);
    services.milliseconds = 1000;
    EXPECT_EQ(1000u, NV::GetApplicationMilliseconds());
    EXPECT_DOUBLE_EQ(1.0, NV::GetApplicationTime());
    services.Advance(250);
    EXPECT_EQ(1250u, NV::GetApplicationMilliseconds());
    EXPECT_DOUBLE_EQ(1.25, NV::GetApplicationTime());
}

TEST(LRootWindowBaseTest, BuiltInClockInSecondsFollowsTheMillisecondClock)
{
    // The built-in services accumulate the millisecond clock's steps, also across its wrap.
    static std::uint32_t now = 0xFFFFFF00u;
    const NV::MillisecondClock previous = NV::SetMillisecondClock([] { return now; });
    const double start = NV::GetApplicationTime();
    now += 0x200; // wraps
    EXPECT_DOUBLE_EQ(start + 0.512, NV::GetApplicationTime());
    NV::SetMillisecondClock(previous);
}
} // namespace

namespace
{
RCPtr<NV::LKeyParam> Key(std::uint32_t word)
{
    return NV::LKeyParam::Create(NV::KeyCode(word, 0, 0), true);
}

constexpr std::uint32_t kTab = 0x20090000;

TEST(LRootWindowBaseTest, KeysGoStraightToTheFocusControl)
{
    RootTree tree;
    tree.right->SetToolTip(L"tip");
    tree.window->MoveTo({150, 10});
    tree.MakeFocusable();
    tree.left->SetFocus(true);
    const RCPtr<NV::LKeyParam> key = Key(0x20410000);
    EXPECT_EQ(S_OK, tree.window->DeliverKey(key));
    ASSERT_EQ(1u, tree.left->keys.size());
    EXPECT_EQ(key.Get(), tree.left->keys[0].Get());
    EXPECT_EQ(L"tip off right", tree.right->log.back());

    // Without a focus control the key is dropped; an inactive window still delivers keys.
    tree.left->OnFocusLost();
    EXPECT_EQ(1, tree.window->DeliverKey(key));
    tree.window->active = false;
    tree.left->SetFocus(true);
    tree.window->DeliverKey(key);
    EXPECT_EQ(2u, tree.left->keys.size());
}

TEST(LRootWindowBaseTest, TabWrapsInsideTheOnlyWindowOrMovesToTheNext)
{
    RootTree tree;
    tree.root->focusRequests.clear();
    EXPECT_EQ(E_INVALIDARG, tree.window->HandleTabNavigation(nullptr));
    tree.window->HandleTabNavigation(Key(kTab));
    tree.window->HandleTabNavigation(Key(kTab | NV::KeyCode::kShift));
    EXPECT_EQ((std::vector<bool>{true, false}), tree.root->focusRequests);

    tree.window->otherRootWindows = true;
    tree.window->HandleTabNavigation(Key(kTab | NV::KeyCode::kShift));
    EXPECT_EQ((std::vector<bool>{false}), tree.window->tabbedAway);

    // Nothing moves under a modal window or while the window is inactive.
    tree.window->modal = true;
    EXPECT_EQ(1, tree.window->HandleTabNavigation(Key(kTab)));
    tree.window->modal = false;
    tree.window->active = false;
    EXPECT_EQ(1, tree.window->HandleTabNavigation(Key(kTab)));
    EXPECT_EQ(1u, tree.window->tabbedAway.size());
    EXPECT_EQ(2u, tree.root->focusRequests.size());
}
} // namespace

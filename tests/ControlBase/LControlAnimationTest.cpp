// The animations a control steps at idle ticks, with a clock that moves only when the test
// advances it: the scroll animation of an axis with its bounds and its follower, the size
// animations toward the maximum and the minimum, and the position animation.
#include "PointerTesting.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::PointT;
using NV::RCPtr;
using NV::RectT;
using PointerTesting::Control;
using PointerTesting::LPointerControl;

// A window of 300 x 200 with a root control filling it and a panel of 200 x 100 at (10, 10)
// holding an item of 50 x 20 at (10, 10).
struct AnimationTree
{
    // Root goes into the window before the panel and item are made under it, so both hang from a
    // control the window already holds.
    AnimationTree()
    {
        window->SetRootControl(root);
        panel = LPointerControl::Make(root, L"panel", 10, 10, 200, 100);
        item = LPointerControl::Make(panel, L"item", 10, 10, 50, 20);
    }
    // Moves the fake clock first and idles second, so each running animation steps by exactly the
    // milliseconds given, never by real time.
    void Tick(std::uint32_t ms)
    {
        services.Advance(ms);
        window->Idle();
    }

    // Declared before the window and controls, so the fake services are installed before any of
    // them is built and are torn down after them.
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(300, 200);
    Control root = LPointerControl::Make(nullptr, L"root", 0, 0, 300, 200);
    Control panel;
    Control item;
};

TEST(LControlAnimationTest, AStepThatRoundsToNothingMovesNothingAndLosesItsFraction)
{
    AnimationTree tree;
    // Axis 0 at 4 pixels a second between 0 and 1000 with no follower: a 100 ms tick asks for 0.4
    // pixels.
    ASSERT_EQ(tree.panel->BeginAnimation(0, 4.0, 1000.0, 0.0, NV::ControlRCPtr()), S_OK);
    // 0.4 pixels a tick: nothing, and the fraction is not carried into the next tick.
    tree.Tick(100);
    // A second 100 ms tick still asks for only 0.4, so the origin stays at 0 rather than reaching
    // 0.8.
    tree.Tick(100);
    EXPECT_EQ(tree.panel->GetContentOrigin(), (PointT<double>{0, 0}));
    tree.Tick(200);
    EXPECT_EQ(tree.panel->GetContentOrigin(), (PointT<double>{1, 0})) << "0.8 rounds to 1";
    // Stopping hands back the idle request the animation held, so the count drops to zero.
    EXPECT_EQ(tree.panel->StopAnimation(0), S_OK);
    EXPECT_EQ(tree.panel->GetIdleRequestCount(), 0);
}

TEST(LControlAnimationTest, AtItsBoundAScrollKeepsRunningAndItsFollowerKeepsDragging)
{
    AnimationTree tree;
    // The pointer moves with modifier 0x8, and the modifiers then change to 0x1 with no further
    // move, so the drag can only see 0x1 by reading the window at the tick.
    tree.window->modifiers = 0x8;
    tree.window->MoveTo({100, 50});
    tree.window->modifiers = 0x1;
    // Axis 1 at -1000 pixels a second, so each 10 ms tick is -10: -10, -20, then -30 clamps to the
    // lower bound -25, and the fourth tick stays there.
    ASSERT_EQ(tree.panel->BeginAnimation(1, -1000.0, 0.0, -25.0, tree.item), S_OK);
    for (int i = 0; i < 4; ++i)
        tree.Tick(10);
    EXPECT_EQ(tree.panel->GetContentOrigin().y, -25) << "held at the lower bound";
    EXPECT_TRUE(tree.panel->IsAnimating(1));
    EXPECT_EQ(tree.item->hooks.size(), 4u) << "one drag step a tick";
    // The pointer relative to the follower, with the window's modifiers as they are now.
    const PointT<double> place = tree.item->GetOriginInRoot();
    ASSERT_TRUE(tree.item->lastDrag);
    // The drag point is the pointer's (100, 50) less the follower's origin in the root.
    EXPECT_EQ(tree.item->lastDrag->x, 100 - place.x);
    EXPECT_EQ(tree.item->lastDrag->y, 50 - place.y);
    EXPECT_EQ(tree.item->lastDrag->modifiers, 0x1u);

    // Starting it again only takes the new values.
    ASSERT_EQ(tree.panel->BeginAnimation(1, 500.0, 100.0, 0.0, NV::ControlRCPtr()), S_OK);
    // Restarting while running keeps the one idle request it already had.
    EXPECT_EQ(tree.panel->GetIdleRequestCount(), 1);
    tree.Tick(10);
    // The new call passes no follower, so the drag count stays at four.
    EXPECT_EQ(tree.panel->GetContentOrigin().y, 0) << "-25 + 5 is below the new lower bound";
    EXPECT_EQ(tree.item->hooks.size(), 4u);
}

TEST(LControlAnimationTest, StopAnimationForgetsTheFollowerEvenWhenNotRunning)
{
    AnimationTree tree;
    // Not running gives 1, not an error; only axes 0 and 1 exist, so axis 2 gives E_INVALIDARG to
    // both calls.
    EXPECT_EQ(tree.panel->StopAnimation(0), 1);
    EXPECT_EQ(tree.panel->StopAnimation(2), E_INVALIDARG);
    EXPECT_EQ(tree.panel->BeginAnimation(2, 1.0, 1.0, 0.0, tree.item), E_INVALIDARG);

    // 100 pixels a second for 10 ms is one pixel, which the last check reads.
    ASSERT_EQ(tree.panel->BeginAnimation(0, 100.0, 50.0, 0.0, tree.item), S_OK);
    tree.Tick(10);
    EXPECT_EQ(tree.panel->StopAnimation(0), S_OK);
    EXPECT_FALSE(tree.panel->GetAnimationFollower(0));
    EXPECT_EQ(tree.panel->GetIdleRequestCount(), 0);
    // A second stop finds nothing running and gives 1 again.
    EXPECT_EQ(tree.panel->StopAnimation(0), 1);
    tree.Tick(10);
    EXPECT_EQ(tree.panel->GetContentOrigin().x, 1) << "no step after the stop";
}

TEST(LControlAnimationTest, GrowAndShrinkStepOnePixelAMillisecondToTheLimit)
{
    AnimationTree tree;
    // The limits act only once the changed copy is set and placement is recalculated.
    RCPtr<NV::LLayoutDescriptor> layout = tree.item->GetLayout()->Copy();
    layout->xMaxSize.absOffset = 100;
    layout->xMinSize.absOffset = 30;
    tree.item->SetLayout(layout);
    tree.item->CalculatePlacement();

    // The width starts at 50 and grows one pixel a millisecond: 10 ms gives 60, 35 more give 95,
    // and 10 more would give 105 but hold at 100.
    ASSERT_EQ(tree.item->GrowToMaximum(0), S_OK);
    EXPECT_EQ(tree.item->GrowToMaximum(0), 1) << "already running";
    EXPECT_EQ(tree.item->GetIdleRequestCount(), 1);
    tree.Tick(10);
    EXPECT_EQ(tree.item->GetRect().width, 60);
    tree.Tick(35);
    EXPECT_EQ(tree.item->GetRect().width, 95);
    tree.Tick(10);
    EXPECT_EQ(tree.item->GetRect().width, 100) << "held at the maximum";
    EXPECT_TRUE(tree.item->IsGrowing(0));
    tree.Tick(10);
    EXPECT_FALSE(tree.item->IsGrowing(0)) << "a step that changes nothing ends it";
    EXPECT_EQ(tree.item->GetIdleRequestCount(), 0);

    // Shrinking for 50 ms from 100 gives 50.
    ASSERT_EQ(tree.item->ShrinkToMinimum(0), S_OK);
    tree.Tick(50);
    EXPECT_EQ(tree.item->GetRect().width, 50) << "from the width it had, not the grown value";
    // Turning round hands the one idle request on.
    ASSERT_EQ(tree.item->GrowToMaximum(0), S_OK);
    EXPECT_FALSE(tree.item->IsShrinking(0));
    EXPECT_EQ(tree.item->GetIdleRequestCount(), 1);
    // 100 ms from 50 would reach -50, but the width holds at 30, and the tick that changes nothing
    // ends it.
    ASSERT_EQ(tree.item->ShrinkToMinimum(0), S_OK);
    for (int i = 0; i < 10; ++i)
        tree.Tick(10);
    EXPECT_EQ(tree.item->GetRect().width, 30) << "held at the minimum";
    EXPECT_FALSE(tree.item->IsShrinking(0));
    EXPECT_EQ(tree.item->GetIdleRequestCount(), 0);
}

TEST(LControlAnimationTest, GrowAndShrinkNeedAFixedSizeAndAFixedLimit)
{
    struct Row
    {
        const char* what;
        void (*change)(NV::LLayoutDescriptor&);
        NVRESULT grow;
        NVRESULT shrink;
    };
    // Each row builds a fresh tree, changes the item's vertical layout, and checks both calls on
    // axis 1.
    for (const Row& row :
         {
             // With no maximum set only growing fails; the minimum is still fixed, so shrinking
             // starts.
             Row{"no maximum", [](NV::LLayoutDescriptor&) {}, E_FAIL, S_OK},
             Row{"a size following the parent",
                 [](NV::LLayoutDescriptor& l)
                 {
                     l.ySize = {NV::ReferenceKind::Parent, L"", 0.5f, 0.0};
                     l.yMaxSize.absOffset = 80;
                 },
                 E_FAIL, E_FAIL},
             Row{"limits following the children",
                 [](NV::LLayoutDescriptor& l)
                 {
                     l.yMaxSize = {true, NV::kChildrenReferenceName, 0.0f, 10.0};
                     l.yMinSize = {true, NV::kChildrenReferenceName, 0.0f, 10.0};
                 },
                 E_FAIL, E_FAIL},
         })
    {
        AnimationTree tree;
        RCPtr<NV::LLayoutDescriptor> layout = tree.item->GetLayout()->Copy();
        row.change(*layout);
        tree.item->SetLayout(layout);
        EXPECT_EQ(tree.item->GrowToMaximum(1), row.grow) << row.what;
        EXPECT_EQ(tree.item->ShrinkToMinimum(1), row.shrink) << row.what;
    }
    AnimationTree tree;
    // Axis 2 is out of range before any layout is looked at.
    EXPECT_EQ(tree.item->GrowToMaximum(2), E_INVALIDARG);
}

TEST(LControlAnimationTest, ThePositionStepsTowardItsTargetAndStopsThere)
{
    AnimationTree tree;
    // From (10, 10) toward (40, 0) at one pixel a millisecond per axis: after 10 ms x is 20 and y
    // has reached 0.
    tree.item->StartPositionMove(40, 0);
    tree.Tick(10);
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{20, 0, 50, 20}));
    // 50 ms would carry x to 70, but it stops at the target 40.
    tree.Tick(50);
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{40, 0, 50, 20})) << "no further than the target";
    EXPECT_TRUE(tree.item->IsMovingPosition());
    // As with the size animations, the first tick with nothing left to move ends the animation and
    // frees its request.
    tree.Tick(10);
    EXPECT_FALSE(tree.item->IsMovingPosition());
    EXPECT_EQ(tree.item->GetIdleRequestCount(), 0);
}
} // namespace

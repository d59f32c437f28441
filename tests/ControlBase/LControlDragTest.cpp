// Left drags through the headless window's synthetic mouse and a clock that moves only when the
// test advances it: moving a control inside its parent's limits, resizing it by an edge, edge
// scrolling of the parent, moving it over drop targets, scrolling a control's own content with
// the pointer, and the flicks that coast after a quick release.
#include "PointerTesting.h"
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
using Point = PointT<std::int32_t>;
using Hooks = std::vector<std::wstring>;

constexpr std::int32_t kLeft = 1;

// A window with a root control filling it and a panel of 160 x 80 at (20, 10) holding an item of
// 40 x 20 at (10, 30) of the panel's content: the item's top-left corner is (30, 40) in the window.
struct DragTree
{
    explicit DragTree(std::int32_t width = 200, std::int32_t height = 100)
        : window(LTestRootWindow::Create(width, height)),
          root(LPointerControl::Make(nullptr, L"root", 0, 0, width, height))
    {
        window->SetRootControl(root);
        panel = LPointerControl::Make(root, L"panel", 20, 10, 160, 80);
        item = LPointerControl::Make(panel, L"item", 10, 30, 40, 20);
    }

    // Presses the left button at the point, and moves on to each of the others.
    void Drag(const Point& from, std::initializer_list<Point> to)
    {
        window->Press(kLeft, from);
        for (const Point& point : to)
            window->MoveTo(point);
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window;
    Control root;
    Control panel;
    Control item;
};

TEST(LControlDragTest, AMoveInsideTheLimitsKeepsTheControlInTheParentsVisibleContent)
{
    struct Row
    {
        const char* what;
        Point to;
        RectT<double> rect;
    };
    // The press is at (40, 50), 10 pixels into the item.
    for (const Row& row : {Row{"past the left and top", {-50, -50}, {0, 0, 40, 20}},
                           Row{"past the right and bottom", {400, 400}, {120, 60, 40, 20}}})
    {
        DragTree tree;
        tree.item->dragModeOnPress = 2;
        tree.Drag({40, 50}, {row.to});
        EXPECT_EQ(tree.item->GetRect(), row.rect) << row.what;
        // Pushing further against the limit changes nothing and scrolls nothing.
        tree.window->MoveTo({row.to.x * 2, row.to.y * 2});
        EXPECT_EQ(tree.item->GetRect(), row.rect) << row.what;
        EXPECT_FALSE(tree.panel->IsAnimating(0));
        EXPECT_FALSE(tree.panel->IsAnimating(1));
        EXPECT_EQ(tree.panel->GetIdleRequestCount(), 0);
    }

    // Taking new metrics in the middle of a drag does not move the control: the next step counts
    // from where the pointer is.
    DragTree tree;
    tree.item->dragModeOnPress = 2;
    tree.Drag({40, 50}, {{55, 55}});
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{25, 35, 40, 20}));
    tree.item->UpdateDragMetrics();
    EXPECT_EQ(tree.item->GetPressPoint(), (PointT<double>{35, 45}));
    tree.window->MoveTo({60, 57});
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{30, 37, 40, 20}));
}

TEST(LControlDragTest, AnEdgeResizeLeavesAtLeastOnePixel)
{
    struct Row
    {
        const char* what;
        std::int32_t edges;
        Point from;
        Point to;
        RectT<double> rect;
    };
    for (const Row& row : {Row{"right edge out", 0x4, {69, 50}, {79, 50}, {10, 30, 50, 20}},
                           Row{"right edge far left", 0x4, {69, 50}, {-300, 50}, {10, 30, 1, 20}},
                           Row{"left edge far right", 0x8, {31, 50}, {500, 50}, {49, 30, 1, 20}},
                           Row{"bottom edge far up", 0x20, {40, 59}, {40, -300}, {10, 30, 40, 1}},
                           Row{"top edge in", 0x10, {40, 41}, {40, 46}, {10, 35, 40, 15}}})
    {
        DragTree tree;
        tree.item->dragModeOnPress = 4;
        tree.item->dragAxesOnPress = row.edges;
        tree.Drag(row.from, {row.to});
        EXPECT_EQ(tree.item->GetRect(), row.rect) << row.what;
    }
}

TEST(LControlDragTest, NearTheParentsEdgeTheParentScrollsAndTheControlFollows)
{
    DragTree tree;
    tree.item->dragModeOnPress = 3;
    // Pressed at (50, 50), the item's middle; the parent's content (160 wide) lies at x 20 of the
    // window. The item can move 110 pixels right: there its pointer is 40 pixels from the right
    // edge, 10 into the 30-pixel zone.
    tree.Drag({50, 50}, {{160, 50}});
    EXPECT_EQ(tree.item->GetRect().x, 120);
    ASSERT_TRUE(tree.panel->IsAnimating(0));
    EXPECT_DOUBLE_EQ(tree.panel->GetAnimationVelocity(0), 165.0) << "(10 + 1) x 15 pixels per second";
    EXPECT_EQ(tree.panel->GetAnimationFollower(0).Get(), tree.item.Get());
    EXPECT_FALSE(tree.panel->IsAnimating(1));

    // A tick scrolls the parent and gives the item a drag step, so it stays under the pointer.
    const PointT<double> before = tree.item->GetOriginInRoot();
    tree.item->hooks.clear();
    tree.services.Advance(100);
    tree.window->Idle();
    EXPECT_EQ(tree.panel->GetContentOrigin().x, 17) << "16.5 rounded away from zero";
    EXPECT_EQ(tree.item->hooks, (Hooks{L"drag 37,10"}));
    EXPECT_EQ(tree.item->GetOriginInRoot(), before);
    EXPECT_EQ(tree.item->GetRect().x, 137);

    // Toward the left edge the speed is negative; back in the middle the scrolling stops.
    // The visible content now starts at 17: the pointer at 42 of the content is 5 pixels into the
    // left zone.
    tree.window->MoveTo({45, 50});
    EXPECT_DOUBLE_EQ(tree.panel->GetAnimationVelocity(0), -(5 + 1) * 15.0);
    tree.window->MoveTo({100, 50});
    EXPECT_FALSE(tree.panel->IsAnimating(0));

    tree.window->MoveTo({160, 50});
    tree.window->Release(kLeft, {160, 50});
    EXPECT_FALSE(tree.panel->IsAnimating(0)) << "the end of the drag stops it";
    EXPECT_EQ(tree.panel->GetIdleRequestCount(), 0);
    EXPECT_FALSE(tree.panel->GetAnimationFollower(0));
}

TEST(LControlDragTest, DraggingOverADropTargetEntersItAndDropsOnIt)
{
    DragTree tree;
    const Control target = LPointerControl::Make(tree.root, L"target", 100, 0, 100, 100);
    target->acceptsDragged = true;
    tree.item->dragModeOnPress = 1;
    const NV::CursorHandle dropMove = tree.services.CursorFor(L"UI_CURSOR_DROP_MOVE");
    const NV::CursorHandle noDrop = tree.services.CursorFor(L"UI_CURSOR_NO_DROP");
    const NV::CursorHandle arrow = tree.services.CursorFor(L"UI_CURSOR_ARROW");

    tree.Drag({40, 50}, {{45, 50}});
    EXPECT_FALSE(tree.item->IsClipped()) << "drawn over its neighbours while dragged";
    EXPECT_TRUE(target->hooks.empty());
    tree.window->cursors.clear();

    tree.window->MoveTo({130, 50});
    tree.window->MoveTo({140, 50});
    EXPECT_EQ(target->hooks, (Hooks{L"enter item", L"over item", L"over item"}));
    ASSERT_FALSE(tree.window->cursors.empty());
    EXPECT_EQ(tree.window->cursors.back(), dropMove);

    target->hooks.clear();
    tree.window->MoveTo({60, 50});
    EXPECT_EQ(target->hooks, (Hooks{L"leave item"}));
    EXPECT_EQ(tree.window->cursors.back(), noDrop);

    target->hooks.clear();
    tree.window->MoveTo({140, 60});
    tree.window->Release(kLeft, {140, 60});
    EXPECT_EQ(target->hooks, (Hooks{L"enter item", L"over item", L"drop item", L"leave item"}));
    EXPECT_EQ(tree.window->cursors.back(), arrow);
    // It stays where it was dropped, clipped and scrolling with its parent again.
    EXPECT_TRUE(tree.item->IsClipped());
    EXPECT_FALSE(tree.item->GetLayout()->dockedX);
    EXPECT_FALSE(tree.item->GetLayout()->dockedY);
    EXPECT_EQ(tree.item->GetRect(), (RectT<double>{110, 40, 40, 20}));
}

// A control moved over others is docked for the drag where it is: whatever its position refers
// to (a share of the parent's content, an anchor inside itself), it follows the pointer pixel for
// pixel from its place and keeps that place when it never moved.
TEST(LControlDragTest, AControlMovedOverOthersStartsFromItsOwnPlaceWhateverItsPositionRefersTo)
{
    const struct
    {
        const char* what;
        float relOffset;
        float anchor;
        double absOffset;
    } cases[] = {
        {"at an offset of the content's left edge", 0.0f, 0.0f, 60},
        {"at a share of the content's width", 0.5f, 0.0f, -20},
        {"by its centre", 0.0f, 0.5f, 80},
    };
    for (const auto& c : cases)
    {
        for (const bool moved : {true, false})
        {
            DragTree tree;
            tree.item->dragModeOnPress = 1;
            NV::LLayoutDescriptor& layout = *tree.item->GetLayout();
            layout.xPosition.relOffset = c.relOffset;
            layout.xPosition.absOffset = c.absOffset;
            layout.xAnchor = c.anchor;
            tree.item->CalculatePlacement();
            ASSERT_EQ(tree.item->GetRect(), (RectT<double>{60, 30, 40, 20})) << c.what;

            // The item's top-left corner is (80, 40) in the window.
            if (moved)
                tree.Drag({90, 50}, {{91, 50}, {92, 52}});
            else
                tree.Drag({90, 50}, {});
            EXPECT_EQ(tree.item->GetRect(), (RectT<double>{moved ? 62.0 : 60.0, moved ? 32.0 : 30.0, 40, 20}))
                << c.what << (moved ? ", while dragged" : ", pressed");
            tree.window->Release(kLeft, moved ? Point{92, 52} : Point{90, 50});
            EXPECT_EQ(tree.item->GetRect(), (RectT<double>{moved ? 62.0 : 60.0, moved ? 32.0 : 30.0, 40, 20}))
                << c.what << (moved ? ", dropped" : ", released");
        }
    }
}

TEST(LControlDragTest, ADropTargetScrollsWhileThePointerIsNearItsEdges)
{
    struct Row
    {
        std::int32_t x;
        std::int32_t y;
        double velocityX;
        double velocityY;
    };
    // The target's client area is 100 x 100 at (100, 0); 10 pixels past the start of a zone scroll at
    // 165 pixels per second.
    for (const Row& row :
         {Row{180, 50, 165, 0}, Row{120, 50, -165, 0}, Row{150, 80, 0, 165}, Row{150, 50, 0, 0}})
    {
        DragTree tree;
        const Control target = LPointerControl::Make(tree.root, L"target", 100, 0, 100, 100);
        target->acceptsDragged = true;
        target->autoScrollEdges = 0x4 | 0x8 | 0x10 | 0x20;
        tree.item->dragModeOnPress = 1;
        tree.Drag({40, 50}, {{45, 50}, {row.x, row.y}});
        for (std::int32_t axis = 0; axis < 2; ++axis)
        {
            const double velocity = axis == 0 ? row.velocityX : row.velocityY;
            EXPECT_EQ(target->IsAnimating(axis), velocity != 0.0) << row.x << "," << row.y;
            if (velocity != 0.0)
            {
                EXPECT_DOUBLE_EQ(target->GetAnimationVelocity(axis), velocity);
                EXPECT_EQ(target->GetAnimationFollower(axis).Get(), tree.item.Get());
            }
        }
        tree.window->Release(kLeft, {row.x, row.y});
        EXPECT_FALSE(target->IsAnimating(0) || target->IsAnimating(1));
        EXPECT_EQ(target->GetIdleRequestCount(), 0);
    }
}

// A view that scrolls its own content with the pointer, filling a wide window.
struct ScrollTree : DragTree
{
    ScrollTree() : DragTree(1200, 1200)
    {
        view = LPointerControl::Make(root, L"view", 0, 0, 1200, 1200);
        view->dragModeOnPress = 6;
        // The press is a drag at once, so the drag counts from the press.
        view->SetDragThreshold(0);
    }
    Control view;
};

TEST(LControlDragTest, ScrollingByDragKeepsTheContentUnderThePointerAndMeasuresItsSpeed)
{
    ScrollTree tree;
    tree.view->dragAxesOnPress = 1;
    tree.Drag({1100, 50}, {});
    ASSERT_TRUE(tree.view->IsDragging(kLeft));
    // After a pause of 0.2 s or more the speed is the last step's alone.
    tree.services.Advance(200);
    tree.window->MoveTo({800, 20});
    EXPECT_EQ(tree.view->GetContentOrigin(), (PointT<double>{300, 0})) << "only the horizontal axis";
    EXPECT_DOUBLE_EQ(tree.view->DragVelocity().x, 1500.0);
    // Otherwise the average of the step's speed and the previous one.
    tree.services.Advance(100);
    tree.window->MoveTo({500, 20});
    EXPECT_EQ(tree.view->GetContentOrigin().x, 600);
    EXPECT_DOUBLE_EQ(tree.view->DragVelocity().x, 0.5 * 3000.0 + 0.5 * 1500.0);
    tree.services.Advance(250);
    tree.window->MoveTo({400, 20});
    EXPECT_DOUBLE_EQ(tree.view->DragVelocity().x, 400.0);
    // The content never goes before the start of the range.
    tree.services.Advance(10);
    tree.window->MoveTo({1200, 20});
    EXPECT_EQ(tree.view->GetContentOrigin().x, 0);
}

TEST(LControlDragTest, OnlyAQuickReleaseAtSpeedFlicksAndOnlyOnItsAxes)
{
    struct Row
    {
        const char* what;
        std::int32_t axes;
        std::int32_t distance;
        std::uint32_t pauseBeforeRelease;
        bool flickX;
        bool flickY;
    };
    // Each drag moves by the distance in one second, on both axes.
    for (const Row& row :
         {Row{"at speed", 3, 1000, 99, true, true},
          Row{"a release 100 ms after the last move", 3, 1000, 100, false, false},
          Row{"999 pixels per second", 3, 999, 0, false, false},
          Row{"horizontal only", 1, 1000, 0, true, false}, Row{"vertical only", 2, 1000, 0, false, true}})
    {
        ScrollTree tree;
        tree.view->dragAxesOnPress = row.axes;
        tree.Drag({1100, 1100}, {});
        tree.services.Advance(1000);
        tree.window->MoveTo({1100 - row.distance, 1100 - row.distance});
        tree.services.Advance(row.pauseBeforeRelease);
        tree.window->Release(kLeft, {1100 - row.distance, 1100 - row.distance});
        EXPECT_EQ(tree.view->IsFlicking(0), row.flickX) << row.what;
        EXPECT_EQ(tree.view->IsFlicking(1), row.flickY) << row.what;
        EXPECT_EQ(tree.view->IsAnimating(0), row.flickX) << row.what;
        EXPECT_EQ(tree.view->IsAnimating(1), row.flickY) << row.what;
        EXPECT_EQ(tree.view->GetIdleRequestCount(), (row.flickX ? 1 : 0) + (row.flickY ? 1 : 0)) << row.what;
    }
}

TEST(LControlDragTest, AFlickCoastsForASecondThenSlowsDownAndStops)
{
    ScrollTree tree;
    tree.view->dragAxesOnPress = 1;
    tree.Drag({1100, 50}, {});
    tree.services.Advance(200);
    tree.window->MoveTo({800, 50});
    tree.window->Release(kLeft, {800, 50});
    ASSERT_TRUE(tree.view->IsFlicking(0));
    const auto tick = [&]
    {
        tree.services.Advance(100);
        tree.window->Idle();
    };

    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(tree.view->GetContentOrigin().x, 300 + 1500);
    EXPECT_DOUBLE_EQ(tree.view->GetAnimationVelocity(0), 1500.0) << "at full speed for one second";
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_DOUBLE_EQ(tree.view->GetAnimationVelocity(0), 500.0) << "1000 less after one more second";
    int ticks = 0;
    while (tree.view->IsAnimating(0) && ticks < 100)
    {
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 5) << "it stops once the speed is not above a tick's slowing";
    EXPECT_FALSE(tree.view->IsFlicking(0));
    EXPECT_EQ(tree.view->GetIdleRequestCount(), 0);
}

TEST(LControlDragTest, ALeftPressStopsAFlick)
{
    ScrollTree tree;
    tree.view->dragAxesOnPress = 1;
    tree.Drag({1100, 50}, {});
    tree.services.Advance(200);
    tree.window->MoveTo({800, 50});
    tree.window->Release(kLeft, {800, 50});
    tree.services.Advance(100);
    tree.window->Idle();
    ASSERT_TRUE(tree.view->IsAnimating(0));

    tree.view->SetDragThreshold(1);
    tree.window->Press(kLeft, {800, 50});
    EXPECT_FALSE(tree.view->IsAnimating(0));
    EXPECT_FALSE(tree.view->IsFlicking(0));
    EXPECT_EQ(tree.view->GetIdleRequestCount(), 0);
    EXPECT_TRUE(tree.view->IsPressed(kLeft)) << "an ordinary press once the flick stopped";
    tree.window->Release(kLeft, {800, 50});

    // A flick's flag that outlived its animation makes the press a drag at once.
    tree.view->RaiseFlickFlag();
    tree.window->Press(kLeft, {800, 50});
    EXPECT_TRUE(tree.view->IsDragging(kLeft));
}

TEST(LControlDragTest, ModesOnTheParentsContentDoNothingOnAControlWithoutParent)
{
    for (const std::int32_t mode : {3, 5, 6})
    {
        DragTree tree;
        tree.root->dragModeOnPress = mode;
        tree.Drag({5, 5}, {{150, 90}});
        ASSERT_TRUE(tree.root->IsDragging(kLeft)) << mode;
        EXPECT_EQ(tree.root->GetRect(), (RectT<double>{0, 0, 200, 100})) << mode;
        EXPECT_EQ(tree.root->GetContentOrigin(), (PointT<double>{0, 0})) << mode;
        tree.window->Release(kLeft, {150, 90});
    }
}
} // namespace

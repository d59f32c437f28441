// Placement and invalidation of controls in a tree hosted by the headless root window: applying a
// rectangle and what it sets off (children, later siblings, the parent's queued placement), the
// minimum and maximum rules with children and label text, the DPI scale of design units, top-level
// placement against the screen, dirty rectangles climbing to the window, and scrolling.
#include "ControlBase/LControl.h"
#include "ControlTreeTesting.h"
#include "Renderer/LFont.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using ControlTesting::LProbeControl;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LLayoutDescriptor;
using NV::PlacementReference;
using NV::PositionPlacement;
using NV::RCPtr;
using NV::ReferenceKind;
using NV::SizeLimit;
using Rect = NV::RectT<double>;
using IntRect = NV::RectT<std::int32_t>;
using Arrange = std::function<void(LLayoutDescriptor&)>;

// A control with a layout made by the test, counting what its parent tells it.
class LPlaced : public NV::LControl
{
public:
    using LControl::LControl;

    // Makes the control, fills a new layout through setUp when one is given, and marks the control
    // created, so the caller only has to place it.
    static RCPtr<LPlaced> Make(const ControlRCPtr& parent, const wchar_t* name, const Arrange& setUp = {})
    {
        RCPtr<LPlaced> control(new LPlaced(parent, name));
        auto layout = NV::MakeRC<LLayoutDescriptor>();
        if (setUp)
            setUp(*layout);
        control->SetLayout(layout);
        control->SetCreated(true);
        return control;
    }

    // Counts how often the parent passes a window size down, then carries on with the base
    // behaviour.
    NVRESULT OnWindowResized(const NV::SizeT<std::int32_t>& size) override
    {
        ++resized;
        return LControl::OnWindowResized(size);
    }
    // Counts the parent's scroll reports, so the scrolling test can check each child hears of a
    // scroll once.
    NVRESULT OnParentScrolled(const NV::PointT<double>& before, const NV::PointT<double>& after) override
    {
        ++scrolled;
        return LControl::OnParentScrolled(before, after);
    }
    // Writes the protected overflow settings directly; the label test sets both to 1 on an
    // expanding label.
    void SetOverflow(std::int32_t x, std::int32_t y)
    {
        mOverflowX = x;
        mOverflowY = y;
    }
    void SetSizeFollowsChildren(bool follows) { mHasSizeLimits = follows; }
    // at() throws for an index beyond the look weights, so the weight for look 0 needs the look
    // added first.
    void SetWeight(std::size_t index, float weight) { mLookWeights.at(index) = weight; }

    int resized = 0;
    int scrolled = 0;
};
using Placed = RCPtr<LPlaced>;

// Each axis is placed at 0 of the client's extent and sized at 1.0 times it, so the control fills
// its parent's client area exactly.
void FillClient(LLayoutDescriptor& layout)
{
    layout.xPosition = {ReferenceKind::Client, L"", 0.0f, 0.0};
    layout.yPosition = {ReferenceKind::Client, L"", 0.0f, 0.0};
    layout.xSize = {ReferenceKind::Client, L"", 1.0f, 0.0};
    layout.ySize = {ReferenceKind::Client, L"", 1.0f, 0.0};
}

// Each axis is placed at 0 times the client plus the offset and sized at 0 times itself plus the
// length. At(10, 10, 1, 1) therefore gives the rectangle (10, 10, 1, 1).
Arrange At(double x, double y, double width, double height)
{
    return [=](LLayoutDescriptor& layout)
    {
        layout.xPosition = {ReferenceKind::Client, L"", 0.0f, x};
        layout.yPosition = {ReferenceKind::Client, L"", 0.0f, y};
        layout.xSize = {ReferenceKind::Self, L"", 0.0f, width};
        layout.ySize = {ReferenceKind::Self, L"", 0.0f, height};
    };
}

// A window of 200 by 100 whose root control fills it; the dirty region and the placement queue are
// empty when a test starts.
struct PlacementTree
{
    // The root is placed, then everything the placement queued is run, and the dirty areas are
    // dropped, so a test sees only its own changes.
    PlacementTree()
    {
        window->SetRootControl(root);
        root->CalculatePlacement();
        Settle();
    }
    void Settle()
    {
        // Idle is called until it reports no more work, so chained placements all finish.
        while (window->Idle())
        {
        }
        window->TakeDirty();
    }

    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    Placed root = LPlaced::Make(nullptr, L"root", FillClient);
};

TEST(LControlPlacementTest, SetBoundsAnswersAndRePlacesChildrenOnlyForARealSizeChange)
{
    PlacementTree tree;
    const Placed box = LPlaced::Make(tree.root, L"box", At(10, 10, 1, 1));
    const Placed inner = LPlaced::Make(box, L"inner", FillClient);
    box->CalculatePlacement();
    tree.Settle();
    ASSERT_EQ(box->GetRect(), (Rect{10, 10, 1, 1}));
    inner->resized = 0;

    // Passing the current rectangle again answers 1 and invalidates nothing.
    EXPECT_EQ(box->SetBounds({10, 10}, {1, 1}), 1) << "the current rectangle";
    EXPECT_TRUE(tree.window->TakeDirty().empty());

    // A change of 1e-15 is stored and repainted, but it lies below the size-change threshold, so
    // inner is not told of a resize.
    EXPECT_EQ(box->SetBounds({10, 10}, {1 + 1e-15, 1}), S_OK);
    EXPECT_EQ(box->GetRect().width, 1 + 1e-15) << "stored all the same";
    EXPECT_EQ(inner->resized, 0) << "below the size-change threshold the children stay";
    EXPECT_FALSE(tree.window->TakeDirty().empty());

    EXPECT_EQ(box->SetBounds({10, 10}, {30, 20}), S_OK);
    EXPECT_EQ(inner->resized, 1);
    // Inner fills the box at its own origin, so its rectangle is (0, 0, 30, 20) whatever the box's
    // position.
    EXPECT_EQ(inner->GetRect(), (Rect{0, 0, 30, 20}));
    // Old and new area, each grown by a pixel, in window pixels: the new one covers the old.
    NV::RectRegion dirty;
    tree.window->TakeDirtyRegion(dirty);
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(dirty.GetBounds(left, top, right, bottom));
    // The old (10, 10, 1, 1) grows to (9, 9, 3, 3) and the new (10, 10, 30, 20) to (9, 9, 32, 22),
    // which contains it.
    EXPECT_EQ((IntRect{left, top, right - left, bottom - top}), (IntRect{9, 9, 32, 22}));
    std::int64_t area = 0;
    for (const NV::RectRegionNode* node = dirty.GetHead(); node != nullptr; node = node->next)
        area += static_cast<std::int64_t>(node->right - node->left) * (node->bottom - node->top);
    // Summing the region's bands confirms it holds only the new grown area.
    EXPECT_EQ(area, 32 * 22) << "and nothing else";
}

// c is placed at a's right edge plus 5, which is 25. d is placed at c's right edge, which is 41.
TEST(LControlPlacementTest, LaterSiblingsFollowPastUnchangedOnes)
{
    PlacementTree tree;
    const Placed a = LPlaced::Make(tree.root, L"a", At(0, 0, 20, 10));
    const Placed b = LPlaced::Make(tree.root, L"b", At(0, 50, 30, 10));
    const Placed c = LPlaced::Make(tree.root, L"c",
                                   [](LLayoutDescriptor& l) {
                                       l.xPosition = {ReferenceKind::Sibling, L"a", 1.0f, 5.0};
                                   });
    const Placed d = LPlaced::Make(tree.root, L"d",
                                   [](LLayoutDescriptor& l) {
                                       l.xPosition = {ReferenceKind::Sibling, L"c", 1.0f, 0.0};
                                   });
    for (const Placed& control : {a, b, c, d})
        control->CalculatePlacement();
    tree.Settle();
    ASSERT_EQ(c->GetRect().x, 25);
    ASSERT_EQ(d->GetRect().x, 41);

    // b does not refer to a and stays; c, behind it, still follows a, and d follows c.
    PositionPlacement position;
    PlacementReference size;
    // Axis 0 is x. Widening a to 50 moves its right edge to 50, so c goes to 55 and d moves by the
    // same 30, to 71.
    ASSERT_EQ(a->GetPlacement(0, position, size), S_OK);
    size.absOffset = 50;
    EXPECT_EQ(a->SetPlacement(0, position, size), S_OK);
    EXPECT_EQ(b->GetRect(), (Rect{0, 50, 30, 10}));
    EXPECT_EQ(c->GetRect().x, 55);
    EXPECT_EQ(d->GetRect().x, 71);
}

// Each case is placed alone under the root and then removed. The trace names the case whose
// rectangle differs.
TEST(LControlPlacementTest, FixedLimitsGrowAndShrinkAroundTheAnchor)
{
    PlacementTree tree;
    struct Case
    {
        const char* why;
        Arrange setUp;
        Rect expected;
    };
    const Case cases[] = {
        {"minimum 800 on 700 at anchor 0.5 moves left by 50",
         [](LLayoutDescriptor& l)
         {
             // With anchor 0.5, position 400 is the middle of the 700, so x is 50. The minimum
             // grows the width by 100, half of it on each side, which gives x 0 and width 800.
             At(400, 0, 700, 10)(l);
             l.xAnchor = 0.5f;
             l.xMinSize = {false, L"", 0.0f, 800.0};
         },
         {0, 0, 800, 10}},
        {"a maximum of 0 is none",
         [](LLayoutDescriptor& l)
         {
             At(0, 0, 700, 10)(l);
             l.xMaxSize = {false, L"", 0.0f, 0.0};
         },
         {0, 0, 700, 10}},
        {"a children minimum without children changes nothing",
         [](LLayoutDescriptor& l)
         {
             At(0, 0, 30, 10)(l);
             l.xMinSize = {true, NV::kChildrenReferenceName, 1.0f, 0.0};
         },
         {0, 0, 30, 10}},
        {"a fixed maximum on y",
         [](LLayoutDescriptor& l)
         {
             // The position is 1.0 of the client, the bottom at 100, and anchor 1 pins the bottom
             // edge there. Capping 90 at 40 puts the top at 60.
             At(0, 0, 30, 90)(l);
             l.yAnchor = 1.0f;
             l.yPosition = {ReferenceKind::Client, L"", 1.0f, 0.0};
             l.yMaxSize = {false, L"", 0.0f, 40.0};
         },
         {0, 60, 30, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const Placed control = LPlaced::Make(tree.root, L"limited", c.setUp);
        EXPECT_EQ(control->CalculatePlacement(), S_OK);
        EXPECT_EQ(control->GetRect(), c.expected);
        // The control is removed before the next case adds another under the same name.
        tree.root->GetChildren().Remove(control);
    }
}

TEST(LControlPlacementTest, ChildrenMinimumFollowsTheChildrenWhereTheyAreShown)
{
    PlacementTree tree;
    // The x minimum is the children's extent plus 4. The y minimum follows the child named tall
    // alone.
    const Placed panel = LPlaced::Make(tree.root, L"panel",
                                       [](LLayoutDescriptor& l)
                                       {
                                           At(10, 10, 20, 20)(l);
                                           l.xMinSize = {true, NV::kChildrenReferenceName, 1.0f, 4.0};
                                           l.yMinSize = {true, L"tall", 1.0f, 0.0};
                                       });
    const Placed wide = LPlaced::Make(panel, L"wide", At(5, 0, 60, 10));
    const Placed tall = LPlaced::Make(panel, L"tall", At(0, 2, 10, 50));
    // Not clipped: drawn over the parent's edge, it asks no room of it (unless named alone).
    const Placed loose = LPlaced::Make(panel, L"loose", At(0, 0, 150, 10));
    loose->SetClip(false);
    wide->CalculatePlacement();
    tall->CalculatePlacement();
    loose->CalculatePlacement();
    tree.Settle();

    // 65 is wide's right edge, 5 plus 60. 150 is loose's width, counted only when it is asked for
    // alone.
    EXPECT_EQ(panel->GetChildrenExtent(0, 2, 0), 65.0);
    EXPECT_EQ(panel->GetChildrenExtent(2, 2, 0), 150.0) << "a single child counts clipped or not";
    EXPECT_EQ(panel->GetChildrenExtent(2, 1, 0), 0.0);
    // The width is 65 plus 4, which is 69. The height is tall's bottom, 2 plus 50, which is 52.
    // Both are reached only once the queue runs after the children move.
    EXPECT_EQ(panel->GetRect(), (Rect{10, 10, 69, 52})) << "placed through the queue as children moved";
}

TEST(LControlPlacementTest, LabelThatExpandsGrowsItsControlByTheMeasuredText)
{
    using namespace LookTesting;
    // The recording renderer is installed for the scope. The inner block ends the tree before the
    // scope is left.
    RCPtr<RendererTesting::LRecordingRenderer> renderer = NV::MakeRC<RendererTesting::LRecordingRenderer>();
    RendererTesting::CApplicationRendererScope scope{renderer};
    {
        PlacementTree tree;
        const Placed label = LPlaced::Make(tree.root, L"label",
                                           [](LLayoutDescriptor& l)
                                           {
                                               At(0, 0, 16, 12)(l);
                                               l.xMaxSize = {false, L"", 0.0f, 100.0};
                                           });
        RCPtr<NV::LLook> look;
        ASSERT_EQ(
            NV::LLook::Create(look,
                              Handle(Docked(ColourPart(0xFF000000, 1, 1), 15), nullptr,
                                     Text(Placement(0.0f, 1.0f, 0.0f, 1.0f), ColourPart(0xFFFFFFFF, 1, 1))),
                              false),
            S_OK);
        label->AddLook(look);
        // Look 0 gets weight 1 so that its text is what the label measures.
        label->SetWeight(0, 1.0f);
        look->SetFont(NV::LFont::GetFont(L"Placement Test Sans", 9.0f, 0));
        label->SetOverflow(1, 1);

        // Ten characters of 6 pixels: 60 wide, one line of 12.
        label->SetText(L"ABCDEFGHIJ");
        EXPECT_EQ(label->GetRect(), (Rect{0, 0, 60, 12}));
        EXPECT_FALSE(look->GetFontText()->GetWrap());

        // Twenty characters would be 120, beyond the maximum of 100: the text wraps there instead,
        // and the height grows by the second line.
        label->SetText(L"ABCDEFGHIJ ABCDEFGHI");
        EXPECT_TRUE(look->GetFontText()->GetWrap());
        EXPECT_EQ(label->GetRect(), (Rect{0, 0, 100, 24}));
        // The children are cleared while the look and font still exist, before the tree and then
        // the renderer scope end.
        tree.root->GetChildren().RemoveAll();
    }
}

TEST(LControlPlacementTest, DesignUnitsFollowTheWindowsScale)
{
    PlacementTree tree;
    // At 144 DPI the effective scale is 1.5, so the design values 10, 20 and 10 become the pixels
    // 15, 30 and 15.
    tree.window->SetOSDpi(144, 144);
    const Placed control = LPlaced::Make(tree.root, L"scaled", At(10, 0, 20, 10));
    EXPECT_EQ(control->GetEffectiveScale(), 1.5f);
    control->CalculatePlacement();
    EXPECT_EQ(control->GetRect(), (Rect{15, 0, 30, 15}));

    PositionPlacement position;
    PlacementReference size;
    ASSERT_EQ(control->GetPlacement(0, position, size), S_OK);
    EXPECT_EQ(position.absOffset, 15.0);
    // Pixels go in: 30 pixels divided by 1.5 are stored as 20 design units, and read back as 30.
    position.absOffset = 30;
    EXPECT_EQ(control->SetPlacement(0, position, size), S_OK) << "reads back as given";
    EXPECT_EQ(control->GetLayout()->xPosition.absOffset, 20.0) << "stored in design units";
    EXPECT_EQ(control->GetRect().x, 30);

    // Axis 1 is y. A minimum of 30 pixels is stored as 20, and it lifts the height from 15 to 30.
    // Axis 2 does not exist and gives E_INVALIDARG.
    ASSERT_EQ(control->SetSizeLimits(1, {false, L"", 0.0f, 30.0}, {}), S_OK);
    EXPECT_EQ(control->GetLayout()->yMinSize.absOffset, 20.0);
    SizeLimit minimum;
    SizeLimit maximum;
    ASSERT_EQ(control->GetSizeLimits(1, minimum, maximum), S_OK);
    EXPECT_EQ(minimum.absOffset, 30.0);
    EXPECT_EQ(control->GetRect().height, 30);
    EXPECT_EQ(control->GetPlacement(2, position, size), E_INVALIDARG);

    // A control that does not scale with the window keeps its design units as pixels.
    NV::RCPtr<LLayoutDescriptor> layout = control->GetLayout()->Copy();
    layout->dpiScaled = false;
    control->SetLayout(layout);
    EXPECT_EQ(control->GetEffectiveScale(), 1.0f);
}

// The synthetic window with its client area at a place on the screen.
class LPlacedWindow : public LTestRootWindow
{
public:
    // The client rectangle on the screen is given directly, and it is what OSGetWindowRect
    // reports.
    static RCPtr<LPlacedWindow> Create(const IntRect& client)
    {
        RCPtr<LPlacedWindow> window(new LPlacedWindow());
        window->mScreenRect = client;
        return window;
    }

protected:
    LPlacedWindow() : LTestRootWindow(0, 0) {}
    bool OSGetWindowRect(IntRect& rect) override
    {
        rect = mScreenRect;
        return true;
    }
    // Each move the control asks for is recorded and taken on as the new screen rectangle.
    bool OSSetWindowRect(const IntRect& rect) override
    {
        moves.push_back(rect);
        mScreenRect = rect;
        return true;
    }

public:
    // The user drags the window's frame.
    void Drag(std::int32_t width, std::int32_t height)
    {
        // A user's resize changes the size without being recorded as a move.
        mScreenRect.width = width;
        mScreenRect.height = height;
    }
    std::vector<IntRect> moves;

private:
    IntRect mScreenRect;
};

// The client lies at (300, 200) on the screen, 400 by 300, and the pointer is at (350, 260).
TEST(LControlPlacementTest, TopLevelControlMeasuresAgainstScreenClientAndPointer)
{
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope(services);
    services.mousePosition = {350, 260};
    const auto window = LPlacedWindow::Create({300, 200, 400, 300});

    const Placed top = LPlaced::Make(nullptr, L"top",
                                     [](LLayoutDescriptor& l)
                                     {
                                         l.xPosition = {ReferenceKind::Parent, L"", 0.0f, 0.0};
                                         l.yPosition = {ReferenceKind::Parent, L"", 0.0f, 0.0};
                                     });
    EXPECT_EQ(top->CalculatePlacement(), E_FAIL) << "created, with no root window of its own";
    window->SetRootControl(top);
    // The window makes its root control fill it; this one is placed against the screen again.
    EXPECT_EQ(top->GetRect(), (Rect{0, 0, 400, 300}));
    window->moves.clear();
    EXPECT_EQ(top->SetPlacements({0.0f, ReferenceKind::Parent, L"", 0.0f, 0.0, false},
                                 {ReferenceKind::Self, L"", 0.0f, 16.0},
                                 {0.0f, ReferenceKind::Parent, L"", 0.0f, 0.0, false},
                                 {ReferenceKind::Self, L"", 0.0f, 40.0}),
              S_OK);
    EXPECT_EQ(top->CalculatePlacement(), 1) << "placed already";
    // The screen's origin lies at (-300, -200) from the client. The window keeps its place and
    // takes the control's size of 16 by 40.
    EXPECT_EQ(top->GetRect(), (Rect{-300, -200, 16, 40})) << "the screen's origin, seen from the window";
    EXPECT_EQ(window->moves, (std::vector<IntRect>{{300, 200, 16, 40}})) << "the window follows its size";

    PositionPlacement position;
    PlacementReference size;
    top->GetPlacement(0, position, size);
    // Anchor 1 at 1.0 of the client puts x's right edge on the client's right edge. The y size
    // reuses x's size of 16.
    position = {1.0f, ReferenceKind::Client, L"", 1.0f, 0.0, false};
    EXPECT_EQ(top->SetPlacements(position, size, {0.0f, ReferenceKind::Sibling, L"", 0.0f, 0.0, false}, size),
              S_OK);
    // The client is now 16 wide, so anchor 1 puts x at 0. y is the pointer's 260 less the client's
    // top of 200, which is 60.
    EXPECT_EQ(top->GetRect(), (Rect{0, 60, 16, 16})) << "the client's right edge; the pointer's height";
    EXPECT_EQ(window->moves.back(), (IntRect{300, 200, 16, 16}));

    // A new client size the control does not follow is taken back.
    window->moves.clear();
    // The frame is dragged to 400 by 300. The control's own size of 16 by 16 is then sent back to
    // the window.
    window->Drag(400, 300);
    top->OnWindowResized({400, 300});
    EXPECT_EQ(window->moves, (std::vector<IntRect>{{300, 200, 16, 16}}));

    // Not yet created, it may measure against the application's active window.
    const Placed fresh = LPlaced::Make(nullptr, L"fresh");
    fresh->SetCreated(false);
    EXPECT_EQ(fresh->CalculatePlacement(), E_FAIL) << "no window at all";
    services.activeRootWindow = window.Get();
    EXPECT_EQ(fresh->CalculatePlacement(), S_OK);
    // The root is detached so the window releases the control before both go.
    window->SetRootControl(nullptr);
}

// The parent spans 50 to 100 across, so outside, at the parent's x of 60, lies wholly past its
// edge. Dirty rectangles grow by one pixel on each side.
TEST(LControlPlacementTest, InvalidationClimbsToTheWindow)
{
    PlacementTree tree;
    const Placed child = LPlaced::Make(tree.root, L"child", At(20, 30, 40, 20));
    const Placed parent = LPlaced::Make(tree.root, L"parent", At(50, 0, 50, 50));
    const Placed outside = LPlaced::Make(parent, L"outside", At(60, 10, 10, 10));
    for (const Placed& control : {child, parent, outside})
        control->CalculatePlacement();
    tree.Settle();

    // The child's (0, 0, 10, 10) is (20, 30, 10, 10) in the window. Grown by one pixel, it becomes
    // (19, 29, 12, 12).
    child->Invalidate({0, 0, 10, 10}, true);
    EXPECT_EQ(tree.window->TakeDirty(), (std::vector<IntRect>{{19, 29, 12, 12}}));

    outside->Invalidate({0, 0, 10, 10}, true);
    EXPECT_TRUE(tree.window->TakeDirty().empty()) << "clipped away by its parent";

    outside->SetClip(false);
    // The repaint queued by SetClip itself is dropped, so only the next invalidation is checked.
    tree.window->TakeDirty();
    outside->Invalidate({0, 0, 10, 10}, true);
    // The parent's origin (50, 0) plus (60, 10) gives (110, 10). Grown by one pixel, that is (109,
    // 9, 12, 12).
    EXPECT_EQ(tree.window->TakeDirty(), (std::vector<IntRect>{{109, 9, 12, 12}})) << "unclipped: unchanged";

    // An invisible control passes nothing on.
    child->SetVisible(false);
    // The child's whole rectangle (20, 30, 40, 20), grown by a pixel, is repainted when it is
    // hidden.
    EXPECT_EQ(tree.window->TakeDirty(), (std::vector<IntRect>{{19, 29, 42, 22}}))
        << "hiding repaints its place";
    child->Invalidate({0, 0, 10, 10}, true);
    EXPECT_TRUE(tree.window->TakeDirty().empty());
}

TEST(LControlPlacementTest, ScrollingRoundsTheOriginNotifiesOnceAndKeepsDockedChildrenInView)
{
    PlacementTree tree;
    const Placed content = LPlaced::Make(tree.root, L"content", At(0, 0, 100, 100));
    const Placed docked = LPlaced::Make(content, L"docked",
                                        [](LLayoutDescriptor& l)
                                        {
                                            At(0, 10, 100, 20)(l);
                                            l.dockedY = true;
                                        });
    const Placed row = LPlaced::Make(content, L"row", At(0, 40, 100, 20));
    for (const Placed& control : {content, docked, row})
        control->CalculatePlacement();
    tree.Settle();
    // The listener has no parent; it only counts the content's scroll-offset notifications.
    const RCPtr<LProbeControl> listener = LProbeControl::Make(nullptr, L"listener");
    ASSERT_EQ(
        listener->RegisterForNotification(static_cast<NV::LControl::HandlerMember>(&LProbeControl::OnPing),
                                          content, L"NID_SCROLL_OFFSET_CHANGE"),
        S_OK);

    // The origin is rounded to whole pixels: here 10.5 becomes 11 and -0.5 becomes -1. Each child
    // hears of the scroll once.
    EXPECT_EQ(content->SetScrollOffset({10.5, -0.5}), (NV::PointT<double>{11, -1}));
    EXPECT_EQ(listener->pings, 1);
    EXPECT_FALSE(tree.window->TakeDirty().empty());
    EXPECT_EQ(docked->scrolled, 1);
    EXPECT_EQ(row->scrolled, 1);

    EXPECT_EQ(content->SetScrollOffset({11, -1}), (NV::PointT<double>{11, -1}));
    EXPECT_EQ(listener->pings, 1) << "the same origin posts nothing";
    EXPECT_TRUE(tree.window->TakeDirty().empty()) << "and invalidates nothing";

    content->SetScrollOffset({0, 100});
    // At a scroll of 100, the docked child's y becomes 10 plus 100, which is 110. Less the origin
    // of 100, it still shows at 10. The row stays at 40 and shows at 40 less 100, which is -60.
    EXPECT_EQ(docked->GetRect().y, 110) << "the docked child moves with the content origin";
    EXPECT_EQ(docked->GetOriginInRoot().y, 10) << "and so stays where it is shown";
    EXPECT_EQ(row->GetRect().y, 40);
    EXPECT_EQ(row->GetOriginInRoot().y, -60) << "the undocked one scrolls away";

    // Content coordinates reach the window less the content origin, grown by a pixel and cut to
    // what the window shows.
    tree.window->TakeDirty();
    // (5, 102) less the origin (0, 100) is (5, 2). Grown by one pixel, it becomes (4, 1, 12, 12).
    content->InvalidateContentRect({5, 102, 10, 10}, true);
    EXPECT_EQ(tree.window->TakeDirty(), (std::vector<IntRect>{{4, 1, 12, 12}}));
    content->InvalidateContentRect({5, 102, 10, 10}, false);
    EXPECT_TRUE(tree.window->TakeDirty().empty()) << "without a cached surface, nothing without the window";
    // The listener drops its registration while the content is still alive.
    listener->UnregisterFromAll();
}
} // namespace

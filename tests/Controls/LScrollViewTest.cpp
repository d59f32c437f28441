// The scroll view built by hand in a headless window: a view with a 16-pixel "corner" in its
// bottom right corner, a vertical bar as wide as the corner above it and a horizontal bar as high
// as the corner beside it (bars and corner docked), and content children placed in it.
#include "Controls/LScrollView.h"

#include "ControlBase/EventParams.h"
#include "Controls/LPanel.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/ControlBase/CreationTesting.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/LSkinHarness.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ControlTesting::FixedLayout;
using ControlTesting::LTestRootWindow;
using NV::ControlRCPtr;
using NV::LScrollbar;
using NV::LScrollView;
using NV::PlacementReference;
using NV::RCPtr;
using NV::ReferenceKind;

// The corner is 16 pixels square and each bar takes its thickness from it, so a 300 by 200 view
// leaves 284 by 184 for content when both bars show.
constexpr double kThickness = 16.0;

// Counts the value notifications that reach the view's dispatch.
class LCountingView : public LScrollView
{
public:
    using LScrollView::LScrollView;

    // Counts before handing on to the base, so scrolling still happens; the offset test uses the
    // count to see whether the view's own subscription to its bar heard a change.
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& sender,
                            const NV::ConstNotificationRCPtr& notification) override
    {
        if (notification && std::wstring(notification->GetID()) == NV::NID_VALUE_CHANGE)
            ++valueChanges;
        return LScrollView::OnNotification(sender, notification);
    }
    // Records the axis without calling the base; the expectations below use 1 for the vertical
    // bar.
    void OnScrollBarShownChange(std::int32_t axis) override { shownChanges.push_back(axis); }
    // Found under the pointer wherever it is.
    bool IsFullyTransparent(const NV::PointT<std::int32_t>&) override { return false; }

    int valueChanges = 0;
    // Axes in the order reported; tests clear it after Create, so changes made during creation are
    // not counted.
    std::vector<std::int32_t> shownChanges;
};

// The window's root control: one opaque look, so that the pointer finds the view inside it.
class LRoot : public NV::LControl
{
public:
    LRoot() : LControl(nullptr, L"root")
    {
        AddLook(NV::MakeRC<NV::LLook>());
        SetLookWeight(0, 1.0f, true);
    }
    bool IsFullyTransparent(const NV::PointT<std::int32_t>&) override { return false; }
};

// Builds the root, the view, the optional corner and both bars, but leaves the view uninitialized,
// so a test can set its unit mode or create it from a descriptor before calling Create.
struct View
{
    // A view of the size; with unitSize, rows of that height before the bars are set up.
    View(double width, double height, bool withCorner = true)
    {
        window->SetRootControl(root);
        root->SetLayout(FixedLayout(0, 0, 600, 600));
        root->SetCreated(true);
        root->CalculatePlacement();
        view = RCPtr<LCountingView>(new LCountingView(root, L"view"));
        view->SetLayout(FixedLayout(0, 0, width, height));
        view->CalculatePlacement();
        // Anchors of 1 placed at the parent's far edges put the corner's bottom-right on the
        // view's bottom-right: in a 300 by 200 view it covers x 284 to 300 and y 184 to 200.
        if (withCorner)
        {
            auto layout = Docked();
            layout->xAnchor = 1.0f;
            layout->yAnchor = 1.0f;
            layout->xPosition = {ReferenceKind::Parent, L"", 1.0f, 0.0};
            layout->yPosition = {ReferenceKind::Parent, L"", 1.0f, 0.0};
            layout->xSize = {ReferenceKind::Self, L"", 0.0f, kThickness};
            layout->ySize = {ReferenceKind::Self, L"", 0.0f, kThickness};
            corner = Make<NV::LControl>(L"corner", layout);
        }
        // The horizontal bar runs to the corner and is as high as it; the vertical one likewise.
        auto h = Docked();
        h->yAnchor = 1.0f;
        h->yPosition = {ReferenceKind::Parent, L"", 1.0f, 0.0};
        // Without a corner, the horizontal bar spans the parent's width and gets its 16 pixels of
        // height from its own layout.
        h->xSize = withCorner ? PlacementReference{ReferenceKind::Sibling, L"corner", 0.0f, 0.0}
                              : PlacementReference{ReferenceKind::Parent, L"", 1.0f, 0.0};
        h->ySize = withCorner ? PlacementReference{ReferenceKind::SiblingHeight, L"corner", 1.0f, 0.0}
                              : PlacementReference{ReferenceKind::Self, L"", 0.0f, kThickness};
        hBar = Make<LScrollbar>(L"hBar", h);
        auto v = Docked();
        v->xAnchor = 1.0f;
        v->xPosition = {ReferenceKind::Parent, L"", 1.0f, 0.0};
        // The vertical bar mirrors the horizontal one at the right edge: the corner's width, or
        // its own 16 pixels without a corner.
        v->xSize = withCorner ? PlacementReference{ReferenceKind::SiblingWidth, L"corner", 1.0f, 0.0}
                              : PlacementReference{ReferenceKind::Self, L"", 0.0f, kThickness};
        v->ySize = withCorner ? PlacementReference{ReferenceKind::Sibling, L"corner", 0.0f, 0.0}
                              : PlacementReference{ReferenceKind::Parent, L"", 1.0f, 0.0};
        vBar = Make<LScrollbar>(L"vBar", v);
        // The bars are initialized and marked created here, before Create initializes the view.
        for (const RCPtr<LScrollbar>& bar : {hBar, vBar})
        {
            EXPECT_EQ(bar->Initialize(), S_OK);
            bar->SetCreated(true);
        }
    }

    // Initialize, then created, as the factory does it.
    void Create()
    {
        EXPECT_EQ(view->Initialize(), S_OK);
        EXPECT_EQ(view->OnCreated(), S_OK);
        view->SetCreated(true);
    }

    // Docked on both axes and positioned at the parent's origin; the corner and the bars then
    // override anchors and positions. The pixel test expects a docked bar to move with the scroll
    // offset, so it stays in view.
    static RCPtr<NV::LLayoutDescriptor> Docked()
    {
        auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
        layout->dockedX = true;
        layout->dockedY = true;
        layout->xPosition = {ReferenceKind::Parent, L"", 0.0f, 0.0};
        layout->yPosition = {ReferenceKind::Parent, L"", 0.0f, 0.0};
        return layout;
    }

    // A child of the view, placed at once so its rect exists when the view is initialized.
    template <class T>
    RCPtr<T> Make(const wchar_t* name, const RCPtr<NV::LLayoutDescriptor>& layout)
    {
        RCPtr<T> control(new T(view, name));
        control->SetLayout(layout);
        control->CalculatePlacement();
        return control;
    }

    // Content is marked created at once; the auto-extent test measures the extent from these
    // children.
    ControlRCPtr Content(const wchar_t* name, double x, double y, double width, double height)
    {
        ControlRCPtr control = Make<NV::LControl>(name, FixedLayout(x, y, width, height));
        control->SetCreated(true);
        return control;
    }

    bool Shows(const RCPtr<LScrollbar>& bar) const { return bar->IsVisible(false); }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(600, 600);
    ControlRCPtr root{new LRoot()};
    RCPtr<LCountingView> view;
    ControlRCPtr corner;
    RCPtr<LScrollbar> hBar, vBar;
};

TEST(LScrollViewTest, BarsShowAsTheExtentNeedsThem)
{
    // A 300 by 200 view: 284 by 184 beside and above bars of 16.
    const struct
    {
        double width, height;
        bool vertical, horizontal;
        const char* why;
    } cases[] = {
        {250, 400, true, false, "taller only"},
        {290, 400, true, true, "wider than the room the vertical bar leaves"},
        {350, 190, true, true, "the horizontal bar takes the height the content needed"},
        {350, 150, false, true, "wider only"},
        {300, 200, false, false, "fits exactly"},
    };
    // Each case uses a fresh view, and a bar is needed when the content exceeds the room the other
    // bar leaves: 400 > 200 needs the vertical bar, which leaves 284, so a width of 290 needs the
    // horizontal one too; 350 needs the horizontal bar, leaving 184 < 190; a height of 150 fits
    // within 184.
    for (const auto& c : cases)
    {
        View v(300, 200);
        v.Create();
        v.view->SetClientExtent(c.width, c.height);
        EXPECT_EQ(v.Shows(v.vBar), c.vertical) << c.why;
        EXPECT_EQ(v.Shows(v.hBar), c.horizontal) << c.why;
        const NV::RectT<double> content = v.view->GetContentSize();
        EXPECT_EQ(content.width, c.vertical ? 284.0 : 300.0) << c.why;
        EXPECT_EQ(content.height, c.horizontal ? 184.0 : 200.0) << c.why;
        // The bars end at the corner, which keeps the thickness of each bar shown.
        EXPECT_EQ(v.corner->GetRect().width, c.vertical ? kThickness : 0.0) << c.why;
        if (c.vertical)
        {
            // The vertical bar stops at the corner: 184 high with both bars, 200 with only the
            // vertical one.
            EXPECT_EQ(v.vBar->GetRect().height, content.height) << c.why;
        }
    }

    // Shown and hidden again: each change is reported once per axis.
    View v(300, 200);
    v.Create();
    v.view->shownChanges.clear();
    // 100 by 400 shows only the vertical bar and 100 by 100 hides it again, so axis 1 is reported
    // once for each change, while the horizontal bar never changes.
    v.view->SetClientExtent(100, 400);
    v.view->SetClientExtent(100, 100);
    EXPECT_EQ(v.view->shownChanges, (std::vector<std::int32_t>{1, 1}));
}

TEST(LScrollViewTest, BarsWithoutACornerTakeTheirOwnThickness)
{
    View v(300, 200, false);
    v.Create();
    // Without a corner the thickness is 0 while the bars are hidden; once shown, each bar's 16
    // pixels come from its own layout.
    EXPECT_EQ(v.view->GetScrollBarThickness().width, 0.0) << "hidden until needed";
    v.view->SetClientExtent(290, 400);
    EXPECT_TRUE(v.Shows(v.vBar));
    EXPECT_TRUE(v.Shows(v.hBar));
    EXPECT_EQ(v.vBar->GetRect().width, kThickness);
    EXPECT_EQ(v.hBar->GetRect().height, kThickness);
    EXPECT_EQ(v.view->GetContentSize().width, 284.0);
}

TEST(LScrollViewTest, PixelModeSetsRangePageStepAndFollowsTheBar)
{
    View v(250, 300);
    v.Create();
    // A 250 by 300 view with content 1000 wide and 100 high gets only the horizontal bar, as 100
    // fits in the 284 left above it. The thumb is 250 / 1000; the range is 1000 - 250 = 750
    // pixels, a page is 250 / 750 = 1/3, and a step, a tenth of the view, is 25 / 750 = 1/30.
    v.view->SetClientExtent(1000, 100);
    ASSERT_TRUE(v.Shows(v.hBar));
    ASSERT_FALSE(v.Shows(v.vBar));
    EXPECT_DOUBLE_EQ(v.hBar->mThumbFraction, 0.25);
    EXPECT_DOUBLE_EQ(v.hBar->ToUserValue(1.0), 750.0);
    EXPECT_DOUBLE_EQ(v.hBar->mPageSize, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(v.hBar->mStepSize, 1.0 / 30.0);

    // Half of 750 puts the content origin at 375; the scroll rect is 750 by 0, since the height
    // has no range.
    v.hBar->SetValue(0.5);
    EXPECT_EQ(v.view->GetContentOrigin().x, 375.0);
    EXPECT_EQ(v.hBar->GetRect().x, 375.0) << "docked: it stays in view";
    EXPECT_EQ(v.view->GetScrollRect(ControlRCPtr()).width, 750.0);
    EXPECT_EQ(v.view->GetScrollRect(ControlRCPtr()).height, 0.0);

    // The extent shrinks: the bar's user value stays where the range allows.
    v.view->SetClientExtent(500, 100);
    EXPECT_EQ(v.view->GetContentOrigin().x, 250.0);
    EXPECT_DOUBLE_EQ(v.hBar->GetValue(), 1.0);
}

TEST(LScrollViewTest, VerticalUnitModeCountsRows)
{
    View v(300, 70);
    // Set before Create, so the vertical bar is set up in rows.
    v.view->mVerticalUnitMode = 1;
    v.view->mVerticalUnitSize = 20;
    v.Create();
    // 200 / 20 gives 10 rows, and 70 / 20 = 3.5 visible counts as 3, so the thumb is 3 / 10; the
    // range of 10 - 3 = 7 rows makes a step of one row 1/7 and a page 3/7. Row 4 puts the origin
    // at 4 × 20 = 80.
    v.view->SetClientExtent(100, 200);
    ASSERT_TRUE(v.Shows(v.vBar));
    EXPECT_DOUBLE_EQ(v.vBar->mStepSize, 1.0 / 7.0);
    EXPECT_DOUBLE_EQ(v.vBar->mPageSize, 3.0 / 7.0);
    EXPECT_DOUBLE_EQ(v.vBar->mThumbFraction, 0.3);
    v.vBar->SetValue(v.vBar->ToNormalized(4.0));
    EXPECT_EQ(v.view->GetContentOrigin().y, 80.0);

    // More rows: the same first row stays at the top.
    v.view->SetClientExtent(100, 400);
    EXPECT_DOUBLE_EQ(v.vBar->mStepSize, 1.0 / 17.0);
    EXPECT_EQ(std::trunc(v.vBar->ToUserValue(v.vBar->GetValue())), 4.0);
    EXPECT_EQ(v.view->GetContentOrigin().y, 80.0);
}

TEST(LScrollViewTest, UnitModeWithoutAUnitSizeScrollsInPixels)
{
    // A zero or negative unit size falls back to pixels: the thumb is 70 / 200, and half of the
    // 130-pixel range gives 65.
    for (const std::int32_t unit : {0, -20})
    {
        View v(300, 70);
        v.view->mVerticalUnitMode = 1;
        v.view->mVerticalUnitSize = unit;
        v.Create();
        v.view->SetClientExtent(100, 200);
        ASSERT_TRUE(v.Shows(v.vBar)) << unit;
        EXPECT_DOUBLE_EQ(v.vBar->mThumbFraction, 70.0 / 200.0) << unit;
        v.vBar->SetValue(0.5);
        EXPECT_EQ(v.view->GetContentOrigin().y, 65.0) << unit;
    }
}

TEST(LScrollViewTest, AnOutsideOffsetMovesTheBarsWithoutComingBack)
{
    View v(300, 200);
    v.Create();
    // The ranges are 1284 - 284 = 1000 and 584 - 184 = 400, so the offset 250, 100 is a quarter of
    // each.
    v.view->SetClientExtent(1284, 584);
    ASSERT_TRUE(v.Shows(v.vBar) && v.Shows(v.hBar));
    auto heard = NV::MakeRC<ControlTesting::LCommandRecorder>();
    EXPECT_GE(v.vBar->RegisterForNotification(heard, NV::NID_VALUE_CHANGE), 0);

    v.view->valueChanges = 0;
    // While the view moves its own bars, valueChanges stays 0 though the recorder on vBar hears
    // one change, so only the view's own receipt is held off, and only for this call.
    v.view->SetScrollOffset({250, 100});
    EXPECT_DOUBLE_EQ(v.hBar->GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(v.vBar->GetValue(), 0.25);
    EXPECT_EQ(v.view->valueChanges, 0) << "the view does not hear its own change";
    EXPECT_EQ(heard->commands.size(), 1u) << "others still hear the bar";

    // The subscription is back afterwards.
    v.vBar->SetValue(0.5);
    EXPECT_EQ(v.view->valueChanges, 1);
    EXPECT_EQ(v.view->GetContentOrigin().y, 200.0);
    v.vBar->UnregisterForNotification(heard, NV::NID_VALUE_CHANGE);
}

TEST(LScrollViewTest, ClientExtentPostsOnlyRealChanges)
{
    View v(300, 200);
    v.Create();
    auto heard = NV::MakeRC<ControlTesting::LCommandRecorder>();
    EXPECT_GE(v.view->RegisterForNotification(heard, NV::NID_CLIENT_EXTENT_CHANGE), 0);
    EXPECT_EQ(v.view->SetClientExtent(400, 100), S_OK);
    // 400 + 1e-15 rounds to exactly 400 in double arithmetic, so nothing changes: the call returns
    // 1 and posts nothing.
    EXPECT_EQ(v.view->SetClientExtent(400 + 1e-15, 100), 1);
    // 100 + 1e-14 rounds to the next double above 100, which counts as a change, so two
    // notifications are posted in all.
    EXPECT_EQ(v.view->SetClientExtent(400, 100 + 1e-14), S_OK);
    EXPECT_EQ(heard->commands.size(), 2u);

    EXPECT_EQ(v.view->SetClientExtent(0, 0), S_OK);
    // 4503599627370496 is 2 to the 52nd.
    EXPECT_EQ(v.view->GetScrollRect(ControlRCPtr()).width, 4503599627370496.0) << "no extent: no limit";
    v.view->UnregisterForNotification(heard, NV::NID_CLIENT_EXTENT_CHANGE);
}

TEST(LScrollViewTest, WheelMovesTheBarAltAndShiftPick)
{
    const struct
    {
        std::uint32_t modifiers;
        std::int32_t direction;
        bool horizontal;
        double change; // in steps (1) or pages (10)
    } cases[] = {
        {0x0, 0, false, 1},  {0x0, 1, false, -1},  {0x40, 0, true, 1},
        {0x8, 0, false, 10}, {0x48, 1, true, -10},
    };
    for (const auto& c : cases)
    {
        View v(300, 200);
        v.Create();
        v.view->SetClientExtent(1000, 1000);
        v.hBar->SetValue(0.5);
        v.vBar->SetValue(0.5);
        const RCPtr<LScrollbar>& moved = c.horizontal ? v.hBar : v.vBar;
        const RCPtr<LScrollbar>& kept = c.horizontal ? v.vBar : v.hBar;
        const std::int32_t axis = c.horizontal ? 0 : 1;
        // The range in pixels with both bars shown. Traced for the vertical bar with no modifier:
        // a step is 18.4 / 816, so the origin goes from 408 to round(426.4) = 426 and the bar to
        // 426 / 816.
        const double range = 1000.0 - (c.horizontal ? 284.0 : 184.0);
        const auto along = [&](const NV::PointT<double>& p)
        {
            return axis == 0 ? p.x : p.y;
        };
        const NV::PointT<double> before = v.view->GetContentOrigin();
        EXPECT_EQ(v.view->HandleMouseWheel(NV::LMouseWheelParam::Create({10, 10}, c.modifiers, c.direction)),
                  0);
        // The offset moves by the amount in pixels; the bar then sits on that whole pixel.
        const NV::PointT<double> after = v.view->GetContentOrigin();
        EXPECT_EQ(along(after), std::round(range * (0.5 + c.change * moved->mStepSize))) << c.modifiers;
        EXPECT_EQ(axis == 0 ? after.y : after.x, axis == 0 ? before.y : before.x) << c.modifiers;
        EXPECT_DOUBLE_EQ(moved->GetValue(), along(after) / range) << c.modifiers;
        EXPECT_EQ(kept->GetValue(), 0.5) << c.modifiers;
    }

    // Through the window: the step reaches the view under the pointer.
    {
        View v(300, 200);
        v.Create();
        v.view->SetClientExtent(1000, 1000);
        v.window->modifiers = 0x40;
        v.window->Wheel({50, 50}, 0);
        // 28.4 rounds to 28.
        EXPECT_EQ(v.view->GetContentOrigin().x, 28.0) << "one step of the horizontal bar: 284 / 10 pixels";
        EXPECT_EQ(v.view->GetContentOrigin().y, 0.0);
    }

    View v(300, 200);
    v.Create();
    // With no extent there is no bar, and the handler returns 1 to leave the wheel to the parent.
    EXPECT_EQ(v.view->HandleMouseWheel(NV::LMouseWheelParam::Create({10, 10}, 0, 0)), 1)
        << "no bar: the parent's";
    v.view->SetClientExtent(100, 1000);
    // Only the vertical bar exists, so the horizontal modifier falls back to it and moves it one
    // step from 0.
    EXPECT_EQ(v.view->HandleMouseWheel(NV::LMouseWheelParam::Create({10, 10}, 0x40, 0)), 0);
    EXPECT_DOUBLE_EQ(v.vBar->GetValue(), v.vBar->mStepSize) << "Alt with only the vertical bar";
    // The horizontal wheel: direction 2 adds, on the only bar there is.
    EXPECT_EQ(v.view->HandleMouseWheelOther(NV::LMouseWheelParam::Create({10, 10}, 0, 2)), 0);
    EXPECT_DOUBLE_EQ(v.vBar->GetValue(), 2 * v.vBar->mStepSize);
    // Direction 3 takes that step back.
    v.view->HandleMouseWheelOther(NV::LMouseWheelParam::Create({10, 10}, 0, 3));
    EXPECT_DOUBLE_EQ(v.vBar->GetValue(), v.vBar->mStepSize);
}

TEST(LScrollViewTest, AutoExtentFollowsTheChildren)
{
    View v(300, 200);
    auto descriptor = CreationTesting::Describe(L"Framework.ScrollView", L"view");
    descriptor->SetLayout(FixedLayout(0, 0, 300, 200));
    // The parameter has spaces and control characters around TRUE; the test expects them ignored
    // and auto extent switched on for the Y axis, reported as 2.
    CreationTesting::SetParams(descriptor, {{L"AUTO_CLIENT_EXTENT_Y", L" TRUE \t\r\n"}});
    v.view->CreateFromDescriptor(descriptor);
    const ControlRCPtr low = v.Content(L"low", 10, 300, 50, 40);
    v.Content(L"wide", 500, 0, 100, 10);
    // Created after the children exist: the height is the lowest bottom, 300 + 40 = 340, while the
    // wide child's right edge at 500 + 100 = 600 leaves the width at 0.
    v.Create();
    EXPECT_EQ(v.view->GetAutoClientExtent(), 2);
    EXPECT_EQ(v.view->GetClientExtent().height, 340.0);
    EXPECT_EQ(v.view->GetClientExtent().width, 0.0) << "the width does not follow";
    EXPECT_TRUE(v.Shows(v.vBar));

    // The lowest child moves down: the extent follows.
    NV::PositionPlacement position;
    PlacementReference size;
    // Axis 1 is the vertical placement; moving its offset to 400 makes the bottom 440, and the
    // extent follows without another call.
    low->GetPlacement(1, position, size);
    position.absOffset = 400;
    low->SetPlacement(1, position, size);
    EXPECT_EQ(v.view->GetClientExtent().height, 440.0);

    // Margins through the list box's call; an unknown mode changes nothing.
    v.view->SetScrollParameters(3, 5, 7);
    EXPECT_EQ(v.view->GetClientExtent().width, 605.0);
    EXPECT_EQ(v.view->GetClientExtent().height, 447.0);
    EXPECT_EQ(v.view->SetScrollParameters(4, 0, 0), S_OK);
    EXPECT_EQ(v.view->GetClientExtent().height, 447.0);
}

TEST(LScrollViewTest, CornerOfAnotherWidthKindFailsInitialize)
{
    View v(300, 200);
    auto layout = v.corner->GetLayout()->Copy();
    layout->xSize = {ReferenceKind::Parent, L"", 0.1f, 0.0};
    v.corner->SetLayout(layout);
    // A corner width relative to the parent is refused, and Initialize returns E_FAIL.
    EXPECT_EQ(v.view->Initialize(), E_FAIL);

    // A width following a named sibling: its relative share plus the offset.
    View w(300, 200);
    w.Content(L"ruler", 0, 0, 40, 10);
    auto following = w.corner->GetLayout()->Copy();
    following->xSize = {ReferenceKind::SiblingWidth, L"ruler", 0.5f, 4.0};
    w.corner->SetLayout(following);
    // Placed again so the corner has its new width before Create: half of the ruler's 40 plus 4 is
    // 24, which becomes the vertical bar's width and leaves 300 - 24 = 276.
    w.corner->CalculatePlacement();
    w.Create();
    w.view->SetClientExtent(100, 1000);
    EXPECT_EQ(w.vBar->GetRect().width, 24.0);
    EXPECT_EQ(w.view->GetContentSize().width, 276.0);
}

TEST(LScrollViewTest, APanelFromTheSkinShowsItsBarsAndFollowsItsLowestChild)
{
    namespace Json = ControlTesting::Json;
    // The same arrangement as the View fixture, in skin form; the panel is expected to find its
    // corner and bars by these names.
    const std::string corner = Json::LayoutOf(Json::Axis(1, true, "parent", 1, 0, "self", 0, 16),
                                              Json::Axis(1, true, "parent", 1, 0, "self", 0, 16));
    const std::string hBar = Json::LayoutOf(Json::Axis(0, true, "parent", 0, 0, "~POS~corner", 0, 0),
                                            Json::Axis(1, true, "parent", 1, 0, "~HGT~corner", 1, 0));
    const std::string vBar = Json::LayoutOf(Json::Axis(1, true, "parent", 1, 0, "~WID~corner", 1, 0),
                                            Json::Axis(0, true, "parent", 0, 0, "~POS~corner", 0, 0));
    ControlTesting::LSkinHarness harness(
        R"({"controls": [
            {"class": "Test.Plain", "skin": "Plain", "lookList": []},
            {"class": "Framework.ScrollBar", "skin": "Bar", "lookList": []},
            {"class": "Framework.Panel", "skin": "View", "lookList": [], "subControls": [
                {"name": "corner", "class": "Test.Plain", "skin": "Plain", "layout": )" +
            corner + R"(},
                {"name": "hBar", "class": "Framework.ScrollBar", "skin": "Bar", "layout": )" +
            hBar + R"(},
                {"name": "vBar", "class": "Framework.ScrollBar", "skin": "Bar", "layout": )" +
            vBar + R"(},
                {"name": "low", "class": "Test.Plain", "skin": "Plain", "layout": )" +
            Json::Layout(10, 300, 50, 40) + R"(}]}],
           "skins": [{"name": "S", "subControls": [
                {"name": "view", "class": "Framework.Panel", "skin": "View", "layout": )" +
            Json::Layout(0, 0, 300, 200) + R"(, "createParams": )" +
            Json::Params({{"AUTO_CLIENT_EXTENT_Y", " TRUE "}}) + "}]}]}",
        400, 300);
    harness.Register<NV::LPanel>();
    harness.Register<NV::LScrollbar>();
    // Test.Plain makes a plain LControl through the factory, for the corner and the low child.
    EXPECT_EQ(harness.factory->RegisterControlClass(L"Test.Plain", &NV::CreateControl<NV::LControl>), S_OK);

    const RCPtr<NV::LPanel> view = harness.Create<NV::LPanel>(L"view");
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetVBar() && view->GetHBar() && view->GetCorner());
    EXPECT_EQ(view->GetAutoClientExtent(), 2);
    EXPECT_EQ(view->GetClientExtent().height, 340.0) << "the lowest child's bottom";
    EXPECT_TRUE(view->GetVBar()->IsVisible(false));
    EXPECT_FALSE(view->GetHBar()->IsVisible(false));
    // The width extent stays 0, so no horizontal bar is shown and the vertical one spans the full
    // 200 at x 284.
    EXPECT_EQ(view->GetVBar()->GetRect(), (NV::RectT<double>{284, 0, 16, 200}));
    EXPECT_EQ(view->GetContentSize().width, 284.0);

    // The range is 340 - 200 = 140, so the bar's end puts the origin at 140 and the docked bar
    // follows it.
    view->GetVBar()->SetValue(1.0);
    EXPECT_EQ(view->GetContentOrigin().y, 140.0);
    EXPECT_EQ(view->GetVBar()->GetRect().y, 140.0) << "docked: it stays in view";

    // The skin applied again: the extent, the bar and the offset stay, and the bar still scrolls.
    ASSERT_EQ(harness.factory->ApplySkinDescriptor(NV::ControlRCPtr(view)), S_OK);
    EXPECT_EQ(view->GetClientExtent().height, 340.0);
    EXPECT_TRUE(view->GetVBar()->IsVisible(false));
    EXPECT_FALSE(view->GetHBar()->IsVisible(false));
    // Half of the same 140-pixel range gives 70.
    view->GetVBar()->SetValue(0.5);
    EXPECT_EQ(view->GetContentOrigin().y, 70.0);
}
} // namespace

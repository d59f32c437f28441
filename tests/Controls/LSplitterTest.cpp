// Splitters between panels built by hand in a frame of a headless window, dragged with the
// window's synthetic mouse. The same cases run for the vertical splitter (moving along x) and
// the horizontal one (along y): a first panel of 200 pixels with a minimum of 50, the splitter of
// 6 pixels attached to its far edge, and a second panel of 300 placed against the splitter and
// reaching to the frame's far edge, with a minimum of 100. Drags stop where a panel would leave
// its limits, the first panel's size follows the drag and the splitter follows that panel's new
// edge after it; a smaller frame narrows the first panel so that the second keeps its minimum.
#include "Controls/LSplitterBase.h"

#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "tests/ControlBase/PointerTesting.h"
#include "tests/SkinModel/LookTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ControlTesting::LTestRootWindow;
using NV::PlacementReference;
using NV::RCPtr;
using NV::ReferenceKind;
using NV::SizeLimit;
using PointerTesting::LPointerControl;
using Point = NV::PointT<std::int32_t>;

constexpr std::int32_t kLeft = 1;

// One axis of a layout; the other axis places the control at the client's start, 300 long.
struct Along
{
    NV::PositionPlacement position;
    PlacementReference size;
    double minimum = 0.0;
    double maximum = 0.0;
};

RCPtr<NV::LLayoutDescriptor> Layout(std::int32_t axis, const Along& along, std::int32_t lOrder)
{
    auto layout = NV::MakeRC<NV::LLayoutDescriptor>();
    const NV::PositionPlacement cross{0.0f, ReferenceKind::Client, L"", 0.0f, 0.0, false};
    const PlacementReference crossSize{ReferenceKind::Self, L"", 0.0f, 300.0};
    layout->SetPlacement(1 - axis, cross, crossSize);
    layout->SetPlacement(axis, along.position, along.size);
    (axis == 0 ? layout->xMinSize : layout->yMinSize) = SizeLimit{false, L"", 0.0f, along.minimum};
    (axis == 0 ? layout->xMaxSize : layout->yMaxSize) = SizeLimit{false, L"", 0.0f, along.maximum};
    layout->lOrder = lOrder;
    return layout;
}

struct Limits
{
    double firstMaximum = 0.0;
    double secondMaximum = 0.0;
};

// frame(first, split, second) along the axis, in a window of 600 by 600.
struct SplitTree
{
    SplitTree(std::int32_t axis, const Limits& limits = {}) : axis(axis)
    {
        window->SetRootControl(root);
        frame = LPointerControl::Make(root, L"frame", 0, 0, axis == 0 ? 506 : 300, axis == 0 ? 300 : 506);
        first = LPointerControl::Make(frame, L"first", 0, 0, 10, 10);
        first->SetLayout(Layout(axis,
                                {{0.0f, ReferenceKind::Client, L"", 0.0f, 0.0, false},
                                 {ReferenceKind::Self, L"", 0.0f, 200.0},
                                 50.0,
                                 limits.firstMaximum},
                                0));
        first->CalculatePlacement();
        split = axis == 0 ? RCPtr<NV::LSplitterBase>(new NV::LSplitterV(frame, L"split"))
                          : RCPtr<NV::LSplitterBase>(new NV::LSplitterH(frame, L"split"));
        split->SetLayout(Layout(
            axis,
            {{0.0f, ReferenceKind::Self, L"first", 1.0f, 0.0, false}, {ReferenceKind::Self, L"", 0.0f, 6.0}},
            1));
        // Seven looks, each of its own colour, so that the index shows.
        for (std::uint32_t i = 0; i < 7; ++i)
        {
            using namespace LookTesting;
            RCPtr<NV::LLook> look;
            NV::LLook::Create(look, Handle(Docked(ColourPart(0xFF000000 + i, 1, 1), 15)), false);
            split->AddLook(look);
        }
        split->SelectLook(0);
        split->Initialize();
        split->SetCreated(true);
        split->CalculatePlacement();
        second = LPointerControl::Make(frame, L"second", 0, 0, 10, 10);
        second->SetLayout(Layout(axis,
                                 {{0.0f, ReferenceKind::Self, L"split", 1.0f, 0.0, false},
                                  {ReferenceKind::Client, L"", 1.0f, 0.0},
                                  100.0,
                                  limits.secondMaximum},
                                 2));
        second->CalculatePlacement();
    }

    double Start(const NV::ControlRCPtr& control) const
    {
        return axis == 0 ? control->GetRect().x : control->GetRect().y;
    }
    double Extent(const NV::ControlRCPtr& control) const
    {
        return axis == 0 ? control->GetRect().width : control->GetRect().height;
    }
    // A point on the splitter's middle line, at the coordinate along the axis.
    Point At(std::int32_t along) const { return axis == 0 ? Point{along, 150} : Point{150, along}; }
    // Drags the splitter from its middle by the distance along the axis, and releases it.
    void Drag(std::int32_t distance)
    {
        const std::int32_t from = static_cast<std::int32_t>(Start(split)) + 3;
        window->Press(kLeft, At(from));
        window->MoveTo(At(from + distance / 2));
        window->MoveTo(At(from + distance));
        window->Release(kLeft, At(from + distance));
    }

    const std::int32_t axis;
    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope scope{services};
    RCPtr<LTestRootWindow> window = LTestRootWindow::Create(600, 600);
    PointerTesting::Control root = LPointerControl::Make(nullptr, L"root", 0, 0, 600, 600);
    PointerTesting::Control frame;
    PointerTesting::Control first;
    RCPtr<NV::LSplitterBase> split;
    PointerTesting::Control second;
};

const char* AxisName(std::int32_t axis)
{
    return axis == 0 ? "vertical splitter" : "horizontal splitter";
}

TEST(LSplitterTest, ADragStopsWhereAPanelWouldLeaveItsLimits)
{
    struct Row
    {
        const char* what;
        Limits limits;
        std::int32_t distance;
        double split;
        double first;
        double second;
    };
    const Row rows[] = {
        {"100 on: the first panel takes it", {}, 100, 300, 300, 200},
        {"far back: the first panel's minimum", {}, -500, 50, 50, 450},
        {"far on: the second panel's minimum, 200 on", {}, 500, 400, 400, 100},
        {"the first panel's maximum", {250.0, 0.0}, 500, 250, 250, 250},
        {"the second panel's maximum", {0.0, 350.0}, -500, 150, 150, 350},
    };
    for (const std::int32_t axis : {0, 1})
    {
        for (const Row& row : rows)
        {
            SplitTree tree(axis, row.limits);
            ASSERT_EQ(tree.Start(tree.split), 200) << AxisName(axis);
            ASSERT_EQ(tree.Extent(tree.second), 300) << AxisName(axis);
            tree.Drag(row.distance);
            EXPECT_EQ(tree.Start(tree.split), row.split) << AxisName(axis) << ": " << row.what;
            EXPECT_EQ(tree.Extent(tree.first), row.first) << AxisName(axis) << ": " << row.what;
            EXPECT_EQ(tree.Extent(tree.second), row.second) << AxisName(axis) << ": " << row.what;

            // Attached again: the splitter follows the first panel's edge.
            NV::PositionPlacement position;
            PlacementReference size;
            tree.split->GetPlacement(axis, position, size);
            EXPECT_EQ(position.kind, ReferenceKind::Self) << AxisName(axis) << ": " << row.what;
            EXPECT_EQ(std::wstring(position.referenceName.GetBuffer()), L"first");
            tree.first->GetPlacement(axis, position, size);
            size.absOffset = 120.0;
            tree.first->SetPlacement(axis, position, size);
            EXPECT_EQ(tree.Start(tree.split), 120) << AxisName(axis) << ": " << row.what;
        }
    }
}

TEST(LSplitterTest, DuringADragTheSplitterMovesOnlyAlongItsAxisAndShowsItsState)
{
    for (const std::int32_t axis : {0, 1})
    {
        SplitTree tree(axis);
        const Point press = tree.At(203);
        tree.window->MoveTo(press);
        EXPECT_EQ(tree.split->GetFirstWeightedLookIndex(), 1) << AxisName(axis) << ": hover";
        tree.window->Press(kLeft, press);
        // Pulled across as well: the cross axis stays.
        const Point moved = axis == 0 ? Point{253, 190} : Point{190, 253};
        tree.window->MoveTo(moved);
        // The next move finds the bar under the pointer again.
        tree.window->MoveTo(moved);
        EXPECT_EQ(tree.Start(tree.split), 250) << AxisName(axis);
        EXPECT_EQ(axis == 0 ? tree.split->GetRect().y : tree.split->GetRect().x, 0) << AxisName(axis);
        EXPECT_EQ(tree.Extent(tree.first), 250) << AxisName(axis) << ": the panel follows at once";
        EXPECT_EQ(tree.split->GetFirstWeightedLookIndex(), 2) << AxisName(axis) << ": dragged";
        tree.window->MoveTo(axis == 0 ? Point{253, 500} : Point{500, 253});
        EXPECT_EQ(tree.split->GetFirstWeightedLookIndex(), 1) << AxisName(axis) << ": dragged, pointer off";
        tree.window->Release(kLeft, axis == 0 ? Point{253, 500} : Point{500, 253});
        EXPECT_EQ(tree.split->GetFirstWeightedLookIndex(), 0) << AxisName(axis) << ": released elsewhere";
        tree.split->SetEnabled(false);
        EXPECT_EQ(tree.split->GetFirstWeightedLookIndex(), 6) << AxisName(axis) << ": disabled";
    }
}

TEST(LSplitterTest, AFrameTooSmallForTheSecondPanelNarrowsTheFirst)
{
    for (const std::int32_t axis : {0, 1})
    {
        SplitTree tree(axis);
        NV::PositionPlacement position;
        PlacementReference size;
        tree.frame->GetPlacement(axis, position, size);
        // 356: the second panel has 150, above its minimum; nothing moves.
        size.absOffset = 356.0;
        tree.frame->SetPlacement(axis, position, size);
        EXPECT_EQ(tree.Extent(tree.first), 200) << AxisName(axis);
        EXPECT_EQ(tree.Extent(tree.second), 150) << AxisName(axis);
        // 256: the second panel would have 50; the first gives up the 50 it misses.
        size.absOffset = 256.0;
        tree.frame->SetPlacement(axis, position, size);
        EXPECT_EQ(tree.Extent(tree.first), 150) << AxisName(axis);
        EXPECT_EQ(tree.Start(tree.split), 150) << AxisName(axis);
        EXPECT_EQ(tree.Extent(tree.second), 100) << AxisName(axis);
    }
}

TEST(LSplitterTest, ThePointerOverTheSplitterShowsTheResizeCursorOfItsAxis)
{
    for (const std::int32_t axis : {0, 1})
    {
        SplitTree tree(axis);
        const std::wstring name = axis == 0 ? L"UI_CURSOR_SIZE_WE" : L"UI_CURSOR_SIZE_NS";
        tree.window->MoveTo(tree.At(100));
        tree.window->MoveTo(tree.At(203));
        ASSERT_FALSE(tree.window->cursors.empty()) << AxisName(axis);
        EXPECT_EQ(tree.window->cursors.back(), tree.services.CursorFor(name)) << AxisName(axis);
    }
}
} // namespace

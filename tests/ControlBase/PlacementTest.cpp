// The pure placement computation: one table of layouts placed in a parent frame with an
// asymmetric frame (client area at (20, 10)), two siblings and, where a case asks for it, a
// scrolled content origin; top-level placement against a screen area, client size and point;
// the minimum and maximum rules on one axis; and the snapping of rectangles to whole pixels.
#include "ControlBase/Placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using NV::LLayoutDescriptor;
using NV::PlacementFrame;
using NV::PlacementSibling;
using NV::ReferenceKind;
using NV::SizeLimit;
using Rect = NV::RectT<double>;

// A top-level control has no frame.
const PlacementFrame* const kNoFrame = nullptr;

// A parent 200 by 100 whose client area starts 20 in and 10 down and is 180 by 80: a frame on the
// left and top only, so that the parent's centre and the client's differ. Its children: "label",
// undocked at fractional coordinates, and "bar", docked on y (its y includes the content origin).
PlacementFrame MakeFrame(NV::PointT<double> contentOrigin = {0, 0})
{
    // Each case builds its own frame here, so the sibling callback always sees that case's content
    // origin.
    PlacementFrame frame;
    frame.size = {200, 100};
    // The client rectangle is x, y, width, height. It runs from 20 to 200 across, so its right
    // edge is the parent's, while the parent's centre (100) sits 10 left of the client's (20 + 90
    // = 110).
    frame.clientRect = {20, 10, 180, 80};
    frame.contentOrigin = contentOrigin;
    // The callback fills the sibling and answers true for the two known names. For any other name
    // it answers false and leaves the sibling as it was, which the missing-sibling case relies on.
    frame.findSibling = [contentOrigin](const NV::StringT<wchar_t, char>& name, PlacementSibling& sibling)
    {
        if (name == L"label")
        {
            // label's right edge is 30.25 + 50.5 = 80.75 and its height is 20.5. These fractions
            // show where sizes keep them and where only the edges are rounded.
            sibling = {{30.25, 5, 50.5, 20.5}, false, false};
            return true;
        }
        if (name == L"bar")
        {
            // bar's y follows the content origin. With origin (0, 100) it sits at 110, and a
            // control placed below it lands at 110 + 20 - 100 = 30, its place in content.
            sibling = {{0, 10 + contentOrigin.y, 200, 20}, false, true};
            return true;
        }
        return false;
    };
    return frame;
}

// setUp changes a default descriptor, which the first case shows is 16 by 40 at the client origin.
// The expected rectangle is in client coordinates after rounding.
struct PlacementCase
{
    std::string name;
    std::function<void(LLayoutDescriptor&)> setUp;
    NV::PointT<double> contentOrigin;
    float scale;
    Rect expected;
};

TEST(ComputePlacementTest, PlacesInTheParentFrame)
{
    const std::vector<PlacementCase> cases = {
        {"default: 16 by 40 at the client origin", [](LLayoutDescriptor&) {}, {0, 0}, 1.0f, {0, 0, 16, 40}},
        {"anchor 1 on the client's right edge",
         [](LLayoutDescriptor& l)
         {
             // Anchor 1 puts the right edge at the position, here the client's width 180, so x is
             // 180 - 16 = 164.
             l.xAnchor = 1.0f;
             l.xPosition = {ReferenceKind::Client, L"", 1.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {164, 0, 16, 40}},
        {"anchor 0.5 centres in the whole parent, 10 left of the client's centre",
         [](LLayoutDescriptor& l)
         {
             l.xAnchor = 0.5f;
             // The parent's centre 100 is 80 in client coordinates, and taking away half of 16
             // gives 72.
             l.xPosition = {ReferenceKind::Parent, L"", 0.5f, 0.0};
         },
         {0, 0},
         1.0f,
         {72, 0, 16, 40}},
        {"client position 0 / 60, client size 1 / -60",
         [](LLayoutDescriptor& l)
         {
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, 60.0};
             // A client-referenced size names the far edge: 1 * 180 - 60 = 120, so a control
             // starting at 60 is 60 wide.
             l.xSize = {ReferenceKind::Client, L"", 1.0f, -60.0};
         },
         {0, 0},
         1.0f,
         {60, 0, 60, 40}},
        {"anchor 1 cannot stretch toward a far edge after it",
         [](LLayoutDescriptor& l)
         {
             l.xAnchor = 1.0f;
             // The far edge 180 lies after an anchor-1 position of 50, so the width is 0 and x
             // stays 50.
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, 50.0};
             l.xSize = {ReferenceKind::Client, L"", 1.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {50, 0, 0, 40}},
        {"anchor 0.5 stretches both ways to the parent's far edge",
         [](LLayoutDescriptor& l)
         {
             l.xAnchor = 0.5f;
             l.xPosition = {ReferenceKind::Client, L"", 0.5f, 0.0};
             // The parent's far edge is 200 - 20 = 180 in client coordinates, 90 past the position
             // 90. Stretching the same amount both ways gives x 0 and width 180.
             l.xSize = {ReferenceKind::Parent, L"", 1.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {0, 0, 180, 40}},
        {"anchor 0.5 stretches back to a far edge before it",
         [](LLayoutDescriptor& l)
         {
             l.xAnchor = 0.5f;
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, 50.0};
             // The far edge 0 is 50 before the position, so the control reaches 50 each way: x 0,
             // width 100.
             l.xSize = {ReferenceKind::Client, L"", 0.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {0, 0, 100, 40}},
        {"a sibling's width is followed unrounded until the edges are",
         [](LLayoutDescriptor& l)
         {
             // The edges are rounded, not the width. -0.4 rounds to 0 and -0.4 + 50.5 = 50.1
             // rounds to 50, giving width 50, where a width rounded first (51) would have ended at
             // 51. The height is 2 * 20.5 = 41.
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, -0.4};
             l.xSize = {ReferenceKind::SiblingWidth, L"label", 1.0f, 0.0};
             l.ySize = {ReferenceKind::SiblingHeight, L"label", 2.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {0, 0, 50, 41}},
        {"half a sibling's width keeps its fraction too",
         [](LLayoutDescriptor& l) {
             // 0.5 * 50.5 = 25.25, and that far edge rounds to 25.
             l.xSize = {ReferenceKind::SiblingWidth, L"label", 0.5f, 0.0};
         },
         {0, 0},
         1.0f,
         {0, 0, 25, 40}},
        {"a missing sibling leaves the absolute offset",
         [](LLayoutDescriptor& l)
         {
             // With no sibling found, only the absolute offsets count: x is 7, the width of -3
             // becomes 0, and the height is 30.
             l.xPosition = {ReferenceKind::Sibling, L"nobody", 0.5f, 7.0};
             l.xSize = {ReferenceKind::SiblingWidth, L"nobody", 1.0f, -3.0};
             l.ySize = {ReferenceKind::Sibling, L"nobody", 1.0f, 30.0};
         },
         {0, 0},
         1.0f,
         {7, 0, 0, 30}},
        {"a position of the reader's kind 2 names a sibling",
         [](LLayoutDescriptor& l) {
             // The Self kind given a name reads that sibling: label's right edge 80.75 rounds to
             // 81.
             l.xPosition = {ReferenceKind::Self, L"label", 1.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {81, 0, 16, 40}},
        {"a sibling's size stretches to its far edge",
         [](LLayoutDescriptor& l)
         {
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, 40.0};
             // A Sibling size ends at label's right edge 80.75, so from 40 the rounded width is 81
             // - 40 = 41.
             l.xSize = {ReferenceKind::Sibling, L"label", 1.0f, 0.0};
         },
         {0, 0},
         1.0f,
         {40, 0, 41, 40}},
        {"docked on y under content origin (0, 100) stays in view",
         [](LLayoutDescriptor& l) { l.dockedY = true; },
         {0, 100},
         1.0f,
         {0, 100, 16, 40}},
        {"content origin moves nothing undocked",
         [](LLayoutDescriptor& l) {
             l.yPosition = {ReferenceKind::Client, L"", 0.0f, 5.0};
         },
         {30, 100},
         1.0f,
         {0, 5, 16, 40}},
        {"below a docked sibling, its place in content is used",
         [](LLayoutDescriptor& l) {
             l.yPosition = {ReferenceKind::Sibling, L"bar", 1.0f, 0.0};
         },
         {0, 100},
         1.0f,
         {0, 30, 16, 40}},
        {"2.5 rounds to 3 and -2.5 to -3, sizes are differences of rounded edges",
         [](LLayoutDescriptor& l)
         {
             // The top -2.5 rounds to -3 and the bottom 37.5 rounds to 38, so the height is 41.
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, 2.5};
             l.yPosition = {ReferenceKind::Client, L"", 0.0f, -2.5};
         },
         {0, 0},
         1.0f,
         {3, -3, 16, 41}},
        {"(0.4, width 1.2) becomes (0, width 2)",
         [](LLayoutDescriptor& l)
         {
             l.xPosition = {ReferenceKind::Client, L"", 0.0f, 0.4};
             // The edges 0.4 and 1.6 round to 0 and 2, so the width is 2.
             l.xSize = {ReferenceKind::Self, L"", 0.0f, 1.2};
         },
         {0, 0},
         1.0f,
         {0, 0, 2, 40}},
        {"a negative fixed size is none",
         [](LLayoutDescriptor& l) {
             l.xSize = {ReferenceKind::Self, L"", 1.0f, -5.0};
         },
         {0, 0},
         1.0f,
         {0, 0, 0, 40}},
        {"absolute offsets are scaled, fractions are not",
         [](LLayoutDescriptor& l)
         {
             l.xPosition = {ReferenceKind::Client, L"", 0.5f, 10.0};
             // With scale 1.5, x is 0.5 * 180 + 10 * 1.5 = 105 and y is 15, and the default 16 by
             // 40 becomes 24 by 60.
             l.yPosition = {ReferenceKind::Client, L"", 0.0f, 10.0};
         },
         {0, 0},
         1.5f,
         {105, 15, 24, 60}},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LLayoutDescriptor layout;
        c.setUp(layout);
        const PlacementFrame frame = MakeFrame(c.contentOrigin);
        // Filled with -1 so that a call leaving the result untouched cannot match any expected
        // rectangle.
        Rect result{-1, -1, -1, -1};
        // With a frame, the screen rectangle, client size and point are passed empty.
        ASSERT_EQ(NV::ComputePlacement(&layout, &frame, {}, {}, {}, c.scale, result), S_OK);
        EXPECT_EQ(result, c.expected);
    }
}

// Without a frame, parent references measure against the screen rectangle. Position 0 is (-100,
// -50) and a parent size ends at the screen's far edge, -50 + 1080 = 1030, while client sizes take
// the 800 by 600 client size.
TEST(ComputePlacementTest, TopLevelMeasuresAgainstScreenClientAndPoint)
{
    // The screen as seen from a window whose client origin is at (100, 50) on it.
    const Rect screen{-100, -50, 1920, 1080};
    const NV::SizeT<double> client{800, 600};
    const NV::PointT<double> mouse{300, 200};
    const auto place = [&](const std::function<void(LLayoutDescriptor&)>& setUp)
    {
        LLayoutDescriptor layout;
        setUp(layout);
        Rect result;
        EXPECT_EQ(NV::ComputePlacement(&layout, kNoFrame, screen, client, mouse, 1.0f, result), S_OK);
        return result;
    };

    EXPECT_EQ(place(
                  [](LLayoutDescriptor& l)
                  {
                      l.xPosition = {ReferenceKind::Parent, L"", 0.0f, 0.0};
                      l.yPosition = {ReferenceKind::Parent, L"", 0.0f, 0.0};
                  }),
              (Rect{-100, -50, 16, 40}));
    EXPECT_EQ(place(
                  [](LLayoutDescriptor& l)
                  {
                      l.xSize = {ReferenceKind::Client, L"", 1.0f, 0.0};
                      l.ySize = {ReferenceKind::Parent, L"", 1.0f, 0.0};
                  }),
              (Rect{0, 0, 800, 1030}));
    // Sibling references measure from the mouse point; a sibling size reaches no further.
    EXPECT_EQ(place(
                  [](LLayoutDescriptor& l)
                  {
                      // From the mouse point (300, 200), the fraction adds nothing here and the
                      // offset puts x at 304. The sibling size ends at 300 + 40 = 340, leaving a
                      // width of 36, and the Self position with no name lands on the mouse's y.
                      l.xPosition = {ReferenceKind::Sibling, L"anything", 0.5f, 4.0};
                      l.yPosition = {ReferenceKind::Self, L"", 0.0f, 0.0};
                      l.xSize = {ReferenceKind::Sibling, L"anything", 1.0f, 40.0};
                  }),
              (Rect{304, 200, 36, 40}));
}

TEST(ComputePlacementTest, NoLayoutIsAnInvalidArgument)
{
    Rect result{1, 2, 3, 4};
    // A null layout fails with E_INVALIDARG and leaves the result as it was.
    EXPECT_EQ(NV::ComputePlacement(nullptr, kNoFrame, {}, {}, {}, 1.0f, result), E_INVALIDARG);
    EXPECT_EQ(result, (Rect{1, 2, 3, 4}));
}

struct LimitCase
{
    std::string name;
    // Applies the rule to (p, z) and answers its result.
    std::function<NVRESULT(double& p, double& z)> apply;
    // p is the position and z the size on one axis, and the rule changes both in place.
    double p;
    double z;
    NVRESULT expectedResult;
    double expectedP;
    double expectedZ;
};

TEST(PlacementLimitsTest, GrowAndShrinkAroundTheAnchor)
{
    const auto fixedMin = [](double n, float anchor)
    {
        return [=](double& p, double& z)
        {
            // The fixed rules answer a bool, turned here into 1 or 0 so that all four rules share
            // the NVRESULT signature of the reference rules.
            return NVRESULT(NV::ApplyFixedMinimum(n, anchor, p, z) ? 1 : 0);
        };
    };
    const auto fixedMax = [](double n, float anchor)
    {
        return [=](double& p, double& z)
        {
            return NVRESULT(NV::ApplyFixedMaximum(n, anchor, p, z) ? 1 : 0);
        };
    };
    // scale defaults to 1. The scaled case shows that the offset is multiplied by it: 1 * 100 + 10
    // * 2 = 120.
    const auto refMin = [](double extent, SizeLimit limit, float anchor, float scale = 1.0f)
    {
        return [=](double& p, double& z)
        {
            return NV::ApplyReferenceMinimum(extent, limit, anchor, scale, p, z);
        };
    };
    const auto refMax = [](double extent, SizeLimit limit, float anchor)
    {
        return [=](double& p, double& z)
        {
            return NV::ApplyReferenceMaximum(extent, limit, anchor, 1.0f, p, z);
        };
    };
    const SizeLimit children{true, NV::kChildrenReferenceName, 1.0f, 0.0};
    const SizeLimit halfChildren{true, NV::kChildrenReferenceName, 0.5f, 0.0};
    const SizeLimit childrenLess200{true, NV::kChildrenReferenceName, 1.0f, -200.0};
    const SizeLimit doubleChildren{true, NV::kChildrenReferenceName, 2.0f, 0.0};

    // A rule answers 1 when p or z changed and 0 when nothing did. It answers E_FAIL when the
    // anchor cannot grow the way the limit needs, and then p and z keep their values. Worked: a
    // fixed minimum of 800 on 700 at anchor 0.5 adds 100, half of it before the start, so p is
    // -50. A fixed maximum of 100 on 200 at anchor 0.5 keeps the centre at 100, so p is 50.
    const std::vector<LimitCase> cases = {
        {"minimum 800 on 700 at anchor 0.5 moves left by 50", fixedMin(800, 0.5f), 0, 700, 1, -50, 800},
        {"minimum below the size changes nothing", fixedMin(600, 0.5f), 0, 700, 0, 0, 700},
        {"maximum of 0 is none", fixedMax(0, 0.5f), 0, 700, 0, 0, 700},
        {"negative maximum is none", fixedMax(-5, 0.0f), 0, 700, 0, 0, 700},
        {"maximum 100 on 200 at anchor 0.5 keeps the centre", fixedMax(100, 0.5f), 0, 200, 1, 50, 100},
        {"children minimum at anchor 0 grows toward the end", refMin(250, children, 0.0f), 10, 100, 1, 10,
         250},
        {"children minimum at anchor 0.5 grows both ways", refMin(200, children, 0.5f), 0, 100, 1, -50, 200},
        {"children minimum with its offset scaled",
         refMin(100, {true, NV::kChildrenReferenceName, 1.0f, 10.0}, 0.0f, 2.0f), 0, 50, 1, 0, 120},
        {"extent equal to the size changes nothing", refMin(100, doubleChildren, 0.0f), 0, 100, 0, 0, 100},
        {"no extent changes nothing", refMin(0, children, 0.0f), 0, 100, 0, 0, 100},
        {"anchor 1 grows toward the start", refMin(50, childrenLess200, 1.0f), 100, 100, 1, 0, 200},
        {"anchor 0 cannot grow toward the start", refMin(50, childrenLess200, 0.0f), 100, 100, E_FAIL, 100,
         100},
        {"anchor 1 cannot grow toward the end", refMin(50, doubleChildren, 1.0f), 0, 100, E_FAIL, 0, 100},
        {"children maximum at anchor 0 ends at the edge", refMax(100, children, 0.0f), 0, 200, 1, 0, 100},
        {"children maximum at anchor 0.5 keeps the anchor point", refMax(100, children, 0.5f), 0, 200, 1, 50,
         100},
        {"children maximum at anchor 1 beyond reach fills to the edge", refMax(100, halfChildren, 1.0f), 0,
         200, 1, 0, 150},
        {"children maximum reaching the far edge changes nothing", refMax(100, children, 1.0f), 0, 200, 0, 0,
         200},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Copies, so that each rule changes only this case's values.
        double p = c.p;
        double z = c.z;
        EXPECT_EQ(c.apply(p, z), c.expectedResult);
        EXPECT_EQ(p, c.expectedP);
        EXPECT_EQ(z, c.expectedZ);
    }
}

TEST(PlacementGeometryTest, ToIntRectTurnsAroundAndFloorsWithTolerance)
{
    struct Case
    {
        Rect in;
        Rect out;
    };
    // Each edge is floored on its own and the width is their difference. A width of -4.5 at 10 is
    // turned around to 5.5..10, which floors to 5..10. 2.9999999999999996 counts as 3 by the
    // tolerance, -0.5 floors to -1, and -2.5..0 becomes -3..0, width 3.
    const std::vector<Case> cases = {
        {{10, 20, -4.5, 3}, {5, 20, 5, 3}},
        {{2.9999999999999996, -0.5, 1, 1}, {3, -1, 1, 1}},
        {{-2.5, 1.25, 2.5, -0.5}, {-3, 0, 3, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Rect r = c.in;
        NV::ToIntRect(r);
        EXPECT_EQ(r, c.out) << c.in.x << ", " << c.in.y << ", " << c.in.width << ", " << c.in.height;
    }
}

TEST(PlacementGeometryTest, RoundingIsHalfAwayFromZeroAndSaturates)
{
    EXPECT_EQ(NV::RoundCoordinate(2.5), 3.0);
    EXPECT_EQ(NV::RoundCoordinate(-2.5), -3.0);
    // std::round would give 0 here; adding 0.5 gives 1, and all back-ends agree on that.
    EXPECT_EQ(NV::RoundCoordinate(0.49999999999999994), 1.0);
    // Values beyond the range clamp to kMaxCoordinate, and NaN becomes 0.
    EXPECT_EQ(NV::RoundCoordinate(1e300), NV::kMaxCoordinate);
    EXPECT_EQ(NV::RoundCoordinate(std::nan("")), 0.0);
    // The int32 conversion rounds the same way and clamps to the int32 range: 0.5 rounds to 1,
    // 1e12 becomes 2147483647 and -1e12 becomes -2147483648.
    EXPECT_EQ(NV::ToInt32Rect({-2.5, 1e12, 0.5, -1e12}),
              (NV::RectT<std::int32_t>{-3, 2147483647, 1, -2147483647 - 1}));
}
} // namespace

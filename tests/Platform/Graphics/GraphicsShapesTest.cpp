// Outlines, lines and paths: which pixels a thin pen covers without antialiasing, the even-odd
// fill, and a scaled path clone outlined with an unscaled pen.
#include "Platform/Graphics/Graphics.h"
#include "Platform/Graphics/GraphicsPath.h"

#include "DrawingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::GraphicsPath;
using NV::Platform::Matrix;
using NV::Platform::MatrixOrder;
using NV::Platform::Pen;
using NV::Platform::PointF;
using NV::Platform::SmoothingMode;
using NV::Platform::Unit;

using Map = std::vector<std::string>;

TEST(PlatformGraphicsShapes, ThinOutlinesCoverWholePixels)
{
    const auto pen = PenOf(0xFF000000, 1);
    const struct
    {
        const char* what;
        // A plain function pointer takes the captureless lambdas below. Each lambda returns void,
        // which ASSERT_EQ needs because it returns from the enclosing function on failure.
        void (*draw)(Graphics&, const Pen&);
        Map expected;
    } cases[] = {
        // Columns 2 to 6, rows 2 to 5: one pixel more than the size each way.
        {"rectangle",
         [](Graphics& g, const Pen& p) {
             ASSERT_EQ(g.DrawRectangle(p, {2, 2, 4, 3}), S_OK);
         },
         {"........", "........", "..#####.", "..#...#.", "..#...#.", "..#####.", "........"}},
        {"horizontal line",
         [](Graphics& g, const Pen& p) { ASSERT_EQ(g.DrawLine(p, 1, 3, 6, 3), S_OK); },
         {"........", "........", "........", ".#####..", "........", "........", "........"}},
        {"vertical line",
         [](Graphics& g, const Pen& p) { ASSERT_EQ(g.DrawLine(p, 4, 1, 4, 5), S_OK); },
         {"........", "....#...", "....#...", "....#...", "....#...", "........", "........"}},
        // Under a translation the outline moves by whole pixels and keeps its shape.
        {"translated rectangle",
         [](Graphics& g, const Pen& p)
         {
             // The shift by (-1, 1) puts the rectangle at columns 1 to 5 and rows 3 to 6, which is
             // the last row of the 7-row target.
             ASSERT_EQ(g.TranslateTransform(-1, 1), S_OK);
             ASSERT_EQ(g.DrawRectangle(p, {2, 2, 4, 3}), S_OK);
         },
         {"........", "........", "........", ".#####..", ".#...#..", ".#...#..", ".#####.."}},
    };
    for (const auto& c : cases)
    {
        // Fresh targets for each case keep one case's pixels out of the next case's map.
        Targets targets(8, 7);
        for (Bitmap* target : targets.All())
        {
            // Each failure is labelled with the case and the kind of target, since every case runs
            // on each target that All returns.
            SCOPED_TRACE(std::string(c.what) + ", " + KindOf(*target));
            const auto graphics = On(*target);
            c.draw(*graphics, *pen);
            EXPECT_EQ(Coverage(*target), c.expected);
        }
    }
}

TEST(PlatformGraphicsShapes, AntialiasedThinLinesStraddleTheirCoordinate)
{
    Targets targets(4, 3);
    const auto graphics = On(*targets.owned);
    ASSERT_EQ(graphics->SetSmoothingMode(SmoothingMode::AntiAlias), S_OK);
    // A width-1 pen centred on y = 1 spans y = 0.5 to 1.5. It half-covers rows 0 and 1 and leaves
    // row 2 empty, which shows as '+' in the map.
    ASSERT_EQ(graphics->DrawLine(*PenOf(0xFF000000, 1), 0, 1, 4, 1), S_OK);
    EXPECT_EQ(Coverage(*targets.owned), (Map{"++++", "++++", "...."}));
    // Half coverage of the opaque pen gives a pixel close to 0x80000000, within a tolerance of 2.
    EXPECT_TRUE(Near(PixelOf(*targets.owned, 1, 0), 0x80000000, 2));
}

TEST(PlatformGraphicsShapes, PensRefuseBadWidthsAndUnits)
{
    std::unique_ptr<Pen> pen;
    EXPECT_EQ(Pen::Create(0xFF000000, -1, Unit::World, pen), E_INVALIDARG);
    EXPECT_EQ(Pen::Create(0xFF000000, std::numeric_limits<float>::quiet_NaN(), Unit::World, pen),
              E_INVALIDARG);
    EXPECT_EQ(Pen::Create(0xFF000000, 1, Unit::Point, pen), E_INVALIDARG);
    // None of the three refused calls leaves a pen behind in the out parameter.
    EXPECT_FALSE(pen);
    ASSERT_EQ(Pen::Create(0xFF112233, 2.5f, Unit::World, pen), S_OK);
    EXPECT_EQ(pen->GetColor(), 0xFF112233u);
    EXPECT_EQ(pen->GetWidth(), 2.5f);
}

// A five-pointed star drawn as one polygon: the pentagon in its middle is covered twice, so
// the alternate rule leaves it empty while the points are filled.
TEST(PlatformGraphicsShapes, EvenOddFillLeavesTheStarsCentreEmpty)
{
    std::vector<PointF> star;
    for (int i = 0; i < 5; ++i)
    {
        // Each step adds 4π/5 (144°), so consecutive vertices skip one point of the pentagon and
        // the polygon crosses itself into a star. Starting at -π/2 puts vertex 0 at (20, 1), the
        // top point.
        const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        // A radius of 19 around (20, 20) keeps every vertex inside the 40 by 40 target.
        star.push_back(
            {static_cast<float>(20 + 19 * std::cos(angle)), static_cast<float>(20 + 19 * std::sin(angle))});
    }
    GraphicsPath path;
    ASSERT_EQ(path.AddPolygon(star.data(), 5), S_OK);
    Targets targets(40, 40);
    for (Bitmap* target : targets.All())
    {
        SCOPED_TRACE(KindOf(*target));
        ASSERT_EQ(On(*target)->FillPath(*Solid(0xFF00A000), path), S_OK);
        // The centre is covered twice by the self-crossing outline, so the even-odd fill leaves it
        // at 0.
        EXPECT_EQ(PixelOf(*target, 20, 20), 0u) << "centre";
        EXPECT_EQ(PixelOf(*target, 20, 4), 0xFF00A000u) << "top point";
        EXPECT_EQ(PixelOf(*target, 5, 15), 0xFF00A000u) << "left point";
        EXPECT_EQ(PixelOf(*target, 30, 34), 0xFF00A000u) << "lower right point";
        // (20, 36) lies below the edge joining the two lower points, outside the star altogether.
        EXPECT_EQ(PixelOf(*target, 20, 36), 0u) << "between the lower points";
    }
}

TEST(PlatformGraphicsShapes, OpenFiguresCloseForFillingButNotForOutlining)
{
    GraphicsPath path;
    const PointF corner[] = {{1, 1}, {5, 1}, {5, 4}};
    // Three points from AddLines form one open figure: (1, 1) to (5, 1) to (5, 4).
    ASSERT_EQ(path.AddLines(corner, 3), S_OK);
    Targets filled(7, 6);
    Targets outlined(7, 6);
    ASSERT_EQ(On(*filled.owned)->FillPath(*Solid(0xFF000000), path), S_OK);
    ASSERT_EQ(On(*outlined.owned)->DrawPath(*PenOf(0xFF000000, 1), path), S_OK);
    // Filling joins (5, 4) back to (1, 1), so a triangle is filled. Each row shrinks toward the
    // right-hand edge as y grows.
    EXPECT_EQ(Coverage(*filled.owned),
              (Map{".......", "..###..", "...##..", "....#..", ".......", "......."}));
    // Outlining draws only the two given segments, with no closing diagonal. The end pixel at (5,
    // 4) is left out as in the line cases, so column 5 stops at row 3.
    EXPECT_EQ(Coverage(*outlined.owned),
              (Map{".......", ".#####.", ".....#.", ".....#.", ".......", "......."}));
}

// The renderer scales a cached path by transforming a clone: the points scale, the pen that
// outlines the clone does not.
TEST(PlatformGraphicsShapes, AScaledCloneHasScaledPointsAndTheSamePenWidth)
{
    GraphicsPath path;
    const PointF square[] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
    ASSERT_EQ(path.AddPolygon(square, 4), S_OK);
    const auto clone = path.Clone();
    Matrix scaling;
    // Scaling an identity matrix gives the same result in either order. Each point maps (x, y) to
    // (3x, 2y), so (1, 1) becomes (3, 2).
    scaling.Scale(3, 2, MatrixOrder::Prepend);
    ASSERT_EQ(clone->Transform(scaling), S_OK);

    const std::vector<PointF> points = clone->GetPoints();
    ASSERT_EQ(points.size(), 4u);
    const PointF expected[] = {{3, 2}, {9, 2}, {9, 4}, {3, 4}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_EQ(points[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(path.GetPoints()[1].x, 3) << "the original keeps its points";

    Targets targets(11, 6);
    for (Bitmap* target : targets.All())
    {
        SCOPED_TRACE(KindOf(*target));
        ASSERT_EQ(On(*target)->DrawPath(*PenOf(0xFF0000FF, 1), *clone), S_OK);
        // The clone's rectangle from (3, 2) to (9, 4) is outlined one pixel wide, covering columns
        // 3 to 9 and rows 2 to 4, the same way DrawRectangle covers its edges.
        EXPECT_EQ(Coverage(*target), (Map{"...........", "...........", "...#######.", "...#.....#.",
                                          "...#######.", "..........."}));
    }
}

TEST(PlatformGraphicsShapes, NothingToDrawSucceedsAndBrokenPointsAreRefused)
{
    Targets targets(3, 3);
    const auto graphics = On(*targets.owned);
    const auto pen = PenOf(0xFF000000, 1);
    GraphicsPath empty;
    // An empty path, whether outlined or filled, succeeds and draws nothing.
    EXPECT_EQ(graphics->DrawPath(*pen, empty), S_OK);
    EXPECT_EQ(graphics->FillPath(*Solid(0xFF000000), empty), S_OK);
    EXPECT_EQ(graphics->DrawRectangle(*pen, {1, 1, -1, 1}), S_OK);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(graphics->DrawLine(*pen, 0, nan, 1, 1), E_INVALIDARG);
    EXPECT_EQ(graphics->DrawRectangle(*pen, {0, 0, nan, 1}), E_INVALIDARG);
    GraphicsPath huge;
    // 3e38 is still a finite float, so AddLine accepts it.
    ASSERT_EQ(huge.AddLine(0, 0, 3e38f, 0), S_OK);
    Matrix doubling;
    doubling.Scale(2, 2);
    // Doubling gives 6e38, which is beyond the float range and becomes infinity. Transform still
    // succeeds, and only DrawPath refuses the result.
    ASSERT_EQ(huge.Transform(doubling), S_OK);
    EXPECT_EQ(graphics->DrawPath(*pen, huge), E_INVALIDARG) << "points overflowed to infinity";
    // None of the calls above changed a pixel.
    EXPECT_EQ(Coverage(*targets.owned), Map(3, "..."));
}
} // namespace

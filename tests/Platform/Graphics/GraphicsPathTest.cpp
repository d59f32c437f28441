// Building paths and matrices: how lines join into figures, polygons close, transforms apply
// in prepend and append order, and broken input is refused without changing the path.
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/Matrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using NV::Platform::GraphicsPath;
using NV::Platform::Matrix;
using NV::Platform::MatrixOrder;
using NV::Platform::PointF;

// Copies each point's x and y into a pair, so a whole figure can be checked with one EXPECT_EQ
// against a braced list of expected pairs.
std::vector<std::pair<float, float>> Pairs(const std::vector<PointF>& points)
{
    std::vector<std::pair<float, float>> pairs;
    for (const PointF& point : points)
        pairs.emplace_back(point.x, point.y);
    return pairs;
}

TEST(PlatformGraphicsPath, LinesContinueTheFigureUntilANewOneStarts)
{
    GraphicsPath path;
    ASSERT_EQ(path.AddLine(0, 0, 1, 0), S_OK);
    // This line starts at (2, 0), not at the previous end (1, 0). Figure 0 still ends up with four
    // points, so AddLine appends both endpoints to the open figure and leaves the gap as it is.
    ASSERT_EQ(path.AddLine(2, 0, 2, 2), S_OK);
    // Without this call the chain's three points would join figure 0 instead of forming figure 1.
    path.StartFigure();
    const PointF chain[] = {{5, 5}, {6, 6}, {7, 5}};
    ASSERT_EQ(path.AddLines(chain, 3), S_OK);
    const PointF triangle[] = {{0, 9}, {1, 9}, {0, 8}};
    // The polygon gets a figure of its own and is marked closed, so the next AddLine can't extend
    // it.
    ASSERT_EQ(path.AddPolygon(triangle, 3), S_OK);
    ASSERT_EQ(path.AddLine(3, 3, 4, 4), S_OK);

    const auto& figures = path.GetFigures();
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(Pairs(figures[0].points),
              (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {2, 0}, {2, 2}}));
    EXPECT_EQ(figures[1].points.size(), 3u);
    EXPECT_TRUE(figures[2].closed);
    EXPECT_FALSE(figures[0].closed);
    EXPECT_FALSE(figures[3].closed) << "a line after a polygon starts a figure of its own";
    // The count adds up every figure: 4 + 3 + 3 + 2 = 12.
    EXPECT_EQ(path.GetPointCount(), 12);
}

TEST(PlatformGraphicsPath, BrokenInputIsRefusedAndLeavesThePathAsItWas)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PointF two[] = {{0, 0}, {1, 1}};
    const PointF broken[] = {{0, 0}, {nan, 1}, {2, 2}};
    GraphicsPath path;
    ASSERT_EQ(path.AddLine(0, 0, 1, 1), S_OK);
    EXPECT_EQ(path.AddLine(0, 0, nan, 1), E_INVALIDARG);
    // A null array and a zero count are each refused before any point is read.
    EXPECT_EQ(path.AddLines(nullptr, 2), E_INVALIDARG);
    EXPECT_EQ(path.AddLines(two, 0), E_INVALIDARG);
    // A single NaN in the middle refuses the whole array, so none of its points are appended.
    EXPECT_EQ(path.AddLines(broken, 3), E_INVALIDARG);
    EXPECT_EQ(path.AddPolygon(two, 2), E_INVALIDARG) << "a polygon needs three points";
    EXPECT_EQ(path.AddPolygon(broken, 3), E_INVALIDARG);
    EXPECT_EQ(path.Transform(Matrix(1, 0, 0, 1, nan, 0)), E_INVALIDARG);
    // After the seven refused calls, only the first line's two points remain.
    EXPECT_EQ(Pairs(path.GetPoints()), (std::vector<std::pair<float, float>>{{0, 0}, {1, 1}}));
}

TEST(PlatformGraphicsMatrix, PrependAppliesFirstAndAppendLast)
{
    const struct
    {
        MatrixOrder translationOrder;
        PointF expected;
    } cases[] = {
        // scale then translate: (1, 1) -> (2, 3) -> (12, 3)
        {MatrixOrder::Append, {12, 3}},
        // translate then scale: (1, 1) -> (11, 1) -> (22, 3)
        {MatrixOrder::Prepend, {22, 3}},
    };
    for (const auto& c : cases)
    {
        Matrix matrix;
        matrix.Scale(2, 3);
        matrix.Translate(10, 0, c.translationOrder);
        const PointF point = matrix.TransformPoint({1, 1});
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
    }
    Matrix identity;
    // A default-constructed Matrix starts as the identity, which Scale and Translate then build
    // on.
    EXPECT_TRUE(identity.IsIdentity());
    EXPECT_TRUE(identity.IsInvertible());
    // The linear part has determinant 1 * 4 - 2 * 2 = 0, so no inverse exists.
    EXPECT_FALSE(Matrix(1, 2, 2, 4, 0, 0).IsInvertible());
}
} // namespace

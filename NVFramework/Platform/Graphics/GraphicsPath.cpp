/*
 * Builds the figure list that Graphics reads through GetFigures. Line calls extend the figure
 * marked open, AddPolygon appends a closed figure and clears the mark, and StartFigure only clears
 * the mark, so the next line call begins a new figure. Each call checks its input before changing
 * anything, so a rejected call leaves the figures as they were.
 */
#include "Platform/Graphics/GraphicsPath.h"

#include "Platform/Graphics/Matrix.h"

#include <cmath>

namespace NV::Platform
{
namespace
{
bool AllFinite(const PointF* points, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    return true;
}
} // namespace

void GraphicsPath::StartFigure()
{
    // No empty figure is made here, so calling this twice in a row, or before any line, adds
    // nothing.
    mFigureOpen = false;
}

GraphicsPath::Figure& GraphicsPath::OpenFigure()
{
    if (!mFigureOpen)
    {
        mFigures.emplace_back();
        mFigureOpen = true;
    }
    return mFigures.back();
}

NVRESULT GraphicsPath::AddLine(float x1, float y1, float x2, float y2)
{
    const PointF points[] = {{x1, y1}, {x2, y2}};
    return AddLines(points, 2);
}

NVRESULT GraphicsPath::AddLines(const PointF* points, std::int32_t count)
{
    if (!points || count < 1 || !AllFinite(points, count))
        return E_INVALIDARG;
    Figure& figure = OpenFigure();
    // AddLine (0, 0, 1, 0) then AddLine (2, 0, 3, 0) leave four points in one figure, and the step
    // from (1, 0) to (2, 0) is the bridging line.
    figure.points.insert(figure.points.end(), points, points + count);
    return S_OK;
}

NVRESULT GraphicsPath::AddPolygon(const PointF* points, std::int32_t count)
{
    if (!points || count < 3 || !AllFinite(points, count))
        return E_INVALIDARG;
    mFigures.push_back({std::vector<PointF>(points, points + count), true});
    mFigureOpen = false;
    return S_OK;
}

std::unique_ptr<GraphicsPath> GraphicsPath::Clone() const
{
    // The copy carries the open-figure mark too, so a line added to the clone continues its last
    // figure as it would on the original.
    return std::make_unique<GraphicsPath>(*this);
}

NVRESULT GraphicsPath::Transform(const Matrix& matrix)
{
    // All six elements are checked before any point moves, so a rejected matrix leaves the path
    // untouched.
    for (const float value :
         {matrix.M11(), matrix.M12(), matrix.M21(), matrix.M22(), matrix.Dx(), matrix.Dy()})
        if (!std::isfinite(value))
            return E_INVALIDARG;
    for (Figure& figure : mFigures)
        for (PointF& point : figure.points)
            point = matrix.TransformPoint(point);
    return S_OK;
}

std::int32_t GraphicsPath::GetPointCount() const
{
    std::size_t count = 0;
    for (const Figure& figure : mFigures)
        count += figure.points.size();
    return static_cast<std::int32_t>(count);
}

std::vector<PointF> GraphicsPath::GetPoints() const
{
    std::vector<PointF> points;
    for (const Figure& figure : mFigures)
        points.insert(points.end(), figure.points.begin(), figure.points.end());
    return points;
}
} // namespace NV::Platform

#pragma once
// GraphicsPath: figures of straight lines that a Graphics outlines (DrawPath) or fills
// (FillPath). A figure is open until AddPolygon closes it; filling treats every figure as
// closed and uses the alternate (even-odd) rule, so a region that figures cover an even number
// of times stays empty (the centre of a five-pointed star drawn as one polygon).
//
// Lines added one after another continue the current figure, joined at their ends (a gap
// between one line's end and the next one's start is bridged by a line); StartFigure begins a
// new one without closing the current figure.
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NV::Platform
{
class Matrix;

class GraphicsPath
{
public:
    struct Figure
    {
        std::vector<PointF> points;
        bool closed = false;
    };

    GraphicsPath() = default;

    // Ends the current figure, open as it is; the next line starts a new one.
    void StartFigure();
    // Each answers E_INVALIDARG (nothing added) for a point that is not finite or no points.
    NVRESULT AddLine(float x1, float y1, float x2, float y2);
    // A chain of lines through count points (at least one).
    NVRESULT AddLines(const PointF* points, std::int32_t count);
    // A closed figure of its own through count points (at least three).
    NVRESULT AddPolygon(const PointF* points, std::int32_t count);

    // A copy with the same figures.
    std::unique_ptr<GraphicsPath> Clone() const;
    // Moves every point by matrix. A pen that outlines the path keeps its width. E_INVALIDARG
    // (nothing moved) for a matrix that is not finite.
    NVRESULT Transform(const Matrix& matrix);

    std::int32_t GetPointCount() const;
    // Every point, figure after figure.
    std::vector<PointF> GetPoints() const;
    const std::vector<Figure>& GetFigures() const { return mFigures; }

private:
    // The figure that lines continue, made when none is open.
    Figure& OpenFigure();

    std::vector<Figure> mFigures;
    bool mFigureOpen = false;
};
} // namespace NV::Platform

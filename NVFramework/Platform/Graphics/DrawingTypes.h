#pragma once
// The drawing layer's floating-point geometry: pixels, x to the right, y downwards; a pixel's
// centre lies half a pixel inside its corner. Also the units and orders that operations take,
// under their documented numbers.
#include <cstdint>

namespace NV::Platform
{
struct PointF
{
    float x = 0;
    float y = 0;
};

struct RectF
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Units of measure. Pens take World, images Pixel, fonts Pixel or Point.
enum class Unit : std::int32_t
{
    World = 0,
    Display = 1,
    Pixel = 2,
    Point = 3,
    Inch = 4,
    Document = 5,
    Millimeter = 6,
};

// Where a new transformation goes relative to a matrix already in force: Prepend applies it
// first (in the coordinates the caller draws in), Append applies it last (in the coordinates
// the first matrix produces).
enum class MatrixOrder : std::int32_t
{
    Prepend = 0,
    Append = 1,
};
} // namespace NV::Platform

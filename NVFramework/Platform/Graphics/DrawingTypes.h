#pragma once
// The drawing layer's floating-point geometry: pixels, x to the right, y downwards; a pixel's
// centre lies half a pixel inside its corner.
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
} // namespace NV::Platform

#pragma once
// Pen: how a Graphics draws lines and outlines: a straight 0xAARRGGBB colour and a width,
// centred on the line, with flat ends and mitred corners.
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <memory>

namespace NV::Platform
{
class Pen
{
public:
    // width in world units: the graphics' transform scales it (a path's own Transform does
    // not). Width 0 draws the thinnest line, one pixel wide whatever the transform. Pixel is
    // also accepted: the width is then in pixels of the target. E_INVALIDARG for a width that
    // is negative or not finite, or another unit.
    static NVRESULT Create(NVDWORD argb, float width, Unit unit, std::unique_ptr<Pen>& out);

    NVDWORD GetColor() const { return mArgb; }
    float GetWidth() const { return mWidth; }
    Unit GetUnit() const { return mUnit; }

private:
    Pen(NVDWORD argb, float width, Unit unit) : mArgb(argb), mWidth(width), mUnit(unit) {}

    NVDWORD mArgb;
    float mWidth;
    Unit mUnit;
};
} // namespace NV::Platform

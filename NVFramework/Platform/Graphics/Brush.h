#pragma once
// Brushes: what a Graphics fills shapes with. Colours are straight 0xAARRGGBB words; gradients
// blend between their colours in premultiplied form, so a transparent end fades out without a
// dark or coloured fringe.
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <memory>

namespace NV::Platform
{
class Graphics;

// How a gradient continues past its two points, under the documented numbers.
enum class WrapMode : std::int32_t
{
    Tile = 0,      // repeats: start colour again after the end point
    TileFlipX = 1, // the flipped forms all mirror a linear gradient at each end
    TileFlipY = 2,
    TileFlipXY = 3,
    Clamp = 4, // gradients have no clamped form: refused
};

class Brush
{
public:
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    virtual ~Brush();

    struct Impl;

protected:
    explicit Brush(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> mImpl;

private:
    friend class Graphics;
};

// Colour bands perpendicular to the line from start to end, startArgb at start and endArgb at
// end; tiled by default.
class LinearGradientBrush : public Brush
{
public:
    // E_INVALIDARG when the two points coincide or are not finite: such a gradient has no
    // direction. out is set only on success.
    static NVRESULT Create(PointF start, PointF end, NVDWORD startArgb, NVDWORD endArgb,
                           std::unique_ptr<LinearGradientBrush>& out);

    // E_INVALIDARG (nothing changed) for Clamp or an unknown value.
    NVRESULT SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return mWrapMode; }

private:
    explicit LinearGradientBrush(std::unique_ptr<Impl> impl);

    WrapMode mWrapMode = WrapMode::Tile;
};
} // namespace NV::Platform

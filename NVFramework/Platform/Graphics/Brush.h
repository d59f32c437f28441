#pragma once
// Brushes: what a Graphics fills shapes and text with. Colours are straight 0xAARRGGBB words;
// gradients blend between their colours in premultiplied form, so a transparent end fades out
// without a dark or coloured fringe. A brush's pattern lies in the coordinates the caller draws
// in (world coordinates), so it moves with the graphics' transform.
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <memory>

namespace NV::Platform
{
class Bitmap;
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

// One colour everywhere.
class SolidBrush : public Brush
{
public:
    static NVRESULT Create(NVDWORD argb, std::unique_ptr<SolidBrush>& out);

    NVDWORD GetColor() const { return mArgb; }

private:
    SolidBrush(std::unique_ptr<Impl> impl, NVDWORD argb);

    NVDWORD mArgb;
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

// A rectangle of an image repeated in both directions, one copy's corner at the world origin.
// The brush copies the rectangle's pixels when it is made (later changes of the image do not
// show), into a surface of its own: repeating a part of a larger surface in place is not
// reliable below, and a filter would blend in the neighbouring pixels of a sprite sheet. Scaled
// or shifted by a fraction, the copies blend only with each other, under the graphics'
// interpolation setting.
class TextureBrush : public Brush
{
public:
    // source is in image pixels; its corners are rounded to whole pixels and it must lie inside
    // the image with a size of at least one pixel. Only Tile is offered. E_INVALIDARG for
    // another mode or a rectangle that is not finite, empty or outside the image; E_FAIL while
    // the image is locked for writing.
    static NVRESULT Create(const Bitmap& image, WrapMode mode, const RectF& source,
                           std::unique_ptr<TextureBrush>& out);

private:
    explicit TextureBrush(std::unique_ptr<Impl> impl);
};
} // namespace NV::Platform

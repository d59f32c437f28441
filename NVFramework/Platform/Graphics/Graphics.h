#pragma once
// Graphics: draws into a Bitmap, with the quality settings the renderers choose per pass.
//
// On an owned bitmap it draws straight into the bitmap's surface. On a wrapped bitmap (whose
// caller's block holds straight pixels) every drawing operation reads the block into a
// premultiplied working surface, draws, and writes back the pixels the drawing changed; the
// block is thus current after each call and may be read or written between calls. Bitmaps drawn
// as images are read the same way.
//
// Pixel centres always lie half a pixel inside their corners (the high-quality offset), so an
// image drawn 1:1 at whole coordinates lands on whole pixels whatever the offset setting says;
// the setting is kept for callers that read it back. Drawing fails with E_FAIL while the target,
// or the image drawn, holds a lock that may write, and once the target is gone.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <memory>

namespace NV::Platform
{
class Brush;

// The settings, under their documented numbers.
enum class SmoothingMode : std::int32_t
{
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2, // edges antialiased
    None = 3,
    AntiAlias = 4, // edges antialiased
};

enum class InterpolationMode : std::int32_t
{
    Default = 0,
    LowQuality = 1,
    HighQuality = 2,
    Bilinear = 3,
    Bicubic = 4,
    NearestNeighbor = 5,
    HighQualityBilinear = 6,
    HighQualityBicubic = 7,
};

enum class PixelOffsetMode : std::int32_t
{
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    None = 3,
    Half = 4,
};

enum class CompositingMode : std::int32_t
{
    SourceOver = 0, // blends by the source's alpha
    SourceCopy = 1, // replaces colour and alpha under the shape
};

class Graphics
{
public:
    // A graphics drawing into target, with the default settings (edges not antialiased,
    // bilinear scaling, source-over). E_FAIL when no working surface can be made for target
    // (a wrapped bitmap beyond Bitmap::kMaximumSide). out is set only on success.
    static NVRESULT Create(Bitmap& target, std::unique_ptr<Graphics>& out);

    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    // Flushes.
    ~Graphics();

    // Each setter answers E_INVALIDARG (nothing changed) for a value outside its enumeration.
    NVRESULT SetSmoothingMode(SmoothingMode mode);
    NVRESULT SetInterpolationMode(InterpolationMode mode);
    NVRESULT SetPixelOffsetMode(PixelOffsetMode mode);
    NVRESULT SetCompositingMode(CompositingMode mode);
    SmoothingMode GetSmoothingMode() const;
    InterpolationMode GetInterpolationMode() const;
    PixelOffsetMode GetPixelOffsetMode() const;
    CompositingMode GetCompositingMode() const;

    // Fills rect with brush. A rectangle without area draws nothing (S_OK); one that is not
    // finite is E_INVALIDARG.
    NVRESULT FillRectangle(const Brush& brush, const RectF& rect);
    // Draws the whole of image scaled into destination, with the interpolation setting. Edge
    // pixels are extended outwards while scaling, so the drawn rectangle has no faded border.
    // Empty destinations as in FillRectangle.
    NVRESULT DrawImage(const Bitmap& image, const RectF& destination);
    // Completes pending drawing into the target's pixels.
    NVRESULT Flush();

    struct Impl;

private:
    friend class Bitmap;
    explicit Graphics(std::unique_ptr<Impl> impl);
    // The target is going: drawing fails from now on.
    void Detach();

    std::unique_ptr<Impl> mImpl;
};
} // namespace NV::Platform

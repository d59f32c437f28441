/*
 * Turns a visual part descriptor into something drawable and hit-testable. Create loads the
 * descriptor's image and mask, and the constructor colourises once. Draw hands a bitmap to the
 * renderer, or fills a rectangle with the modulated colour. The colour lookups map a point of a
 * target rectangle back onto part pixels by the resize mode. The release path empties the
 * descriptor's mVisualPart cache, whose reference counts as a self reference of the part.
 */
#include "SkinModel/LVisualPart.h"

#include "ObjectBase/Exception.h"
#include "Renderer/LRenderer.h"
#include "Utilities/Graphics/LBitmap.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
constexpr const char* kVisualPartSource = "NVFramework/ControlBase/VisualPart";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace VisualPartLine
{
constexpr int kDraw = 307;
constexpr int kColourWithoutColorizer = 123;
constexpr int kColourOfLinearGradient = 108;
constexpr int kColourOfOtherGradient = 113;
constexpr int kColourOfUnknownFill = 254;
} // namespace VisualPartLine
// Sizes closer than this are the part's own size: the lookup reads the pixel directly.
constexpr float kSizeTolerance = 1.1920929e-6f;
constexpr float kSizeLimit = 8388608.0f; // 2^23
// The relative slack of TolerantFloor: one part in 2^23 of the value's magnitude.
constexpr float kFloorTolerance = 1.0f / 8388608.0f;

// Raises a runtime error whose text carries the function, the source tag above and the given
// constant, and never returns, so callers need no result after it.
[[noreturn]] void Fail(const char* function, int line)
{
    ThrowRuntimeError(ErrorText(kRuntimeError, "", function, kVisualPartSource, line));
}

// Floor that forgives a value lying less than its own magnitude times 2^-23 below an integer,
// so that a scaled coordinate such as 2.9999998 lands on pixel 3.
std::int32_t TolerantFloor(float v)
{
    // For v = 2.9999998, v times 2^-23 adds about 3.6e-7, giving about 3.0000002 and thus pixel 3.
    // For negatives the extra 1 subtracted makes truncation land on the lower integer: -0.5 gives
    // -1, and -1 stays -1.
    if (v >= 0)
        return TruncToInt32(v + v * kFloorTolerance);
    return TruncToInt32(v - (v * kFloorTolerance + 1.0f));
}

RCPtr<LBitmap> LoadRectangle(const LImageLocation& location)
{
    // An image that fails to load gives an empty bitmap, so the part is built without one;
    // otherwise only the location's rectangle of the file is kept.
    RCPtr<LBitmap> image = LBitmap::Load(location.file);
    if (!image)
        return image;
    return image->CreateSubBitmap({location.x, location.y, location.width, location.height});
}

// The colour is a local copy, so scaling its alpha by the modifier leaves the colorizer as it was.
LColor ModulatedColour(const LColorizer& colorizer, float alphaModifier)
{
    LColor colour = colorizer.GetColour();
    colour.mAlpha *= alphaModifier;
    return colour;
}
} // namespace

LVisualPart::LVisualPart(const String& name, const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize,
                         const ConstRCPtr<LColorizer>& colorizer, const SizeT<std::int32_t>& size,
                         float alphaModifier, const ConstRCPtr<LBitmap>& mask)
    : mName(name), mBitmap(bitmap), mWidth(size.width), mHeight(size.height), mResize(resize),
      mColorizer(colorizer), mAlphaModifier(alphaModifier), mMask(mask)
{
    // A bitmap's own size wins over the size given, which only colour parts keep.
    if (bitmap)
    {
        mWidth = bitmap->GetWidth();
        mHeight = bitmap->GetHeight();
    }
    // The colourised bitmap replaces the given one in mBitmap, made at the size taken above from
    // the source bitmap or the given size.
    if (colorizer && (bitmap || mask || colorizer->GetType() != LColorizer::kSolid))
        mBitmap = LBitmap::ApplyColorizer(colorizer, alphaModifier, {mWidth, mHeight}, bitmap, mask);
}

LVisualPart::~LVisualPart() = default;

RCPtr<LVisualPart> LVisualPart::Create(const ConstRCPtr<LVisualPartDescriptor>& descriptor)
{
    if (!descriptor)
        return RCPtr<LVisualPart>::Null;
    const LVisualPartDescriptor& d = *descriptor;
    // The loaded rectangle is stored back into the descriptor, so later parts of the same
    // descriptor reuse it, and a descriptor that already holds a bitmap skips loading.
    if (!d.mImage.IsEmpty() && !d.mBitmap)
        d.mBitmap = LoadRectangle(d.mImage);
    ConstRCPtr<LBitmap> mask;
    if (!d.mMask.IsEmpty())
        mask = LoadRectangle(d.mMask);
    auto part = MakeRC<LVisualPart>(d.mName, d.mBitmap, d.mResize, d.mColorizer,
                                    SizeT<std::int32_t>{d.mWidth, d.mHeight}, d.mAlphaModifier, mask);
    // The link back is what lets ReleaseSelfReferences find and empty the descriptor's cache.
    part->mDescriptor = descriptor;
    return part;
}

NVRESULT LVisualPart::Draw(const RCPtr<LRenderer>& renderer, const SizeT<float>& size) const
{
    // The target size is rounded to whole pixels; a bitmap is drawn by the renderer with the
    // part's resize mode, so its scaling and tiling happen there.
    const std::int32_t width = RoundToInt32(size.width);
    const std::int32_t height = RoundToInt32(size.height);
    if (mBitmap)
    {
        renderer->DrawBitmap(mBitmap, {0, 0, width, height}, mResize);
        return S_OK;
    }
    if (!mColorizer)
        Fail("NV::LVisualPart::Draw", VisualPartLine::kDraw);
    const LColor colour = ModulatedColour(*mColorizer, mAlphaModifier);
    // A zero, negative or NaN alpha draws nothing.
    if (!(colour.mAlpha > 0))
        return S_OK;
    RectT<std::int32_t> rect{0, 0, width, height};
    // Centre fills only the part's own size, offset by half the difference computed in 64 bits. A
    // 100-wide target with a 40-wide part gives x = 30, and a target smaller than the part gives a
    // negative offset.
    if (mResize == LVisualPartDescriptor::kCenter)
        rect = {SaturateToInt32(static_cast<double>((static_cast<std::int64_t>(width) - mWidth) / 2)),
                SaturateToInt32(static_cast<double>((static_cast<std::int64_t>(height) - mHeight) / 2)),
                mWidth, mHeight};
    renderer->FillRect(rect, colour, true);
    return S_OK;
}

std::uint32_t LVisualPart::GetColorAtPoint(std::int32_t x, std::int32_t y) const
{
    // The bounds check comes first, so the bitmap is read only inside the part's size.
    if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
        return kNoColour;
    if (mBitmap)
        return mBitmap->GetPixel(x, y).ToDWORD();
    // Without a bitmap, only a solid colour has one value at every pixel; a gradient colorizer
    // here raises a runtime error.
    if (!mColorizer)
        Fail("NV::LVisualPart::GetColorAtPoint", VisualPartLine::kColourWithoutColorizer);
    if (mColorizer->GetType() == LColorizer::kLinearGradient)
        Fail("NV::LVisualPart::GetColorAtPoint", VisualPartLine::kColourOfLinearGradient);
    if (mColorizer->GetType() != LColorizer::kSolid)
        Fail("NV::LVisualPart::GetColorAtPoint", VisualPartLine::kColourOfOtherGradient);
    return ModulatedColour(*mColorizer, mAlphaModifier).ToDWORD();
}

std::uint32_t LVisualPart::GetColorAtPointInRect(const PointT<float>& point, const SizeT<float>& size) const
{
    const float pw = static_cast<float>(mWidth);
    const float ph = static_cast<float>(mHeight);
    const float w = size.width;
    const float h = size.height;
    const float px = point.x;
    const float py = point.y;
    // When the target has the part's own size (the part size clamped to plus or minus 2^23), the
    // point is rounded and read directly, and no resize mode applies.
    if (std::fabs(w - std::clamp(pw, -kSizeLimit, kSizeLimit)) < kSizeTolerance &&
        std::fabs(h - std::clamp(ph, -kSizeLimit, kSizeLimit)) < kSizeTolerance)
        return GetColorAtPoint(RoundToInt32(px), RoundToInt32(py));
    // Points outside the target, and NaN coordinates, answer kNoColour.
    if (!(px >= 0 && px < w && py >= 0 && py < h))
        return kNoColour;

    // sx and sy are part pixels per target pixel. A 10-wide part in a 40-wide target gives sx =
    // 0.25, so target x 13 reads column 3. When the target is smaller on either axis, a target
    // pixel covers several part pixels, and AreaColour scans at least one pixel on each axis.
    const auto stretch = [&]() -> std::uint32_t
    {
        const float sx = pw / w;
        const float sy = ph / h;
        if (w >= pw && h >= ph)
            return GetColorAtPoint(TruncToInt32(sx * px), TruncToInt32(sy * py));
        return AreaColour(sx * px, sy * py, std::max(sx, 1.0f), std::max(sy, 1.0f));
    };

    switch (mResize)
    {
    case LVisualPartDescriptor::kStretch:
        return stretch();
    case LVisualPartDescriptor::kTile:
    {
        // The part repeats from the target origin. With a 16-pixel tile, target x 35.6 becomes 36
        // and reads column 4.
        const std::int32_t tileWidth = TruncToInt32(pw + 0.5f);
        const std::int32_t tileHeight = TruncToInt32(ph + 0.5f);
        // A part too thin to hold a pixel has nothing to repeat.
        if (tileWidth <= 0 || tileHeight <= 0)
            return kNoColour;
        return GetColorAtPoint(TruncToInt32(px + 0.5f) % tileWidth, TruncToInt32(py + 0.5f) % tileHeight);
    }
    case LVisualPartDescriptor::kCenter:
        // The point is shifted back by half the extra size. A 40-wide part in a 100-wide target
        // maps x 30 to column 0, and points in the margin fall outside the part and answer
        // kNoColour.
        return GetColorAtPoint(RoundToInt32(px - (w - pw) * 0.5f), RoundToInt32(py - (h - ph) * 0.5f));
    case LVisualPartDescriptor::kFit:
    {
        // Equal aspect ratios, compared by cross products, make fit the same as stretch.
        if (ph * w == pw * h)
            return stretch();
        // The larger ratio becomes the scale on both axes so that the whole part fits, and the
        // other axis is centred by an offset in part pixels. Example: a 100x50 part in a 100x100
        // target gives t = 1 and u = 0.5, so s = 1 and offsetY = 25, and target y 25 reads row 0.
        const float t = pw / w;
        const float u = ph / h;
        float s = u;
        float offsetX = (w * u - pw) * 0.5f;
        float offsetY = 0;
        if (t > u)
        {
            s = t;
            offsetX = 0;
            offsetY = (h * t - ph) * 0.5f;
        }
        // At a scale of one or less each target pixel lands on a single part pixel; above one,
        // AreaColour scans an s by s block.
        if (s <= 1)
            return GetColorAtPoint(TruncToInt32(s * px - offsetX), TruncToInt32(s * py - offsetY));
        return AreaColour(s * px - offsetX, s * py - offsetY, s, s);
    }
    default:
        // A resize mode other than the four above raises a runtime error.
        Fail("NV::LVisualPart::GetColorAtPoint", VisualPartLine::kColourOfUnknownFill);
    }
}

std::uint32_t LVisualPart::AreaColour(float x0, float y0, float extentX, float extentY) const
{
    // Negative extents are turned round so that the box always runs right and down from its
    // corner.
    if (extentX < 0)
    {
        x0 += extentX;
        extentX = -extentX;
    }
    if (extentY < 0)
    {
        y0 += extentY;
        extentY = -extentY;
    }
    // Right and bottom are taken from the floored corner, so the box covers whole pixels. x0 = 2.6
    // with extent 2.5 gives left 2 and right 4, that is columns 2 and 3; an extent below one can
    // give an empty box and kNoColour.
    const std::int32_t left = TolerantFloor(x0);
    const std::int32_t top = TolerantFloor(y0);
    const std::int32_t right = TolerantFloor(static_cast<float>(left) + extentX);
    const std::int32_t bottom = TolerantFloor(static_cast<float>(top) + extentY);
    if (right <= left || bottom <= top)
        return kNoColour;
    // Pixels outside the part answer kNoColour and are never opaque, so only the part's own
    // pixels are scanned: a tiny target over a huge part costs at most the part's size. When
    // none is opaque, the answer is the colour of the last pixel of the whole scan.
    const std::int32_t scanLeft = std::max(left, 0);
    const std::int32_t scanTop = std::max(top, 0);
    const std::int32_t scanRight = std::min(right, mWidth);
    const std::int32_t scanBottom = std::min(bottom, mHeight);
    // Columns form the outer loop, so of several non-transparent pixels the one in the leftmost
    // column wins; alpha is the top byte of 0xAARRGGBB.
    for (std::int32_t x = scanLeft; x < scanRight; ++x)
        for (std::int32_t y = scanTop; y < scanBottom; ++y)
            if (const std::uint32_t colour = GetColorAtPoint(x, y); (colour >> 24) != 0)
                return colour;
    // This corner can lie outside the part, and then the answer is kNoColour.
    return GetColorAtPoint(right - 1, bottom - 1);
}

NVRESULT LVisualPart::ReleaseSelfReferences()
{
    if (GetSelfRefCount() == 0)
        return S_FALSE;
    // Only a cache that still points at this part is emptied, and the self reference that
    // GetVisualPart added is removed with it. A descriptor that has since cached another part is
    // left alone.
    if (mDescriptor && mDescriptor->mVisualPart.Get() == this)
    {
        // Dropping the cache releases one reference; the release in progress destroys the part.
        mDescriptor->mVisualPart = nullptr;
        RemoveSelfReference();
    }
    return S_OK;
}
} // namespace NV

#pragma once
// LVisualPart: the drawable form of a visual part descriptor. It holds the loaded and, where the
// descriptor asks for it, colourised bitmap, or the colour it fills with, and draws itself into
// a rectangle of any size with the descriptor's resize mode. Looks draw their client and
// non-client parts through it and ask it for colours to hit-test.
//
// One part serves every look of its descriptor: the descriptor caches it (GetVisualPart), and
// that cache's reference counts as a self reference of the part, so that when the last look
// lets go the part empties the cache and dies; the next request makes a new one. Colourising
// happens once, when the part is made, never while drawing. A part never changes after
// construction.
//
// Drawing needs only the renderer's interface; the renderer library is not linked from here.
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LBitmap;
class LRenderer;

class LVisualPart : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // The packed colour answered where a part has no pixel: transparent white.
    static constexpr std::uint32_t kNoColour = 0x00FFFFFF;

    // A part with a bitmap takes the bitmap's size. With a colorizer, an image, a mask or a
    // gradient becomes a colourised bitmap; a solid colour without image or mask stays a colour
    // (drawn as a filled rectangle). An image together with a mask raises "Domain Error".
    LVisualPart(const String& name, const ConstRCPtr<LBitmap>& bitmap, std::int32_t resize,
                const ConstRCPtr<LColorizer>& colorizer, const SizeT<std::int32_t>& size, float alphaModifier,
                const ConstRCPtr<LBitmap>& mask);
    ~LVisualPart() override;

    // A new part for the descriptor, loading the descriptor's image rectangle into its bitmap
    // cache on first use and its mask each time. Empty for an empty descriptor.
    static RCPtr<LVisualPart> Create(const ConstRCPtr<LVisualPartDescriptor>& descriptor);

    // Draws into (0, 0, width, height) at the current origin of the renderer's active context;
    // the caller sets origin and clip. Always S_OK. A colour part without a colorizer raises
    // "Runtime Error".
    virtual NVRESULT Draw(const RCPtr<LRenderer>& renderer, const SizeT<float>& size) const;

    // The part's own colour at a pixel, 0xAARRGGBB; kNoColour outside the part.
    std::uint32_t GetColorAtPoint(std::int32_t x, std::int32_t y) const;
    // The colour at a point of a target rectangle of that size into which the part is drawn:
    // where a target pixel covers several part pixels, the first of them that is not fully
    // transparent. Single precision, as the drawing is.
    std::uint32_t GetColorAtPointInRect(const PointT<float>& point, const SizeT<float>& size) const;

    // Run when only the descriptor's cache holds the part besides the releasing reference:
    // empties the cache. 1 when the part holds no self reference.
    NVRESULT ReleaseSelfReferences() override;

    const String& GetName() const { return mName; }
    const ConstRCPtr<LBitmap>& GetBitmap() const { return mBitmap; }
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetResize() const { return mResize; }
    const ConstRCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    float GetAlphaModifier() const { return mAlphaModifier; }
    const ConstRCPtr<LBitmap>& GetMask() const { return mMask; }
    const ConstRCPtr<LVisualPartDescriptor>& GetDescriptor() const { return mDescriptor; }

private:
    friend class LVisualPartDescriptor;

    // The first not fully transparent pixel of the part pixels that a target pixel covers.
    std::uint32_t AreaColour(float x0, float y0, float extentX, float extentY) const;

    String mName;
    ConstRCPtr<LBitmap> mBitmap;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mResize = 0;
    ConstRCPtr<LColorizer> mColorizer;
    float mAlphaModifier = 1;
    ConstRCPtr<LBitmap> mMask;
    ConstRCPtr<LVisualPartDescriptor> mDescriptor;
};
} // namespace NV

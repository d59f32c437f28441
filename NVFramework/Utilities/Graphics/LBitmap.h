#pragma once
// LBitmap: the framework's image, a 32-bit ARGB bitmap or a rectangle of one (a sprite of a
// sheet). Skins name images by file path or by "::" and a resource name; Load reads each distinct
// name once and shares it through a registry that forgets a bitmap as soon as nobody else holds
// it. Visual parts cut sprites out of sheets, tint them with colorizers or make plain and
// gradient-filled bitmaps of a colorizer, and the renderers draw them.
//
// A root bitmap owns its image (of the drawing layer, Platform/Graphics); a sub-bitmap holds its
// root, never another sub-bitmap, and only a rectangle. Made and writeable bitmaps keep their
// pixels in an owned buffer (pixelData) that their image works on directly, so the image is
// destroyed before the buffer. Pixels are straight ARGB, bytes blue, green, red, alpha.
//
// A bitmap loaded by name also reads, when first asked for it, the same picture drawn at twice the
// resolution when it is there under the name with "@2x" before the extension ("::Sheet@2x.png"
// beside "::Sheet.png") and exactly twice as large. It changes nothing of the bitmap's rectangle, pixels or
// size: a renderer that enlarges a sprite to twice its size or more takes the sprite's rectangle, doubled,
// from that picture instead, so that a window at 200 % shows edges drawn at that resolution
// rather than enlarged pixels. Copies (writeable, colourised) have only the plain picture.
//
// The registry is keyed by the upper-cased name for resources ("::QD.PNG"), whose lookup ignores
// case, and by the path for files, kept as it is because file names differ by case here. Its
// reference counts as a self reference, so it never keeps a bitmap alive. User-interface thread
// only: nothing is locked.
#include "ObjectBase/RCPtr.h"
#include "Platform/Graphics/Bitmap.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/LBitmapData.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace NV
{
class LBitmap : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // An empty bitmap: zero rectangle, no parent, names, pixels, colorizer or image.
    LBitmap();
    // Reads and decodes the named file or "GDIPLUS" resource; without an image when that fails.
    // The key is the name it will be registered under (Load makes it).
    LBitmap(const String& name, const String& key);
    ~LBitmap() override;

    // The shared bitmap of that name, loaded on first use; empty when it cannot be read or
    // decoded (nothing is registered then).
    static RCPtr<LBitmap> Load(const String& name);
    // Whether the registry holds a bitmap under that key, and how many it holds.
    static bool IsRegistered(const String& key);
    static std::uint32_t GetRegisteredCount();

    // A sub-bitmap of rect, offset by this bitmap's position; a rectangle without area means the
    // whole bitmap. Not clipped: a rectangle reaching outside the image fails when locked.
    RCPtr<LBitmap> CreateSubBitmap(const RectT<std::int32_t>& rect) const;

    // The address of the root image, as a cache identifier; null without one.
    static const void* GetHandle(const ConstRCPtr<LBitmap>& bitmap);
    Platform::Bitmap* GetRootImage() const;
    // The root's picture at kDenseFactor times the resolution; null without one.
    Platform::Bitmap* GetRootDenseImage() const;
    static constexpr std::int32_t kDenseFactor = 2;
    // The outermost bitmap's name.
    const String& GetRootName() const;

    // The colour of (x, y) of this bitmap's rectangle in the root image, each byte / 255;
    // transparent black where there is no pixel.
    LColor GetPixel(std::int32_t x, std::int32_t y) const;
    // The root image locked for reading (the whole root, also for a sub-bitmap).
    ConstRCPtr<LBitmapData> GetBitmapData() const;
    // A private copy of this bitmap's rectangle that may be changed: no parent, name, key or
    // colorizer. Raises "Runtime Error" when the rectangle cannot be locked.
    RCPtr<LBitmap> GetWriteable() const;

    // Every pixel the colour's packed value. Raises "Runtime Error" for a side not above 0.
    static RCPtr<LBitmap> CreateFilledBitmap(const SizeT<std::int32_t>& size, const LColor& colour);
    // colour, then a tiled linear gradient from start (colour) to end (endColour) drawn over it.
    // radial raises "Domain Error": only linear gradients are made.
    static RCPtr<LBitmap> CreateGradientFilledBitmap(const SizeT<std::int32_t>& size, const LColor& colour,
                                                     const LColor& endColour,
                                                     const PointT<std::int32_t>& start,
                                                     const PointT<std::int32_t>& end, bool radial);
    // A bitmap of the colorizer's colours, alpha scaled by strength; its gradient points are
    // fractions of the size. Raises "Runtime Error" for a side not above 0 or no colorizer.
    static RCPtr<LBitmap> CreateColorizedBitmap(const ConstRCPtr<LColorizer>& colorizer, float strength,
                                                const SizeT<std::int32_t>& size);
    // A tinted copy of image or mask (at most one of them, else "Domain Error"); with neither,
    // CreateColorizedBitmap of the size. A solid colour mixes into every pixel's colour by
    // strength x its alpha, alpha kept; a gradient is drawn over the copy.
    static RCPtr<LBitmap> ApplyColorizer(const ConstRCPtr<LColorizer>& colorizer, float strength,
                                         const SizeT<std::int32_t>& size, const ConstRCPtr<LBitmap>& image,
                                         const ConstRCPtr<LBitmap>& mask);

    // The root's name, else the colorizer's name, else empty.
    String ToString() const override;
    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override;

    std::int32_t GetX() const { return mX; }
    std::int32_t GetY() const { return mY; }
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    // Width and height, in this order.
    std::pair<std::int32_t, std::int32_t> GetIntegerSize() const { return {mWidth, mHeight}; }
    const ConstRCPtr<LBitmap>& GetParent() const { return mParent; }
    const String& GetName() const { return mName; }
    const String& GetKey() const { return mKey; }
    const ConstRCPtr<LBitmapData>& GetPixelData() const { return mPixelData; }
    const ConstRCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    Platform::Bitmap* GetImage() const { return mImage.get(); }

private:
    struct Registry;

    // A bitmap of that size whose image works on an owned, zeroed pixel buffer; pixels is that
    // buffer, writable.
    static RCPtr<LBitmap> MakeOwned(std::int32_t width, std::int32_t height, RCPtr<LBitmapData>& pixels);
    // Exactly one of parent and image, and the root image as large as this bitmap.
    bool IsValid() const;

    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    ConstRCPtr<LBitmap> mParent;
    String mName;
    String mKey;
    ConstRCPtr<LBitmapData> mPixelData;
    ConstRCPtr<LColorizer> mColorizer;
    // Last, so that it goes before the buffer it may work on.
    std::unique_ptr<Platform::Bitmap> mImage;
    // The picture at twice the resolution, read when first asked for (only a loaded bitmap looks).
    mutable bool mDenseLooked = true;
    mutable std::unique_ptr<Platform::Bitmap> mDenseImage;
};
} // namespace NV

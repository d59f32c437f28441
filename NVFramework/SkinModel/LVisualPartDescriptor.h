#pragma once
// LVisualPartDescriptor: what one element of a control's skin looks like. Either a rectangle of an
// image file (a sprite of a sheet), or an area filled by a colorizer; with a size, a resize mode
// for drawing it into a rectangle of another size, an optional tint, an alpha modifier and an
// optional mask. Docked parts, looks and look texts refer to descriptors; the drawable object
// made from one is its LVisualPart, which the descriptor caches while anyone uses it.
//
// Descriptors are shared by content through their registry (DescriptorRegistry.h), so one skin
// element is one object and its visual part and loaded image exist once. A descriptor without a
// given name is known by "*" and its content text, such as
// "*:0:0:0:0:140:31:0:*0:0xff2b2a2a:1::0:0:0:0" (a 140 by 31 colour part). Content never changes
// after registration; the caches (visual part, image) do, and take no part in comparisons.
//
// LImageLocation, the value record of an image rectangle, lives here as the descriptor's key.
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/DescriptorRegistry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LBitmap;
class LVisualPart;

// A rectangle of a named image, in pixels. An empty file means no image, whatever the numbers:
// all empty locations are equal and print alike.
struct LImageLocation
{
    using String = StringT<wchar_t, char>;

    String file;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool IsEmpty() const { return file.IsEmpty(); }
    // File names equal ignoring case (image names are resource or file names the skin author
    // typed in varying case), and for an image the same rectangle.
    bool Equals(const LImageLocation& other) const;
    // Strict order: file ignoring case, then for equal sizes x and y, else area, width, height.
    bool IsLess(const LImageLocation& other) const;
    // The file, then ":top:left:bottom:right"; ":0:0:0:0" for no image.
    String ToString() const;
};

class LVisualPartDescriptor : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Names = StringArrayT<wchar_t, char>;

    // The values of the resize field. Fit is understood by the renderer and the colour lookups;
    // the descriptor files use the first three.
    static constexpr std::int32_t kStretch = 0;
    static constexpr std::int32_t kTile = 1;
    static constexpr std::int32_t kCenter = 2;
    static constexpr std::int32_t kFit = 3;

    // Part names are told apart ignoring case by the registry's search.
    static constexpr bool kSearchIgnoresCase = true;

    // An image part takes its size from the image rectangle, whatever size it is given.
    LVisualPartDescriptor(const String& name, const LImageLocation& image, std::int32_t resize,
                          const ConstRCPtr<LColorizer>& colorizer, const SizeT<std::int32_t>& size,
                          float alphaModifier, const LImageLocation& mask);
    ~LVisualPartDescriptor() override;

    // Named image part. Empty for an empty image file, an empty or "*" name, or a name
    // registered with other content.
    static RCPtr<LVisualPartDescriptor> FindOrCreateWithImage(const String& name, const LImageLocation& image,
                                                              std::int32_t resize,
                                                              const ConstRCPtr<LColorizer>& colorizer,
                                                              float alphaModifier,
                                                              const LImageLocation& mask);
    // Named colour part (no image). Empty for an empty colorizer and the name refusals above.
    static RCPtr<LVisualPartDescriptor> FindOrCreateWithColorizer(const String& name,
                                                                  const ConstRCPtr<LColorizer>& colorizer,
                                                                  const SizeT<std::int32_t>& size,
                                                                  std::int32_t resize, float alphaModifier,
                                                                  const LImageLocation& mask);
    // Unnamed image part; empty for an empty image file.
    static RCPtr<LVisualPartDescriptor> FindOrCreate(const LImageLocation& image, std::int32_t resize,
                                                     const ConstRCPtr<LColorizer>& colorizer,
                                                     float alphaModifier, const LImageLocation& mask);
    // Unnamed colour part; empty for an empty colorizer.
    static RCPtr<LVisualPartDescriptor> FindOrCreateEx(const ConstRCPtr<LColorizer>& colorizer,
                                                       const SizeT<std::int32_t>& size, std::int32_t resize,
                                                       float alphaModifier, const LImageLocation& mask);
    // Unnamed part for a bitmap the caller holds. A bitmap cut from a named image is keyed by
    // its place in that image (the bitmap only fills the cache); one that exists only in memory
    // is keyed by the bitmap object itself, so equal pixels in two bitmaps make two parts.
    static RCPtr<LVisualPartDescriptor> FindOrCreateFromBitmap(const ConstRCPtr<LBitmap>& bitmap,
                                                               std::int32_t resize, float alphaModifier,
                                                               const LImageLocation& mask);

    // The registry's and the application storage's parts by name (DescriptorRegistry).
    static RCPtr<LVisualPartDescriptor> FindByName(const String& name, bool askStorage);
    static std::int32_t GetNamedPartNames(Names& names, bool includeUnnamed);
    static NVRESULT Rename(const String& oldName, const String& newName);

    // The visual part of this descriptor, made on first request and shared while anyone holds it.
    RCPtr<LVisualPart> GetVisualPart() const;

    // Every content field equal (the colorizers by content, the alpha modifiers within ten
    // single-precision epsilons); the name is not content. False for the empty pointer.
    bool ContentEquals(const ConstRCPtr<LVisualPartDescriptor>& other) const;
    // ContentEquals and the names equal ignoring case.
    bool IsSameAs(const ConstRCPtr<LVisualPartDescriptor>& other) const;
    // The registry order: image, size, resize, colorizer, alpha modifier, mask, the in-memory
    // bitmap, then the name in code-unit order.
    bool IsLess(const ConstRCPtr<LVisualPartDescriptor>& other) const;
    // "image:width:height:resize:colorizer:alpha:mask"; an in-memory part shows the bitmap's
    // address in place of the image.
    String ToString() const override;
    // Leaves the registry when the last holder outside it lets go.
    NVRESULT ReleaseSelfReferences() override { return Unregister(); }
    NVRESULT Unregister();

    const String& GetName() const { return mName; }
    const LImageLocation& GetImage() const { return mImage; }
    bool IsFromBitmap() const { return mFromBitmap; }
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetResize() const { return mResize; }
    const ConstRCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    float GetAlphaModifier() const { return mAlphaModifier; }
    const LImageLocation& GetMask() const { return mMask; }
    // The loaded image rectangle (or the in-memory bitmap); empty until a part is made.
    const ConstRCPtr<LBitmap>& GetBitmap() const { return mBitmap; }
    // The cached visual part, without making one.
    const RCPtr<LVisualPart>& GetCachedVisualPart() const { return mVisualPart; }

private:
    friend class DescriptorRegistry<LVisualPartDescriptor>;
    friend DescriptorStore<LVisualPartDescriptor>;
    friend class LVisualPart;

    void SetName(const String& name) { mName = name; }

    String mName;
    LImageLocation mImage;
    bool mFromBitmap = false;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mResize = kStretch;
    ConstRCPtr<LColorizer> mColorizer;
    float mAlphaModifier = 1;
    LImageLocation mMask;
    // Caches: filled while drawing, so they change under read-only holders.
    mutable RCPtr<LVisualPart> mVisualPart;
    mutable ConstRCPtr<LBitmap> mBitmap;
};
} // namespace NV

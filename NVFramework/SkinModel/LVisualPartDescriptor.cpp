/*
 * Describes visual parts by content and interns them in a registry. The FindOrCreate family builds
 * a candidate and passes it to the registry's named or unnamed lookup, which answers an existing
 * descriptor or the candidate. IsLess gives the registry's order and ContentEquals the match.
 * Image locations order by file text, then size, then position. GetVisualPart builds the drawable
 * part on first use and caches it; the cache's reference counts as the part's self reference, so
 * the part empties the cache when its last outside holder lets go.
 */
#include "SkinModel/LVisualPartDescriptor.h"

#include "SkinModel/LVisualPart.h"
#include "Utilities/Graphics/LBitmap.h"

#include <cmath>
#include <cstdint>

namespace NV
{
namespace
{
using PartRegistry = DescriptorRegistry<LVisualPartDescriptor>;
using String = StringT<wchar_t, char>;

// Alpha modifiers closer than this are one value: ten single-precision epsilons absorb what the
// descriptor files' decimal texts lose on the way in and out.
constexpr float kAlphaTolerance = 1.1920929e-6f;

// Example: 0.5 and 0.5000005 are one alpha, while 0.5 and 0.501 are two.
bool AlphasEqual(float a, float b)
{
    return std::fabs(a - b) < kAlphaTolerance;
}

bool FilesEqual(const String& a, const String& b)
{
    return a.Compare(b, false) == 0;
}

// Sizes order by area, then width, then height.
bool SizeLess(std::int32_t w1, std::int32_t h1, std::int32_t w2, std::int32_t h2)
{
    // The products are taken in 64 bits, so large sizes cannot overflow. 3x4 sorts before 2x7
    // (area 12 against 14), and at equal area 2x6 sorts before 3x4 by width.
    const std::int64_t area1 = static_cast<std::int64_t>(w1) * h1;
    const std::int64_t area2 = static_cast<std::int64_t>(w2) * h2;
    if (area1 != area2)
        return area1 < area2;
    if (w1 != w2)
        return w1 < w2;
    return h1 < h2;
}
} // namespace

bool LImageLocation::Equals(const LImageLocation& other) const
{
    // The file must match first; when this location is empty, the rectangles are not compared.
    if (!FilesEqual(file, other.file))
        return false;
    if (IsEmpty())
        return true;
    return x == other.x && y == other.y && width == other.width && height == other.height;
}

bool LImageLocation::IsLess(const LImageLocation& other) const
{
    if (const std::int32_t order = file.Compare(other.file, false); order != 0)
        return order < 0;
    // With equal files, an empty location never sorts first. Equal sizes then order by x and y,
    // and unequal sizes by SizeLess.
    if (IsEmpty())
        return false;
    if (width == other.width && height == other.height)
    {
        if (x != other.x)
            return x < other.x;
        return y < other.y;
    }
    return SizeLess(width, height, other.width, other.height);
}

StringT<wchar_t, char> LImageLocation::ToString() const
{
    // An empty location prints zero coordinates and no file.
    if (IsEmpty())
        return String(L":0:0:0:0");
    // Top, left, bottom, right, in 64 bits so that no rectangle overflows its text.
    String text = file;
    // Example: file f with x 10, y 20 and size 30x40 prints "f:20:10:60:40".
    text.Append(String::Format(L":%I64d:%I64d:%I64d:%I64d", static_cast<long long>(y),
                               static_cast<long long>(x), static_cast<long long>(y) + height,
                               static_cast<long long>(x) + width));
    return text;
}

LVisualPartDescriptor::LVisualPartDescriptor(const String& name, const LImageLocation& image,
                                             std::int32_t resize, const ConstRCPtr<LColorizer>& colorizer,
                                             const SizeT<std::int32_t>& size, float alphaModifier,
                                             const LImageLocation& mask)
    : mName(name), mImage(image), mWidth(size.width), mHeight(size.height), mResize(resize),
      mColorizer(colorizer), mAlphaModifier(alphaModifier), mMask(mask)
{
    // A location's rectangle size overrides the given size; only colour descriptors keep the size
    // passed in.
    if (!mImage.IsEmpty())
    {
        mWidth = mImage.width;
        mHeight = mImage.height;
    }
}

LVisualPartDescriptor::~LVisualPartDescriptor() = default;

RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::FindOrCreateWithImage(const String& name, const LImageLocation& image,
                                             std::int32_t resize, const ConstRCPtr<LColorizer>& colorizer,
                                             float alphaModifier, const LImageLocation& mask)
{
    // Named creation needs a non-empty image and a name the registry accepts as given; otherwise
    // nothing is made or found.
    if (image.IsEmpty() || !PartRegistry::IsGivenName(name))
        return RCPtr<LVisualPartDescriptor>::Null;
    return PartRegistry::FindOrCreateNamed(MakeRC<LVisualPartDescriptor>(
        name, image, resize, colorizer, SizeT<std::int32_t>{}, alphaModifier, mask));
}

RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::FindOrCreateWithColorizer(const String& name, const ConstRCPtr<LColorizer>& colorizer,
                                                 const SizeT<std::int32_t>& size, std::int32_t resize,
                                                 float alphaModifier, const LImageLocation& mask)
{
    // The colour variant needs a colorizer and a name the registry accepts, and it keeps the given
    // size because it has no image.
    if (!colorizer || !PartRegistry::IsGivenName(name))
        return RCPtr<LVisualPartDescriptor>::Null;
    return PartRegistry::FindOrCreateNamed(
        MakeRC<LVisualPartDescriptor>(name, LImageLocation{}, resize, colorizer, size, alphaModifier, mask));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindOrCreate(const LImageLocation& image,
                                                                 std::int32_t resize,
                                                                 const ConstRCPtr<LColorizer>& colorizer,
                                                                 float alphaModifier,
                                                                 const LImageLocation& mask)
{
    if (image.IsEmpty())
        return RCPtr<LVisualPartDescriptor>::Null;
    // The name is empty here, so the match rests on content alone.
    return PartRegistry::FindOrCreateUnnamed(MakeRC<LVisualPartDescriptor>(
        String(), image, resize, colorizer, SizeT<std::int32_t>{}, alphaModifier, mask));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindOrCreateEx(const ConstRCPtr<LColorizer>& colorizer,
                                                                   const SizeT<std::int32_t>& size,
                                                                   std::int32_t resize, float alphaModifier,
                                                                   const LImageLocation& mask)
{
    if (!colorizer)
        return RCPtr<LVisualPartDescriptor>::Null;
    return PartRegistry::FindOrCreateUnnamed(MakeRC<LVisualPartDescriptor>(
        String(), LImageLocation{}, resize, colorizer, size, alphaModifier, mask));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindOrCreateFromBitmap(const ConstRCPtr<LBitmap>& bitmap,
                                                                           std::int32_t resize,
                                                                           float alphaModifier,
                                                                           const LImageLocation& mask)
{
    if (!bitmap)
        return RCPtr<LVisualPartDescriptor>::Null;
    const ConstRCPtr<LColorizer>& colorizer = bitmap->GetColorizer();
    const String& rootName = bitmap->GetRootName();
    // A bitmap without a root file has no location to key on. The descriptor is therefore marked
    // from-bitmap and holds the bitmap, whose address ContentEquals and IsLess then compare.
    if (rootName.IsEmpty())
    {
        auto candidate = MakeRC<LVisualPartDescriptor>(
            String(), LImageLocation{}, resize, colorizer,
            SizeT<std::int32_t>{bitmap->GetWidth(), bitmap->GetHeight()}, alphaModifier, mask);
        candidate->mFromBitmap = true;
        candidate->mBitmap = bitmap;
        return PartRegistry::FindOrCreateUnnamed(candidate);
    }
    // A bitmap cut from a file is described by the file and its rectangle, so it meets the same
    // descriptor that a load of that rectangle would.
    const LImageLocation image{rootName, bitmap->GetX(), bitmap->GetY(), bitmap->GetWidth(),
                               bitmap->GetHeight()};
    RCPtr<LVisualPartDescriptor> part = FindOrCreate(image, resize, colorizer, alphaModifier, mask);
    // The found descriptor's cached bitmap becomes this one, even for a descriptor registered
    // earlier, which saves Create a load.
    if (part)
        part->mBitmap = bitmap;
    return part;
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindByName(const String& name, bool askStorage)
{
    return PartRegistry::FindByName(name, askStorage);
}

std::int32_t LVisualPartDescriptor::GetNamedPartNames(Names& names, bool includeUnnamed)
{
    return PartRegistry::GetNames(names, includeUnnamed);
}

NVRESULT LVisualPartDescriptor::Rename(const String& oldName, const String& newName)
{
    return PartRegistry::Rename(oldName, newName);
}

RCPtr<LVisualPart> LVisualPartDescriptor::GetVisualPart() const
{
    if (mVisualPart)
        return mVisualPart;
    // The answer is taken before the cache's self reference is counted: while the cache held
    // the part's only other reference, a release would drop the cache and the part with it.
    RCPtr<LVisualPart> part =
        LVisualPart::Create(ConstRCPtr<LVisualPartDescriptor>(const_cast<LVisualPartDescriptor*>(this)));
    // Create answers empty only when the image fails and no part results, and then nothing is
    // cached.
    if (part)
    {
        mVisualPart = part;
        // The cache must not keep the part alive: the part drops it when only it remains.
        part->AddSelfReference();
    }
    return part;
}

bool LVisualPartDescriptor::ContentEquals(const ConstRCPtr<LVisualPartDescriptor>& other) const
{
    if (!other)
        return false;
    // Names are not compared: two descriptors of equal content but different names are equal here,
    // and IsSameAs adds the name.
    if (!mImage.Equals(other->mImage) || mWidth != other->mWidth || mHeight != other->mHeight ||
        mResize != other->mResize || !mMask.Equals(other->mMask))
        return false;
    // Colorizers match when both are absent, or when this one's ContentEquals accepts the other's.
    if (mColorizer || other->mColorizer)
    {
        if (!mColorizer || !mColorizer->ContentEquals(other->mColorizer))
            return false;
    }
    if (!AlphasEqual(mAlphaModifier, other->mAlphaModifier))
        return false;
    // A from-bitmap descriptor matches only one made from the same bitmap object; other
    // descriptors ignore their cached bitmaps.
    if (mFromBitmap != other->mFromBitmap)
        return false;
    return !mFromBitmap || mBitmap.Get() == other->mBitmap.Get();
}

bool LVisualPartDescriptor::IsSameAs(const ConstRCPtr<LVisualPartDescriptor>& other) const
{
    return ContentEquals(other) && mName.Compare(other->mName, false) == 0;
}

bool LVisualPartDescriptor::IsLess(const ConstRCPtr<LVisualPartDescriptor>& other) const
{
    // An empty pointer has nothing sorting before it.
    if (!other)
        return false;
    // The keys, in order: image, size, resize, colorizer presence and order, alpha, mask,
    // from-bitmap, bitmap address and name. Each key decides only when the two differ in it.
    if (mImage.IsLess(other->mImage))
        return true;
    if (!mImage.Equals(other->mImage))
        return false;
    if (mWidth != other->mWidth || mHeight != other->mHeight)
        return SizeLess(mWidth, mHeight, other->mWidth, other->mHeight);
    if (mResize != other->mResize)
        return mResize < other->mResize;
    // A descriptor without a colorizer sorts before one with.
    if (!mColorizer != !other->mColorizer)
        return !mColorizer;
    if (mColorizer)
    {
        if (mColorizer->IsLess(other->mColorizer))
            return true;
        if (!mColorizer->IsSameAs(other->mColorizer))
            return false;
    }
    // Alphas that ContentEquals takes as one value do not order either: the registry's sorted
    // search must find a part of equal content beside the insertion point.
    if (!AlphasEqual(mAlphaModifier, other->mAlphaModifier))
        return mAlphaModifier < other->mAlphaModifier;
    if (mMask.IsLess(other->mMask))
        return true;
    if (!mMask.Equals(other->mMask))
        return false;
    if (mFromBitmap != other->mFromBitmap)
        return !mFromBitmap;
    // Only an in-memory part is keyed by its bitmap; elsewhere the bitmap is a cache that fills
    // after registration and must not move a part within the sorted registry.
    if (mFromBitmap && mBitmap.Get() != other->mBitmap.Get())
        return reinterpret_cast<std::uintptr_t>(mBitmap.Get()) <
               reinterpret_cast<std::uintptr_t>(other->mBitmap.Get());
    // The name is the last key, so descriptors of one content differing only in name sort next to
    // each other.
    return mName < other->mName;
}

StringT<wchar_t, char> LVisualPartDescriptor::ToString() const
{
    // A from-bitmap descriptor shows its bitmap's address in hexadecimal where others show their
    // image location, and the alpha prints with up to 20 significant digits.
    const String image =
        mFromBitmap
            ? String::Format(L"%I64X",
                             static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(mBitmap.Get())))
            : mImage.ToString();
    const String colorizer = mColorizer ? mColorizer->GetName() : String();
    return String::Format(L"%s:%d:%d:%d:%s:%.20g:%s", image.GetBuffer(), mWidth, mHeight, mResize,
                          colorizer.GetBuffer(), static_cast<double>(mAlphaModifier),
                          mMask.ToString().GetBuffer());
}

NVRESULT LVisualPartDescriptor::Unregister()
{
    return PartRegistry::Unregister(*this);
}
} // namespace NV

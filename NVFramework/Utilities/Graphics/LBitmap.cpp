/*
 * LBitmap is either a root that owns a platform image, or a rectangle (mX, mY, mWidth, mHeight) of
 * a root that it reaches through mParent; pixels, handles and dense pictures all come from the
 * root. Load is limited to the user-interface thread. It keys bitmaps read from PNG files or
 * resources in a process-wide registry, which holds each one by a map reference and a self
 * reference until ReleaseSelfReferences removes it. The fill, gradient and colorize functions
 * build owned bitmaps whose platform image wraps an LBitmapData buffer. Failures raise runtime or
 * domain errors whose text names the function.
 */
#include "Utilities/Graphics/LBitmap.h"

#include "ObjectBase/Exception.h"
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/DecodeAhead.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/UserInterfaceThread.h"
#include "Utilities/Storage/File.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace NV
{
namespace
{
constexpr const char* kSource = "NVFramework/Utilities/Graphics/Bitmap";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace BitmapLine
{
constexpr int kGetWriteable = 409;
constexpr int kCreateFilled = 489;
constexpr int kCreateGradientFilled = 533;
constexpr int kCreateColorized = 456;
constexpr int kApplyColorizerBoth = 628;
constexpr int kApplyColorizerNone = 557;
constexpr int kApplyColorizerLock = 582;
} // namespace BitmapLine
constexpr wchar_t kResourcePrefix[] = L"::";
constexpr wchar_t kResourceType[] = L"GDIPLUS";

// Both raisers build their text from the function name and a BitmapLine value, and never return.
[[noreturn]] void RaiseRuntime(const char* function, int line)
{
    ThrowRuntimeError(ErrorText(kRuntimeError, "", function, kSource, line));
}

[[noreturn]] void RaiseDomain(const char* function, int line)
{
    ThrowDomainError(ErrorText(kDomainError, "", function, kSource, line).c_str());
}

std::int32_t AddSaturated(std::int32_t a, std::int32_t b)
{
    // The sum of two 32-bit values is exact in double and is then clamped. For example, INT32_MAX
    // + 1 gives INT32_MAX rather than wrapping.
    return SaturateToInt32(static_cast<double>(a) + static_cast<double>(b));
}

// A colorizer makes one colour when it is solid or its two colours are the same.
bool IsSolid(const LColorizer& colorizer)
{
    return colorizer.GetType() == LColorizer::kSolid || colorizer.GetEndColour() == colorizer.GetColour();
}

LColor WithAlphaTimes(LColor colour, float strength)
{
    // Only alpha is scaled: alpha 0.8 at strength 0.5 gives 0.4.
    colour.mAlpha *= strength;
    return colour;
}

// One colour channel mixed towards C by m, in single precision as the tint has always been
// computed. A strength or colour beyond 0..1 could leave the byte range: the result saturates.
std::uint8_t Tint(std::uint8_t c, float colour, float m)
{
    // Example: c = 255, colour 0, m = 0.5 gives (1 × 0.5 + 0) × 255 + 0.5 = 128, so 128. The
    // !(value > 0) test also turns NaN into 0.
    const float value = (static_cast<float>(c) / 255.0f * (1.0f - m) + m * colour) * 255.0f + 0.5f;
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(value);
}

// The name of an image's picture at twice its resolution: "@2x" before the extension of the last
// path element ("::Sheet.png" gives "::Sheet@2x.png"; a name without an extension ends in it).
StringT<wchar_t, char> DenseName(const StringT<wchar_t, char>& name)
{
    std::wstring text(name.GetBuffer(), static_cast<std::size_t>(std::max(name.GetLength(), 0)));
    const std::size_t element = text.find_last_of(L"/\\");
    const std::size_t dot = text.rfind(L'.');
    // A dot in a directory does not count as an extension: "dir.v2/Sheet" gives "dir.v2/Sheet@2x".
    const bool hasExtension = dot != std::wstring::npos && (element == std::wstring::npos || dot > element);
    text.insert(hasExtension ? dot : text.size(), L"@2x");
    return StringT<wchar_t, char>(text.c_str());
}

// The decoded PNG image of a file or "GDIPLUS" resource; null when it cannot be read or decoded.
// A resource is decoded where it lies, or was decoded ahead (Platform/Graphics/DecodeAhead.h).
std::unique_ptr<Platform::Bitmap> ReadImage(const StringT<wchar_t, char>& name)
{
    std::unique_ptr<Platform::Bitmap> image;
    const void* data = nullptr;
    NVDWORD size = 0;
    // A name found as a "GDIPLUS" resource uses a picture already decoded for that data, or is
    // decoded now. Any other name is read from a file or resource, and empty bytes count as
    // failure.
    if (SUCCEEDED(LoadResourceOfName(name, StringT<wchar_t, char>(kResourceType), data, size)))
    {
        image = Platform::TakeDecodedAhead(data);
        if (!image && FAILED(Platform::Bitmap::DecodePng(data, size, image)))
            return nullptr;
        return image;
    }
    std::vector<std::uint8_t> bytes;
    if (FAILED(ReadFileOrResource(name, kResourceType, bytes)) || bytes.empty() ||
        FAILED(Platform::Bitmap::DecodePng(bytes.data(), bytes.size(), image)))
    {
        return nullptr;
    }
    return image;
}

void WritePixel(std::uint8_t* pixel, NVDWORD argb)
{
    // The bytes go in as blue, green, red, alpha: 0xAARRGGBB puts BB first, which is the
    // IPixelBuffer layout.
    pixel[0] = static_cast<std::uint8_t>(argb);
    pixel[1] = static_cast<std::uint8_t>(argb >> 8);
    pixel[2] = static_cast<std::uint8_t>(argb >> 16);
    pixel[3] = static_cast<std::uint8_t>(argb >> 24);
}
} // namespace

// The process-wide registry of loaded bitmaps. At exit it gives up its bitmaps' self references
// before releasing them and closes, so a bitmap that outlives it (held by another process-wide
// object) dies on its last release without looking for a registry that is gone.
struct LBitmap::Registry
{
    std::map<String, RCPtr<LBitmap>> bitmaps;

    ~Registry()
    {
        // The flag is set before the loop, so Get returns null from here on, including for bitmaps
        // released as the map is destroyed.
        sClosed = true;
        for (auto& [key, bitmap] : bitmaps)
            bitmap->RemoveSelfReference();
    }

    // Null once the registry has been destroyed.
    static Registry* Get()
    {
        // The flag is tested before the local static is reached, so a destroyed registry is never
        // handed out.
        if (sClosed)
            return nullptr;
        static Registry registry;
        return &registry;
    }

    // constinit: readable after the registry is gone, whatever the order of destruction.
    static constinit inline bool sClosed = false;
};

LBitmap::LBitmap() = default;

LBitmap::LBitmap(const String& name, const String& key) : mName(name), mKey(key)
{
    // When the picture cannot be read, mImage stays null, IsValid fails and Load returns Null.
    mImage = ReadImage(name);
    if (!mImage)
        return;
    mWidth = mImage->GetWidth();
    mHeight = mImage->GetHeight();
    mDenseLooked = false;
}

LBitmap::~LBitmap() = default;

RCPtr<LBitmap> LBitmap::Load(const String& name)
{
    Platform::CheckUserInterfaceThread("LBitmap::Load");
    // Example: "::sheet.png" is keyed as "::SHEET.PNG", so resource names match in any case. File
    // names go through GetLongPath, so two spellings of one file share an entry.
    const String key = name.StartsWith(String(kResourcePrefix)) ? name.ToUpper() : File::GetLongPath(name);
    Registry* registry = Registry::Get();
    if (registry)
        if (const auto found = registry->bitmaps.find(key); found != registry->bitmaps.end())
            return found->second;
    auto bitmap = MakeRC<LBitmap>(name, key);
    // An unreadable name is never registered, so each later Load of it tries reading again.
    if (!bitmap->IsValid())
        return RCPtr<LBitmap>::Null;
    if (registry)
    {
        registry->bitmaps.emplace(key, bitmap);
        // From here the registry holds two references: the map's and the self reference.
        bitmap->AddSelfReference();
    }
    return bitmap;
}

bool LBitmap::IsRegistered(const String& key)
{
    const Registry* registry = Registry::Get();
    return registry && registry->bitmaps.count(key) != 0;
}

std::uint32_t LBitmap::GetRegisteredCount()
{
    const Registry* registry = Registry::Get();
    return registry ? static_cast<std::uint32_t>(registry->bitmaps.size()) : 0;
}

NVRESULT LBitmap::ReleaseSelfReferences()
{
    // Bitmaps with an empty key (sub-bitmaps, owned and colorized ones) skip the lookup.
    Registry* registry = mKey.IsEmpty() ? nullptr : Registry::Get();
    if (registry)
    {
        const auto entry = registry->bitmaps.find(mKey);
        if (entry != registry->bitmaps.end() && entry->second.Get() == this)
        {
            // The map's reference is moved out before the erase and dropped last, so the final
            // release happens after the map and key are updated. The result is S_OK only when the
            // caller holds the one remaining reference.
            RCPtr<LBitmap> held = std::move(entry->second);
            registry->bitmaps.erase(entry);
            mKey = String();
            RemoveSelfReference();
            held = nullptr;
        }
    }
    return GetSelfRefCount() == 0 && GetRefCount() == 1 ? S_OK : E_FAIL;
}

bool LBitmap::IsValid() const
{
    // This requires exactly one of a parent or an own image: a bitmap with both or neither is
    // invalid.
    if (mParent.IsNull() == !mImage)
        return false;
    const Platform::Bitmap* root = GetRootImage();
    return root && root->GetWidth() == mWidth && root->GetHeight() == mHeight;
}

RCPtr<LBitmap> LBitmap::CreateSubBitmap(const RectT<std::int32_t>& rect) const
{
    RectT<std::int32_t> area = rect;
    // A non-positive size means the whole bitmap, and the given offset is dropped too. For
    // example, {5, 5, 0, 10} becomes {0, 0, mWidth, mHeight}.
    if (area.width <= 0 || area.height <= 0)
        area = {0, 0, mWidth, mHeight};
    auto sub = MakeRC<LBitmap>();
    sub->mX = AddSaturated(mX, area.x);
    sub->mY = AddSaturated(mY, area.y);
    sub->mWidth = area.width;
    sub->mHeight = area.height;
    // Only ever counted objects are asked for sub-bitmaps; the parent reference is read-only.
    sub->mParent = mParent ? mParent : ConstRCPtr<LBitmap>(const_cast<LBitmap*>(this));
    return sub;
}

const void* LBitmap::GetHandle(const ConstRCPtr<LBitmap>& bitmap)
{
    // The handle is the root image, whatever rectangle this bitmap covers.
    return bitmap ? bitmap->GetRootImage() : nullptr;
}

Platform::Bitmap* LBitmap::GetRootImage() const
{
    for (const LBitmap* bitmap = this; bitmap; bitmap = bitmap->mParent.Get())
        if (bitmap->mImage)
            return bitmap->mImage.get();
    return nullptr;
}

Platform::Bitmap* LBitmap::GetRootDenseImage() const
{
    const LBitmap* root = this;
    while (root->mParent)
        root = root->mParent.Get();
    // Dense-picture state lives on the root and is read once. The int64 products keep the size
    // check from overflowing.
    if (!root->mDenseLooked)
    {
        // Read on first use: a window at 100 % never asks, and never pays for the larger picture.
        // One that is not exactly twice as large would put every sprite cut from it in the wrong
        // place: it is left unused.
        root->mDenseLooked = true;
        std::unique_ptr<Platform::Bitmap> dense = ReadImage(DenseName(root->mName));
        if (dense && dense->GetWidth() == static_cast<std::int64_t>(root->mWidth) * kDenseFactor &&
            dense->GetHeight() == static_cast<std::int64_t>(root->mHeight) * kDenseFactor)
        {
            root->mDenseImage = std::move(dense);
        }
    }
    return root->mDenseImage.get();
}

const StringT<wchar_t, char>& LBitmap::GetRootName() const
{
    const LBitmap* root = this;
    while (root->mParent)
        root = root->mParent.Get();
    return root->mName;
}

LColor LBitmap::GetPixel(std::int32_t x, std::int32_t y) const
{
    LColor colour;
    const Platform::Bitmap* image = GetRootImage();
    NVDWORD argb = 0;
    // Coordinates are relative to this bitmap. A failed read returns a default LColor.
    if (!image || FAILED(image->GetPixel(AddSaturated(mX, x), AddSaturated(mY, y), argb)))
        return colour;
    // Example: 0x80FF0000 gives red 1.0, green and blue 0, and alpha 128/255.
    const auto channel = [argb](int shift)
    {
        return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
    };
    colour.mRed = channel(16);
    colour.mGreen = channel(8);
    colour.mBlue = channel(0);
    colour.mAlpha = channel(24);
    return colour;
}

ConstRCPtr<LBitmapData> LBitmap::GetBitmapData() const
{
    // A sub-bitmap returns its root's data for the whole image, not for its own rectangle.
    if (mParent)
        return mParent->GetBitmapData();
    return MakeRC<LBitmapData>(ConstRCPtr<LBitmap>(const_cast<LBitmap*>(this)), LBitmapData::kLockRead);
}

RCPtr<LBitmap> LBitmap::MakeOwned(std::int32_t width, std::int32_t height, RCPtr<LBitmapData>& pixels)
{
    pixels = MakeRC<LBitmapData>(width, height);
    auto bitmap = MakeRC<LBitmap>();
    bitmap->mWidth = width;
    bitmap->mHeight = height;
    // The bitmap keeps the buffer, so the memory its wrapped image draws on lives as long as it
    // does.
    bitmap->mPixelData = pixels;
    const auto& buffer = *pixels->GetBuffer();
    Platform::Bitmap::Wrap(width, height, buffer.GetStride(), buffer.GetData(), bitmap->mImage);
    return bitmap;
}

RCPtr<LBitmap> LBitmap::GetWriteable() const
{
    Platform::Bitmap* image = GetRootImage();
    Platform::BitmapLock lock;
    // Only this bitmap's rectangle of the root is locked. Rows are then copied one at a time, 4
    // bytes per pixel, since the two strides can differ.
    if (!image || FAILED(image->LockBits({mX, mY, mWidth, mHeight}, Platform::LockMode::Read, lock)))
        RaiseRuntime("NV::LBitmap::GetWriteable", BitmapLine::kGetWriteable);
    const Platform::BitmapData& locked = lock.GetData();
    RCPtr<LBitmapData> pixels;
    auto copy = MakeOwned(locked.width, locked.height, pixels);
    for (std::int32_t y = 0; y < locked.height; ++y)
        std::memcpy(pixels->GetPixel(0, y), locked.scan0 + static_cast<std::ptrdiff_t>(y) * locked.stride,
                    4 * static_cast<std::size_t>(locked.width));
    return copy;
}

RCPtr<LBitmap> LBitmap::CreateFilledBitmap(const SizeT<std::int32_t>& size, const LColor& colour)
{
    if (size.width <= 0 || size.height <= 0)
        RaiseRuntime("NV::LBitmap::CreateFilledBitmap", BitmapLine::kCreateFilled);
    RCPtr<LBitmapData> pixels;
    auto bitmap = MakeOwned(size.width, size.height, pixels);
    const NVDWORD argb = colour.ToDWORD();
    for (std::int32_t y = 0; y < size.height; ++y)
    {
        std::uint8_t* row = pixels->GetPixel(0, y);
        for (std::int32_t x = 0; x < size.width; ++x)
            WritePixel(row + 4 * static_cast<std::ptrdiff_t>(x), argb);
    }
    return bitmap;
}

RCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(const SizeT<std::int32_t>& size, const LColor& colour,
                                                   const LColor& endColour, const PointT<std::int32_t>& start,
                                                   const PointT<std::int32_t>& end, bool radial)
{
    // Radial gradients are refused.
    if (radial)
        RaiseDomain("NV::LBitmap::CreateGradientFilledBitmap", BitmapLine::kCreateGradientFilled);
    const auto solid = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, colour, colour, 0, 0, 0, 0);
    // The base is filled with the start colour through ApplyColorizer without image or mask, which
    // also rejects a non-positive size.
    auto bitmap = ApplyColorizer(solid, 1.0f, size, ConstRCPtr<LBitmap>(), ConstRCPtr<LBitmap>());
    std::unique_ptr<Platform::Graphics> graphics;
    std::unique_ptr<Platform::LinearGradientBrush> brush;
    // A gradient whose two points coincide has no direction and is not drawn: the bitmap keeps
    // the start colour.
    if (bitmap->mImage && SUCCEEDED(Platform::Graphics::Create(*bitmap->mImage, graphics)) &&
        SUCCEEDED(
            Platform::LinearGradientBrush::Create({static_cast<float>(start.x), static_cast<float>(start.y)},
                                                  {static_cast<float>(end.x), static_cast<float>(end.y)},
                                                  colour.ToDWORD(), endColour.ToDWORD(), brush)))
    {
        // Tiling repeats the gradient past its two points across the whole rectangle.
        brush->SetWrapMode(Platform::WrapMode::Tile);
        graphics->FillRectangle(*brush,
                                {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
    }
    return bitmap;
}

RCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const ConstRCPtr<LColorizer>& colorizer, float strength,
                                              const SizeT<std::int32_t>& size)
{
    if (size.width <= 0 || size.height <= 0 || !colorizer)
        RaiseRuntime("NV::LBitmap::CreateColorizedBitmap", BitmapLine::kCreateColorized);
    const LColor colour = WithAlphaTimes(colorizer->GetColour(), strength);
    RCPtr<LBitmap> bitmap;
    if (IsSolid(*colorizer))
    {
        bitmap = CreateFilledBitmap(size, colour);
    }
    else
    {
        const auto at = [&size](float fx, float fy)
        {
            // Colorizer positions are fractions of the size: width 200 at 0.25 gives x = 50.
            return PointT<std::int32_t>{TruncToInt32(static_cast<float>(size.width) * fx),
                                        TruncToInt32(static_cast<float>(size.height) * fy)};
        };
        bitmap = CreateGradientFilledBitmap(size, colour, WithAlphaTimes(colorizer->GetEndColour(), strength),
                                            at(colorizer->GetStartX(), colorizer->GetStartY()),
                                            at(colorizer->GetEndX(), colorizer->GetEndY()),
                                            colorizer->GetType() == LColorizer::kRadialGradient);
    }
    // The colorizer is recorded so that ToString can fall back to its name.
    bitmap->mColorizer = colorizer;
    return bitmap;
}

RCPtr<LBitmap> LBitmap::ApplyColorizer(const ConstRCPtr<LColorizer>& colorizer, float strength,
                                       const SizeT<std::int32_t>& size, const ConstRCPtr<LBitmap>& image,
                                       const ConstRCPtr<LBitmap>& mask)
{
    if (image && mask)
        RaiseDomain("NV::LBitmap::ApplyColorizer", BitmapLine::kApplyColorizerBoth);
    // With neither image nor mask this is a plain colorized bitmap of the given size. Otherwise
    // size is unused and the copy's size governs.
    if (!image && !mask)
        return CreateColorizedBitmap(colorizer, strength, size);
    // The work is done on a writeable copy, so the source bitmap is never changed.
    auto copy = (image ? image : mask)->GetWriteable();
    if (!colorizer)
        RaiseRuntime("NV::LBitmap::ApplyColorizer", BitmapLine::kApplyColorizerNone);
    copy->mColorizer = colorizer;
    if (IsSolid(*colorizer))
    {
        const LColor& colour = colorizer->GetColour();
        // Example: strength 0.5 and colour alpha 0.8 move each channel 40 % of the way towards the
        // colour. pixel[3], the alpha byte, is left as it was.
        const float m = strength * colour.mAlpha;
        // The copy's image works on the copy's own buffer, so the lock points into it.
        Platform::BitmapLock lock;
        if (!copy->mImage || FAILED(copy->mImage->LockBits({0, 0, copy->mWidth, copy->mHeight},
                                                           Platform::LockMode::ReadWrite, lock)))
            RaiseRuntime("NV::LBitmap::ApplyColorizer", BitmapLine::kApplyColorizerLock);
        const Platform::BitmapData& data = lock.GetData();
        for (std::int32_t y = 0; y < data.height; ++y)
        {
            std::uint8_t* pixel = data.scan0 + static_cast<std::ptrdiff_t>(y) * data.stride;
            for (std::int32_t x = 0; x < data.width; ++x, pixel += 4)
            {
                pixel[0] = Tint(pixel[0], colour.mBlue, m);
                pixel[1] = Tint(pixel[1], colour.mGreen, m);
                pixel[2] = Tint(pixel[2], colour.mRed, m);
            }
        }
        return copy;
    }

    // For a gradient, a gradient bitmap of the copy's size is drawn over the copy, source-over.
    const auto gradient = CreateColorizedBitmap(colorizer, strength, {copy->mWidth, copy->mHeight});
    std::unique_ptr<Platform::Graphics> graphics;
    if (copy->mImage && gradient->mImage && SUCCEEDED(Platform::Graphics::Create(*copy->mImage, graphics)))
    {
        graphics->SetSmoothingMode(Platform::SmoothingMode::HighQuality);
        graphics->SetInterpolationMode(Platform::InterpolationMode::HighQualityBicubic);
        graphics->SetPixelOffsetMode(Platform::PixelOffsetMode::HighQuality);
        graphics->SetCompositingMode(Platform::CompositingMode::SourceOver);
        graphics->DrawImage(*gradient->mImage,
                            {0, 0, static_cast<float>(copy->mWidth), static_cast<float>(copy->mHeight)});
    }
    return copy;
}

StringT<wchar_t, char> LBitmap::ToString() const
{
    // The root's name comes first, then the colorizer's name, and otherwise an empty string.
    const String& root = GetRootName();
    if (!root.IsEmpty())
        return root;
    return mColorizer ? mColorizer->GetName() : String();
}
} // namespace NV

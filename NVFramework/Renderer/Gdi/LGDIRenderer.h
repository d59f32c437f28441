#pragma once
// LGDIRenderer: renderer type 1, the back-end the application's main window draws with. All
// drawing goes into the front surface of the current LGDIRenderContextInfo through the drawing
// layer (Platform/Graphics); at the end of a pass a window's context shows its dirty rectangles
// in the window, and an offscreen context (a control's cached surface) keeps its image for other
// contexts to copy from.
//
// Three caches keep what is expensive to make:
//   bitmaps  a bitmap drawn at a size and resize type, prepared once as a cached bitmap; purged
//            of what went unused at most every five minutes of the application's millisecond
//            clock. The resize type is part of the key: a bitmap tiled and then fitted at one
//            size shows two different images.
//   paths    a polyline's path, keyed by the polyline's address and rebuilt when its changed
//            flag is set; only eviction drops them.
//   fonts    the layer's fonts with their pixel metrics (LGDIFontCache).
//
// The graphics of the current context mirrors the render state whenever something is drawn: its
// world transform is a translation by the state's origin and its clip the state's clip, set at
// every RenderStart and again before a drawing when the state moved since. A pass pushes and pops
// states for every control and look, and most of them draw nothing.
//
// Install makes LRenderer::Create(1, ...) build this renderer. User-interface thread only.
#include "ObjectBase/RCPtr.h"
#include "Platform/Graphics/CachedBitmap.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Renderer/Gdi/LGDIFontCache.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/LRenderer.h"
#include "Renderer/PurgableObjectCache.h"
#include "Utilities/Graphics/LBitmap.h"
#include "Utilities/Storage/HashedList.h"

#include <cstdint>
#include <memory>

namespace NV
{
class LGDIRenderer : public LRenderer
{
public:
    // A bitmap prepared for one destination size and resize type.
    class LCachedBitmap : public virtual LRefCountedObject
    {
    public:
        explicit LCachedBitmap(std::unique_ptr<Platform::CachedBitmap> bitmap) : mBitmap(std::move(bitmap)) {}
        const Platform::CachedBitmap& GetBitmap() const { return *mBitmap; }

    private:
        std::unique_ptr<Platform::CachedBitmap> mBitmap;
    };

    // A polyline's figures, filled by the alternate rule.
    class LGraphicsPath : public virtual LRefCountedObject
    {
    public:
        Platform::GraphicsPath path;
    };

    // The bitmap cache's key: the bitmap (by identity, held while cached), the destination size
    // and the resize type.
    template <unsigned HashBits>
    struct CashableBitmapDescriptor
    {
        ConstRCPtr<LBitmap> bitmap;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t resizeType = 0;

        bool operator==(const CashableBitmapDescriptor& other) const
        {
            return bitmap.Get() == other.bitmap.Get() && width == other.width && height == other.height &&
                   resizeType == other.resizeType;
        }

        // By the root image's address: every sprite of a sheet, at every size, shares a bucket.
        static std::uint32_t GetHashBits(const CashableBitmapDescriptor& descriptor)
        {
            const auto handle = reinterpret_cast<std::intptr_t>(LBitmap::GetHandle(descriptor.bitmap));
            return GetBits<HashBits, 4>(handle);
        }
    };
    using BitmapKey = CashableBitmapDescriptor<8>;
    using BitmapCache = PurgableObjectCache<LCachedBitmap, BitmapKey, BitmapKey, &GetSelf<BitmapKey>, 8,
                                            &BitmapKey::GetHashBits>;
    using PathCache = PurgableObjectCache<LGraphicsPath, PolylineT<float>, std::intptr_t,
                                          &PolylineT<float>::GetHandle, 8, &GetBits<8, 4, std::intptr_t>>;

    static constexpr std::uint32_t kCacheCapacity = 256;
    // The bitmap cache is purged when more than this many milliseconds passed since the last
    // purge.
    static constexpr std::int32_t kPurgeIntervalMs = 300000;

    // Makes LRenderer::Create build this renderer for type 1.
    static void Install();
    static RCPtr<LRenderer> Create(WindowHandle window);

    LGDIRenderer();
    ~LGDIRenderer() override;

    // The screen's horizontal resolution, which MeasureString scales its widths by; 96 until the
    // window host knows the screen's.
    void SetScreenDpi(std::int32_t dpi) { mScreenDpi = dpi; }
    std::int32_t GetScreenDpi() const { return mScreenDpi; }

    // Metrics of the font in pixels. E_FAIL, with all three 0, when the font's family cannot be
    // opened: fonts then ask again later.
    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override;
    // One line of text in points at 96 dpi, trailing spaces included; the width is rounded up
    // to whole pixels and 3 added to any text that has one.
    RectT<float> MeasureString(const StringT<wchar_t, char>& text,
                               const ConstRCPtr<LFont>& font) const override;
    // The positions DrawString draws each character at, neither rounded nor widened as
    // MeasureString's widths are, in one pass over the text.
    void MeasureCharacterEdges(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                               std::vector<float>& edges) const override;
    // The same again from near the edit only, with the same answer.
    void UpdateCharacterEdges(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                              std::int32_t first, std::int32_t removed, std::int32_t inserted,
                              LCharacterEdges& edges) const override;
    std::int32_t GetRendererType() const override;
    NVRESULT InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& context) override;
    // Raises "Runtime Error" for a context of another back-end, as for the base's refusals.
    NVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // Completes (and for a window, shows) the pass, then purges the bitmap cache when it is due.
    NVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // Without a current context these draw nothing, except DrawBitmap, which raises "Runtime
    // Error".
    NVRESULT DrawString(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                        const PointT<std::int32_t>& position, const LColor& color) override;
    NVRESULT DrawRect(const RectT<std::int32_t>& rect, const LColor& color, float penWidth) override;
    // blend false writes the colour value into the front surface's pixels of the rectangle, in
    // surface pixels, ignoring origin and clip; the part outside the surface is dropped.
    NVRESULT FillRect(const RectT<std::int32_t>& rect, const LColor& color, bool blend) override;
    NVRESULT FillAndFrameRect(const RectT<std::int32_t>& rect, const LColor& fill, const LColor& frame,
                              float width) override;
    // The rectangles from the last to the first, each scaled by the list's factors and rounded.
    NVRESULT DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                               bool cache) override;
    NVRESULT DrawLine(const PointT<float>& from, const PointT<float>& to, const LColor& color,
                      float width) override;
    NVRESULT DrawLineSegments(const PolylineT<float>& points, const LColor& color,
                              const PointT<float>& offset, const PointT<float>& scale, bool keep) override;
    NVRESULT DrawPolyline(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keep) override;
    NVRESULT DrawPolygon(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                         const PointT<float>& scale, bool keep) override;
    NVRESULT FillPolygon(const PolylineT<float>& points, const LColor& color, const PointT<float>& offset,
                         const PointT<float>& scale, bool keep) override;
    // A destination of the bitmap's own size draws it 1:1 whatever the type; otherwise an
    // unknown type raises "Invalid Argument".
    NVRESULT DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<std::int32_t>& destination,
                        std::int32_t resizeType) override;
    // E_FAIL without a current context; E_INVALIDARG for a source that is not an offscreen
    // context of this back-end. The part is cut to the source's surface.
    NVRESULT DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                   const PointT<std::int32_t>& at, const RectT<std::int32_t>& part) override;
    // Moves the image of an offscreen context of this back-end (else E_INVALIDARG) by the offset,
    // in surface pixels; what the image leaves uncovered becomes transparent.
    NVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                 const PointT<std::int32_t>& offset) override;
    // As DrawRenderContextPart, the pixels copied under the clip instead of blended.
    NVRESULT CopyRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                   const PointT<std::int32_t>& at, const RectT<std::int32_t>& part) override;
    // Reads the front surface's pixels: the region's parts outside the surface count as not
    // opaque.
    bool IsRegionOpaque(const RectRegion& region) const override;

    // For tests and diagnostics.
    const BitmapCache& GetBitmapCache() const { return mBitmapCache; }
    const PathCache& GetPathCache() const { return mPathCache; }
    const LGDIFontCache& GetFontCache() const { return mFontCache; }
    float GetFontScale() const { return mFontScale; }

private:
    enum class PathKind
    {
        Segments,
        Polyline,
        Polygon,
        Fill,
    };

    NVRESULT DrawPath(PathKind kind, const PolylineT<float>& points, const LColor& color,
                      const PointT<float>& offset, const PointT<float>& scale, bool keep);
    // DrawRenderContextPart and CopyRenderContextPart: the part blended, or copied.
    NVRESULT DrawContextPart(const ConstRCPtr<LRenderContextInfo>& source, const PointT<std::int32_t>& at,
                             const RectT<std::int32_t>& part, bool copy);
    // The graphics of the current context's front surface; null outside a pass or without one.
    Platform::Graphics* CurrentGraphics() const;
    // The same, with the render state's origin and clip applied: every drawing goes through it.
    Platform::Graphics* DrawingGraphics();
    // Sets the current graphics' transform and clip from the render state, unless the graphics
    // holds those already: a pass restores a saved state for every control and look, most often
    // to the one it shows.
    void ApplyTransform();
    void ApplyClip();
    // Applies the modes, transform and clip to the current graphics afresh.
    void FollowActiveContext();

    float mFontScale = 1.0f;
    RCPtr<LGDIRenderContextInfo> mCurrentContext;
    std::unique_ptr<Platform::Bitmap> mMeasureBitmap;
    std::unique_ptr<Platform::Graphics> mMeasureGraphics;
    std::int32_t mScreenDpi = 96;
    BitmapCache mBitmapCache{kCacheCapacity};
    PathCache mPathCache{kCacheCapacity};
    std::uint32_t mLastPurge = 0;
    mutable LGDIFontCache mFontCache;
    // What ApplyTransform and ApplyClip last gave which graphics; forgotten whenever the graphics
    // may have been set otherwise.
    struct Applied
    {
        const Platform::Graphics* graphics = nullptr;
        bool transform = false;
        PointT<double> origin;
        bool clip = false;
        PointT<double> clipOrigin;
        PointT<double> clipTransform;
        RectT<double> clipRect;
    };
    Applied mApplied;
};
} // namespace NV

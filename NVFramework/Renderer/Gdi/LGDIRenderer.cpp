/*
 * Draws the framework's primitives through the GDI+ layer into the front surface of the current
 * GDI render context. RenderStart checks and prepares the context and puts the pass's modes,
 * origin and clip onto the surface's graphics. Drawing calls fetch that graphics through
 * DrawingGraphics, which applies origin and clip again only when the Applied record shows a
 * change. RenderFinish presents the context and purges the bitmap cache now and then. Any step
 * that resets the graphics' transform or clip directly also empties the Applied record.
 */
#include "Renderer/Gdi/LGDIRenderer.h"

#include "ObjectBase/Exception.h"
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/Pen.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LFont.h"
#include "Renderer/RendererServices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace NV
{
namespace
{
// The error texts name the renderer's source as the rest of the framework knows it.
constexpr const char* kSource = "NVFramework/Renderer/Gdi/GDIRenderer";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace GdiRendererLine
{
constexpr int kDrawBitmapSource = 558;
constexpr int kDrawBitmap = 567;
} // namespace GdiRendererLine

// DrawPath's offsets are clamped to plus or minus this value by OffsetOf.
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52
// The layer rasterises in fixed point: clip edges beyond this many pixels from the surface's
// corner cannot be placed, and clip nothing that a surface of at most 4096 pixels could show.
constexpr double kClipLimit = 4194304.0; // 2^22
// Source rectangles of bitmaps are taken as floats within this range.
constexpr float kSourceLimit = 8388608.0f;
// Sprites enlarged at least this much on both axes are read from a picture at twice the
// resolution, when there is one.
constexpr double kDenseFrom = 1.5;
// Scale factors this close to 1 draw the cached path itself.
constexpr float kScaleTolerance = 1.1920929e-6f;
// The layout box of measured text; big enough never to wrap or clip a line.
constexpr float kMeasureBox = 9999.0f;

// The text before its first NUL, as the layer's text operations take it.
std::wstring_view TextOf(const StringT<wchar_t, char>& text)
{
    // A buffer of "ab", NUL, "c" gives "ab". A negative length gives an empty view. A text without
    // NUL is kept whole, as find returns npos.
    const std::wstring_view all(text.GetBuffer(), static_cast<std::size_t>(std::max(text.GetLength(), 0)));
    return all.substr(0, all.find(L'\0'));
}

// A float offset as the origin may take it: finite and within the framework's range.
double OffsetOf(float value)
{
    // NaN gives 0 and infinities are clamped to the limit.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(static_cast<double>(value), -kCoordinateLimit, kCoordinateLimit);
}

Platform::RectF RectOf(const RectT<std::int32_t>& rect)
{
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

// The brush stays null unless Create fills it, and every caller tests it before drawing.
std::unique_ptr<Platform::SolidBrush> BrushOf(const LColor& color)
{
    std::unique_ptr<Platform::SolidBrush> brush;
    Platform::SolidBrush::Create(color.ToDWORD(), brush);
    return brush;
}

std::unique_ptr<Platform::Pen> PenOf(const LColor& color, float width)
{
    std::unique_ptr<Platform::Pen> pen;
    Platform::Pen::Create(color.ToDWORD(), width, Platform::Unit::World, pen);
    return pen;
}

// The modes every pass draws under, and every prepared bitmap is drawn with: fast edges,
// nearest-neighbour scaling, blending by the source's alpha.
void ApplyModes(Platform::Graphics& graphics)
{
    graphics.SetSmoothingMode(Platform::SmoothingMode::HighSpeed);
    graphics.SetInterpolationMode(Platform::InterpolationMode::NearestNeighbor);
    graphics.SetPixelOffsetMode(Platform::PixelOffsetMode::HighSpeed);
    graphics.SetCompositingMode(Platform::CompositingMode::SourceOver);
}

// Null for a context made by another renderer.
LGDIRenderContextInfo* GdiContextOf(LRenderContextInfo* context)
{
    return dynamic_cast<LGDIRenderContextInfo*>(context);
}

// Draws the bitmap's rectangle of its root image into a new bitmap of the destination size, as
// the resize type says; null when the layer cannot make it (nothing to draw then). A sprite
// enlarged to at least 1.5 times its size on both axes (a window at 150 % to 200 % and beyond)
// is taken from the root's picture at twice the resolution when it has one (LBitmap.h): its
// pixels are nearer the size drawn than the enlarged ones, and edges stay as sharp as at 100 %.
std::unique_ptr<Platform::Bitmap> Prepare(const LBitmap& bitmap, std::int32_t width, std::int32_t height,
                                          std::int32_t resizeType)
{
    const Platform::Bitmap* image = bitmap.GetRootImage();
    float density = 1;
    // A 16 x 16 sprite drawn at 24 x 24 with resize type 0 gives min(1.5, 1.5) = 1.5, so the dense
    // picture is read. At 20 x 24 the smaller ratio is 1.25, so the normal picture is kept. Only
    // types 0 and 3, stretch and fit, qualify.
    if (const Platform::Bitmap* dense = bitmap.GetRootDenseImage();
        dense && (resizeType == 0 || resizeType == 3) && bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0 &&
        std::min(static_cast<double>(width) / bitmap.GetWidth(),
                 static_cast<double>(height) / bitmap.GetHeight()) >= kDenseFrom)
    {
        image = dense;
        density = static_cast<float>(LBitmap::kDenseFactor);
    }
    std::unique_ptr<Platform::Bitmap> target;
    std::unique_ptr<Platform::Graphics> graphics;
    // No root image, or a bitmap or graphics that cannot be made, returns null before anything is
    // drawn.
    if (!image || FAILED(Platform::Bitmap::Create(width, height, target)) ||
        FAILED(Platform::Graphics::Create(*target, graphics)))
    {
        return nullptr;
    }
    ApplyModes(*graphics);

    const auto limit = [](std::int32_t v)
    {
        // 8388608 is 2^23, up to which a float holds every whole number exactly.
        return std::clamp(static_cast<float>(v), -kSourceLimit, kSourceLimit);
    };
    // The sprite's size stays in the bitmap's own pixels; only the rectangle read from a denser
    // picture is scaled.
    const Platform::RectF sprite{limit(bitmap.GetX()), limit(bitmap.GetY()), limit(bitmap.GetWidth()),
                                 limit(bitmap.GetHeight())};
    const Platform::RectF source{sprite.x * density, sprite.y * density, sprite.width * density,
                                 sprite.height * density};
    const float dw = static_cast<float>(width);
    const float dh = static_cast<float>(height);
    const float sw = sprite.width;
    const float sh = sprite.height;
    const auto draw = [&](const Platform::RectF& destination)
    {
        graphics->DrawImage(*image, destination, source, Platform::Unit::Pixel);
    };

    // A destination of the sprite's own size is copied once whatever the resize type, so an
    // unknown type throws only when the sizes differ.
    if (sw == dw && sh == dh)
    {
        draw({0, 0, dw, dh});
        return target;
    }
    switch (resizeType)
    {
    // Stretched over the whole destination, without keeping the aspect ratio.
    case 0:
        draw({0, 0, dw, dh});
        break;
    case 1:
        // Under three repeats on both axes each tile is drawn separately: a sprite 10 wide in 25
        // is drawn at x 0, 10 and 20, and the last tile is cut by the target's edge. Otherwise one
        // tiling texture brush fills the whole target.
        if (dw / sw < 3 && dh / sh < 3)
        {
            for (float x = 0; x < dw; x += sw)
            {
                for (float y = 0; y < dh; y += sh)
                    draw({x, y, sw, sh});
            }
        }
        else
        {
            std::unique_ptr<Platform::TextureBrush> brush;
            if (SUCCEEDED(Platform::TextureBrush::Create(*image, Platform::WrapMode::Tile, source, brush)))
                graphics->FillRectangle(*brush, {0, 0, dw, dh});
        }
        break;
    case 2:
        // Centred at its own size: a larger sprite is cut by the target, and a smaller one leaves
        // the border untouched.
        draw({(dw - sw) * 0.5f, (dh - sh) * 0.5f, sw, sh});
        break;
    case 3:
        // Fits the whole sprite, keeps its aspect ratio and centres it on the other axis. A 20 x
        // 10 sprite in 40 x 40 has dh/sh 4 above dw/sw 2, so it is drawn 40 x 20 at y 10.
        if (dh / sh > dw / sw)
        {
            const float h = sh * dw / sw;
            draw({0, (dh - h) * 0.5f, dw, h});
        }
        else
        {
            const float w = sw * dh / sh;
            draw({(dw - w) * 0.5f, 0, w, dh});
        }
        break;
    default:
        ThrowInvalidArgument(ErrorText(kInvalidArgument, "Invalid ResizeType passed to DrawBitmap.",
                                       "NV::LGDIRenderer::DrawBitmap", kSource,
                                       GdiRendererLine::kDrawBitmapSource)
                                 .c_str());
    }
    return target;
}
} // namespace

void LGDIRenderer::Install()
{
    // Registration happens only on the user-interface thread.
    Platform::CheckUserInterfaceThread("LGDIRenderer::Install");
    LRenderer::SetCreateFunction(kGdiPlus, &LGDIRenderer::Create);
}

RCPtr<LRenderer> LGDIRenderer::Create(WindowHandle)
{
    return MakeRC<LGDIRenderer>();
}

LGDIRenderer::LGDIRenderer()
{
    // The 1 x 1 bitmap exists only to give a graphics for measuring text. When either part cannot
    // be made, the measuring methods answer zeros.
    if (SUCCEEDED(Platform::Bitmap::Create(1, 1, mMeasureBitmap)) &&
        SUCCEEDED(Platform::Graphics::Create(*mMeasureBitmap, mMeasureGraphics)))
    {
        mMeasureGraphics->SetTextRenderingHint(Platform::TextRenderingHint::AntiAlias);
    }
    // The purge clock starts at construction.
    mLastPurge = GetApplicationMilliseconds();
}

LGDIRenderer::~LGDIRenderer()
{
    // The graphics is released before the bitmap it was made on.
    mCurrentContext = nullptr;
    mMeasureGraphics.reset();
    mMeasureBitmap.reset();
}

Platform::Graphics* LGDIRenderer::CurrentGraphics() const
{
    // Null when no GDI context is current.
    return mCurrentContext ? mCurrentContext->frontSurface->GetGraphics() : nullptr;
}

Platform::Graphics* LGDIRenderer::DrawingGraphics()
{
    // Every drawing call fetches the graphics here, so the context's current origin and clip are
    // on it before it draws.
    Platform::Graphics* graphics = CurrentGraphics();
    if (graphics)
    {
        ApplyTransform();
        ApplyClip();
    }
    return graphics;
}

void LGDIRenderer::ApplyTransform()
{
    Platform::Graphics* graphics = CurrentGraphics();
    if (!graphics)
        return;
    const PointT<double>& origin = mCurrentContext->state.origin;
    // The record names the graphics it describes. A different graphics, as after a surface change,
    // starts a fresh record, so a clip set on another graphics is never taken as applied.
    if (mApplied.graphics == graphics && mApplied.transform && mApplied.origin.x == origin.x &&
        mApplied.origin.y == origin.y)
        return;
    if (mApplied.graphics != graphics)
    {
        mApplied = Applied{};
        mApplied.graphics = graphics;
    }
    mApplied.transform = true;
    mApplied.origin = origin;
    // The origin is the whole transform: it is reset and then given one translation in float, so
    // an origin of (10.5, -3) translates by exactly that.
    graphics->ResetTransform();
    if (origin.x != 0.0 || origin.y != 0.0)
        graphics->TranslateTransform(static_cast<float>(origin.x), static_cast<float>(origin.y));
}

void LGDIRenderer::ApplyClip()
{
    Platform::Graphics* graphics = CurrentGraphics();
    if (!graphics)
        return;
    const RenderState& state = mCurrentContext->state;
    const RectT<double>& clip = state.clip;
    // The graphics places the clip under its transform, which the clip's record names too.
    const bool known = mApplied.graphics == graphics && mApplied.transform;
    // The call is skipped only when the clip rectangle, the origin it was placed for and the
    // translation in force then all match.
    if (known && mApplied.clip && mApplied.clipOrigin.x == state.origin.x &&
        mApplied.clipOrigin.y == state.origin.y && mApplied.clipTransform.x == mApplied.origin.x &&
        mApplied.clipTransform.y == mApplied.origin.y && mApplied.clipRect.x == clip.x &&
        mApplied.clipRect.y == clip.y && mApplied.clipRect.width == clip.width &&
        mApplied.clipRect.height == clip.height)
        return;
    if (mApplied.graphics != graphics)
    {
        mApplied = Applied{};
        mApplied.graphics = graphics;
    }
    // The clip counts as applied only while the transform record is valid; otherwise the next call
    // sets it again.
    mApplied.clip = known;
    mApplied.clipOrigin = state.origin;
    mApplied.clipTransform = mApplied.origin;
    mApplied.clipRect = clip;
    // Edges are limited where the surface lies, in device pixels; the default clip (everything)
    // thus becomes a rectangle far larger than any surface.
    const auto limit = [](double edge, double origin)
    {
        // A clip x of -1e9 at origin x 100 clamps to -4194304 and becomes -4194404, which is a
        // device edge of -4194304.
        return std::clamp(edge + origin, -kClipLimit, kClipLimit) - origin;
    };
    const double left = limit(clip.x, state.origin.x);
    const double top = limit(clip.y, state.origin.y);
    // Right and bottom are kept at least at left and top, so the width and height given to SetClip
    // are never negative.
    const double right = std::max(limit(clip.x + clip.width, state.origin.x), left);
    const double bottom = std::max(limit(clip.y + clip.height, state.origin.y), top);
    graphics->SetClip({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                       static_cast<float>(bottom - top)});
}

void LGDIRenderer::FollowActiveContext()
{
    // The graphics' state is unknown here, so the record is emptied. The context is whatever the
    // base class now reports as current, null included.
    mApplied = Applied{};
    mCurrentContext = DynamicCast<LGDIRenderContextInfo>(GetCurrentContext());
    if (Platform::Graphics* graphics = CurrentGraphics())
    {
        ApplyModes(*graphics);
        // Transform goes before clip, because ApplyClip marks its clip as applied only once the
        // transform record is valid.
        ApplyTransform();
        ApplyClip();
    }
}

NVRESULT LGDIRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight,
                                      std::int32_t& top, std::int32_t& bottom) const
{
    // Pixel unit at scale 1, so the metrics do not follow the surface's dpi. When the family
    // cannot be opened the fields are 0 and the answer is E_FAIL.
    const FontCacheEntry& entry = mFontCache.GetGdiplusFont(font, Platform::Unit::Pixel, 1.0f);
    lineHeight = entry.lineHeight;
    top = entry.top;
    bottom = entry.bottom;
    return entry.font ? S_OK : E_FAIL;
}

RectT<float> LGDIRenderer::MeasureString(const StringT<wchar_t, char>& text,
                                         const ConstRCPtr<LFont>& font) const
{
    const std::wstring_view characters = TextOf(text);
    if (characters.empty())
        return {0, 0, 0, 0};
    // The text is measured with the point-unit font; top and line height come from the pixel-unit
    // entry through GetFontMetrics.
    const FontCacheEntry& entry = mFontCache.GetGdiplusFont(font, Platform::Unit::Point, 1.0f);
    std::int32_t lineHeight = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    GetFontMetrics(font, lineHeight, top, bottom);
    if (!entry.font || !mMeasureGraphics)
        return {0, 0, 0, 0};

    Platform::RectF bounds;
    if (FAILED(mMeasureGraphics->MeasureCharacterRanges(
            characters, *entry.font, {0, 0, kMeasureBox, kMeasureBox},
            Platform::kStringFormatFlagsMeasureTrailingSpaces,
            {0, static_cast<std::int32_t>(characters.size())}, bounds)))
    {
        bounds = {};
    }
    // The width is the right edge of the measured bounds, scaled by 96/dpi, rounded up and widened
    // by 3. A right edge of 40.2 at 120 dpi gives 32.16, then 33, then 36; a width of 0 stays 0.
    float width = bounds.x + bounds.width;
    if (mScreenDpi != 96 && mScreenDpi > 0)
        width = 9600.0f / static_cast<float>(mScreenDpi) * width / 100.0f;
    width = static_cast<float>(static_cast<std::int32_t>(width + 0.9999f));
    if (width > 0)
        width += 3;
    return {0, static_cast<float>(top), width, static_cast<float>(lineHeight)};
}

void LGDIRenderer::MeasureCharacterEdges(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                         std::vector<float>& edges) const
{
    const std::wstring_view characters = TextOf(text);
    const FontCacheEntry& entry = mFontCache.GetGdiplusFont(font, Platform::Unit::Point, 1.0f);
    // Scaled as MeasureString scales its widths.
    const double scale = mScreenDpi != 96 && mScreenDpi > 0 ? 96.0 / mScreenDpi : 1.0;
    if (!entry.font || !mMeasureGraphics ||
        FAILED(mMeasureGraphics->MeasureCharacterEdges(characters, *entry.font, scale, edges)))
        edges.assign(characters.size() + 1, 0.0f);
}

void LGDIRenderer::UpdateCharacterEdges(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                        std::int32_t first, std::int32_t removed, std::int32_t inserted,
                                        LCharacterEdges& edges) const
{
    const std::wstring_view characters = TextOf(text);
    const FontCacheEntry& entry = mFontCache.GetGdiplusFont(font, Platform::Unit::Point, 1.0f);
    const double scale = mScreenDpi != 96 && mScreenDpi > 0 ? 96.0 / mScreenDpi : 1.0;
    // Negative counts are handled like a failed update: every edge is reset to 0 and the restarts
    // are cleared.
    if (!entry.font || !mMeasureGraphics || first < 0 || removed < 0 || inserted < 0 ||
        FAILED(mMeasureGraphics->UpdateCharacterEdges(
            characters, *entry.font, scale, static_cast<std::size_t>(first),
            static_cast<std::size_t>(removed), static_cast<std::size_t>(inserted), edges.edges,
            edges.restarts)))
    {
        edges.edges.assign(characters.size() + 1, 0.0f);
        edges.restarts.clear();
    }
}

std::int32_t LGDIRenderer::GetRendererType() const
{
    return kGdiPlus;
}

NVRESULT LGDIRenderer::InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                             bool offscreen, RCPtr<LRenderContextInfo>& context)
{
    context = MakeRC<LGDIRenderContextInfo>(viewport, window, offscreen);
    return context ? S_OK : E_FAIL;
}

NVRESULT LGDIRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    Platform::CheckUserInterfaceThread("LGDIRenderer::RenderStart");
    // A context made by another renderer is refused before the base class sees it.
    if (context && !GdiContextOf(context.Get()))
    {
        ThrowRuntimeError(ErrorText(kRuntimeError, "Render context of another renderer",
                                    "NV::LGDIRenderer::RenderStart", kSource, __LINE__));
    }
    LRenderer::RenderStart(context);
    mCurrentContext = DynamicCast<LGDIRenderContextInfo>(context);
    // The surfaces are prepared before their graphics is read, because they may have been made
    // anew.
    mCurrentContext->PrepareSurfaces();
    if (Platform::Graphics* graphics = CurrentGraphics())
        mFontScale = 96.0f / graphics->GetDpiX();
    // The surfaces may be new, and another back-end's work or a scroll may have left the
    // graphics elsewhere: it takes the pass's modes and the context's origin and clip afresh.
    FollowActiveContext();
    return S_OK;
}

NVRESULT LGDIRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // Only the context now drawn into is presented; finishing another context leaves its surfaces
    // as they are.
    if (mCurrentContext && mCurrentContext.Get() == context.Get())
        mCurrentContext->Present();
    LRenderer::RenderFinish(context);
    FollowActiveContext();

    const std::uint32_t now = GetApplicationMilliseconds();
    // Signed, as the clock wraps: a reading from before the last purge never counts as late.
    if (static_cast<std::int32_t>(now - mLastPurge) > kPurgeIntervalMs)
    {
        mBitmapCache.Purge();
        mLastPurge = now;
    }
    return S_OK;
}

NVRESULT LGDIRenderer::DrawString(const StringT<wchar_t, char>& text, const ConstRCPtr<LFont>& font,
                                  const PointT<std::int32_t>& position, const LColor& color)
{
    Platform::Graphics* graphics = DrawingGraphics();
    if (!graphics)
        return S_OK;
    const FontCacheEntry& entry = mFontCache.GetGdiplusFont(font, Platform::Unit::Point, mFontScale);
    const auto brush = BrushOf(color);
    if (!entry.font || !brush)
        return S_OK;
    // The box starts one pixel above the given point, where the layout of labels expects the
    // text's top.
    const Platform::RectF layout{static_cast<float>(position.x), static_cast<float>(position.y) - 1.0f, 0, 0};
    // ApplyModes does not set the text hint, so each call sets it.
    graphics->SetTextRenderingHint(Platform::TextRenderingHint::AntiAlias);
    graphics->DrawString(TextOf(text), *entry.font, layout, *brush);
    return S_OK;
}

NVRESULT LGDIRenderer::DrawRect(const RectT<std::int32_t>& rect, const LColor& color, float penWidth)
{
    Platform::Graphics* graphics = DrawingGraphics();
    if (!graphics)
        return S_OK;
    // The pen width is in world units.
    if (const auto pen = PenOf(color, penWidth))
        graphics->DrawRectangle(*pen, RectOf(rect));
    return S_OK;
}

NVRESULT LGDIRenderer::FillRect(const RectT<std::int32_t>& rect, const LColor& color, bool blend)
{
    // The graphics is fetched without origin or clip. The blended branch applies them through
    // DrawingGraphics; the other branches place the rectangle in surface pixels.
    Platform::Graphics* graphics = CurrentGraphics();
    if (!graphics)
        return S_OK;
    if (blend)
    {
        if (const auto brush = BrushOf(color))
            DrawingGraphics()->FillRectangle(*brush, RectOf(rect));
        return S_OK;
    }

    Platform::Bitmap& surface = *mCurrentContext->frontSurface->GetBitmap();
    // Cut to the surface, in 64 bits so that no edge overflows.
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, surface.GetWidth());
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, surface.GetHeight());
    if (right <= left || bottom <= top)
        return S_OK;
    const NVDWORD argb = color.ToDWORD();
    if ((argb >> 24) == 0 || (argb >> 24) == 0xFF)
    {
        // A colour without alpha, or with none of it, is its own premultiplied value: the
        // graphics' copy mode writes it as the lock below would, without turning the
        // rectangle's pixels straight and back.
        if (const auto brush = BrushOf(color))
        {
            // Transform and clip are reset for this fill, so the record is emptied and the next
            // DrawingGraphics call puts them back.
            mApplied = Applied{};
            graphics->ResetTransform();
            graphics->ResetClip();
            graphics->SetCompositingMode(Platform::CompositingMode::SourceCopy);
            graphics->FillRectangle(*brush,
                                    {static_cast<float>(left), static_cast<float>(top),
                                     static_cast<float>(right - left), static_cast<float>(bottom - top)});
            graphics->SetCompositingMode(Platform::CompositingMode::SourceOver);
            return S_OK;
        }
    }
    // Queued drawing is flushed into the bitmap before its pixels are written directly.
    graphics->Flush();
    Platform::BitmapLock lock;
    const Platform::PixelRect area{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                   static_cast<std::int32_t>(right - left),
                                   static_cast<std::int32_t>(bottom - top)};
    if (FAILED(surface.LockBits(area, Platform::LockMode::Write, lock)))
        return S_OK;
    const Platform::BitmapData& data = lock.GetData();
    for (std::int32_t y = 0; y < data.height; ++y)
    {
        std::uint8_t* row = data.scan0 + static_cast<std::ptrdiff_t>(y) * data.stride;
        for (std::int32_t x = 0; x < data.width; ++x)
        {
            // Bytes are written from low to high as blue, green, red and alpha, the colour's value
            // unchanged.
            row[4 * x] = static_cast<std::uint8_t>(argb);
            row[4 * x + 1] = static_cast<std::uint8_t>(argb >> 8);
            row[4 * x + 2] = static_cast<std::uint8_t>(argb >> 16);
            row[4 * x + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    lock.Unlock();
    return S_OK;
}

NVRESULT LGDIRenderer::FillAndFrameRect(const RectT<std::int32_t>& rect, const LColor& fill,
                                        const LColor& frame, float width)
{
    // A fill or frame with zero alpha is skipped. The fill is blended, and the frame is drawn over
    // it.
    if (fill.mAlpha > 0)
        FillRect(rect, fill, true);
    if (frame.mAlpha > 0)
        DrawRect(rect, frame, width);
    return S_OK;
}

NVRESULT LGDIRenderer::DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                                         bool)
{
    if (!CurrentGraphics())
        return S_OK;
    Translate(offset);
    const double sx = list.GetScaleX();
    const double sy = list.GetScaleY();
    // Rectangles are drawn from last to first. Each is scaled by the list's factors and passed
    // through RoundToInt32, and the offset given to Translate is taken back at the end.
    for (std::uint32_t i = list.GetCount(); i-- > 0;)
    {
        const RectT<float>& r = list.GetRect(i);
        LColor color;
        color.FromDWORD(list.GetColor(i));
        FillRect({RoundToInt32(r.x * sx), RoundToInt32(r.y * sy), RoundToInt32(r.width * sx),
                  RoundToInt32(r.height * sy)},
                 color, true);
    }
    Translate({-offset.x, -offset.y});
    return S_OK;
}

NVRESULT LGDIRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const LColor& color,
                                float width)
{
    Platform::Graphics* graphics = DrawingGraphics();
    if (!graphics)
        return S_OK;
    if (const auto pen = PenOf(color, width))
        graphics->DrawLine(*pen, from.x, from.y, to.x, to.y);
    return S_OK;
}

NVRESULT LGDIRenderer::DrawPath(PathKind kind, const PolylineT<float>& points, const LColor& color,
                                const PointT<float>& offset, const PointT<float>& scale, bool keep)
{
    Platform::Graphics* graphics = CurrentGraphics();
    if (!graphics)
        return S_OK;
    // The slot is found by the point list. A list marked as changed loses its path and its mark,
    // so the next block rebuilds the path.
    RCPtr<LGraphicsPath>& cached = mPathCache.Lookup(points, false);
    if (points.IsChanged())
    {
        points.SetChanged(false);
        cached = nullptr;
    }
    if (!cached)
    {
        cached = MakeRC<LGraphicsPath>();
        Platform::GraphicsPath& path = cached->path;
        std::vector<Platform::PointF> data;
        data.reserve(points.GetCount());
        for (const PointT<float>& point : points.GetPoints())
            data.push_back({point.x, point.y});
        const auto count = static_cast<std::int32_t>(data.size());
        switch (kind)
        {
        case PathKind::Segments:
            // Segments take the points in pairs, each pair its own figure, and an odd last point
            // is ignored. Polygon and Fill close the figure.
            for (std::int32_t i = 0; i + 1 < count; i += 2)
            {
                path.StartFigure();
                path.AddLine(data[i].x, data[i].y, data[i + 1].x, data[i + 1].y);
            }
            break;
        case PathKind::Polyline:
            if (count > 0)
                path.AddLines(data.data(), count);
            break;
        case PathKind::Polygon:
        case PathKind::Fill:
            if (count > 0)
                path.AddPolygon(data.data(), count);
            break;
        }
    }
    // Held for the drawing: keep false empties the slot afterwards.
    const RCPtr<LGraphicsPath> path = cached;

    std::unique_ptr<Platform::Pen> pen;
    std::unique_ptr<Platform::SolidBrush> brush;
    if (kind == PathKind::Fill)
        brush = BrushOf(color);
    else
        pen = PenOf(color, points.GetLineWidth());

    const PointT<double> move{OffsetOf(offset.x), OffsetOf(offset.y)};
    Translate(move);
    // Called for its effect: it puts the translated origin and the clip onto the graphics before
    // painting.
    DrawingGraphics();
    const auto paint = [&](const Platform::GraphicsPath& figures)
    {
        if (brush)
            graphics->FillPath(*brush, figures);
        else if (pen)
            graphics->DrawPath(*pen, figures);
    };
    if (std::fabs(scale.x - 1.0f) <= kScaleTolerance && std::fabs(scale.y - 1.0f) <= kScaleTolerance)
    {
        paint(path->path);
    }
    else
    {
        Platform::Matrix matrix;
        // The scale applies about the path's own origin, before the translation, so a point (3, 4)
        // at scale (2, 1.5) becomes (6, 6). Only the clone is transformed, and the cached path
        // stays unscaled.
        matrix.Scale(scale.x, scale.y, Platform::MatrixOrder::Prepend);
        const std::unique_ptr<Platform::GraphicsPath> scaled = path->path.Clone();
        if (SUCCEEDED(scaled->Transform(matrix)))
            paint(*scaled);
    }
    Translate({-move.x, -move.y});

    if (!keep)
        cached = nullptr;
    return S_OK;
}

NVRESULT LGDIRenderer::DrawLineSegments(const PolylineT<float>& points, const LColor& color,
                                        const PointT<float>& offset, const PointT<float>& scale, bool keep)
{
    return DrawPath(PathKind::Segments, points, color, offset, scale, keep);
}

NVRESULT LGDIRenderer::DrawPolyline(const PolylineT<float>& points, const LColor& color,
                                    const PointT<float>& offset, const PointT<float>& scale, bool keep)
{
    return DrawPath(PathKind::Polyline, points, color, offset, scale, keep);
}

NVRESULT LGDIRenderer::DrawPolygon(const PolylineT<float>& points, const LColor& color,
                                   const PointT<float>& offset, const PointT<float>& scale, bool keep)
{
    return DrawPath(PathKind::Polygon, points, color, offset, scale, keep);
}

NVRESULT LGDIRenderer::FillPolygon(const PolylineT<float>& points, const LColor& color,
                                   const PointT<float>& offset, const PointT<float>& scale, bool keep)
{
    return DrawPath(PathKind::Fill, points, color, offset, scale, keep);
}

NVRESULT LGDIRenderer::DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<std::int32_t>& destination,
                                  std::int32_t resizeType)
{
    // DrawingGraphics runs before the check. With no context the call throws instead of returning.
    Platform::Graphics* graphics = DrawingGraphics();
    if (!mCurrentContext)
        ThrowRuntimeError(ErrorText(kRuntimeError, "", "NV::LGDIRenderer::DrawBitmap", kSource,
                                    GdiRendererLine::kDrawBitmap));
    if (!graphics || !bitmap || destination.width <= 0 || destination.height <= 0)
        return S_OK;

    // Entries are cached per bitmap, destination size and resize type. The position is not part of
    // the key, so one entry serves every place the bitmap is drawn.
    RCPtr<LCachedBitmap>& cached =
        mBitmapCache.Lookup({bitmap, destination.width, destination.height, resizeType}, false);
    if (!cached)
    {
        std::unique_ptr<Platform::CachedBitmap> copy;
        // A bitmap drawn at its own size is its rectangle of the root image as it stands, so it
        // is copied from there without a bitmap of the destination's size in between. A
        // rectangle that reaches outside the image is prepared, which leaves it transparent.
        const Platform::Bitmap* image = bitmap->GetRootImage();
        const bool ownSize =
            bitmap->GetWidth() == destination.width && bitmap->GetHeight() == destination.height;
        if (!image || !ownSize ||
            FAILED(Platform::CachedBitmap::Create(
                *image, {bitmap->GetX(), bitmap->GetY(), destination.width, destination.height}, *graphics,
                copy)))
        {
            const std::unique_ptr<Platform::Bitmap> prepared =
                Prepare(*bitmap, destination.width, destination.height, resizeType);
            if (!prepared || FAILED(Platform::CachedBitmap::Create(*prepared, *graphics, copy)))
                return S_OK;
        }
        cached = MakeRC<LCachedBitmap>(std::move(copy));
    }
    // The cached bitmap already has the destination's size, so only the position is passed.
    graphics->DrawCachedBitmap(cached->GetBitmap(), destination.x, destination.y);
    return S_OK;
}

NVRESULT LGDIRenderer::DrawRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                             const PointT<std::int32_t>& at, const RectT<std::int32_t>& part)
{
    return DrawContextPart(source, at, part, false);
}

NVRESULT LGDIRenderer::CopyRenderContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                             const PointT<std::int32_t>& at, const RectT<std::int32_t>& part)
{
    return DrawContextPart(source, at, part, true);
}

bool LGDIRenderer::IsRegionOpaque(const RectRegion& region) const
{
    Platform::Graphics* graphics = CurrentGraphics();
    const Platform::Bitmap* surface = mCurrentContext ? mCurrentContext->frontSurface->GetBitmap() : nullptr;
    if (!graphics || !surface)
        return false;
    // Queued drawing is flushed so that it is counted. Empty rectangles are skipped, so an empty
    // region answers true.
    graphics->Flush();
    for (const RectRegionNode* node = region.GetHead(); node != nullptr; node = node->next)
    {
        if (node->right <= node->left || node->bottom <= node->top)
            continue;
        if (!surface->IsOpaque({node->left, node->top, node->right - node->left, node->bottom - node->top}))
            return false;
    }
    return true;
}

NVRESULT LGDIRenderer::DrawContextPart(const ConstRCPtr<LRenderContextInfo>& source,
                                       const PointT<std::int32_t>& at, const RectT<std::int32_t>& part,
                                       bool copy)
{
    Platform::Graphics* graphics = DrawingGraphics();
    if (!mCurrentContext)
        return E_FAIL;
    const auto* gdiSource = dynamic_cast<const LGDIRenderContextInfo*>(source.Get());
    // Only an offscreen GDI context can be a source; a window's context gives E_INVALIDARG.
    if (!gdiSource || !gdiSource->offscreen)
        return E_INVALIDARG;
    const Platform::Bitmap* image = gdiSource->frontSurface->GetBitmap();
    if (!graphics || !image)
        return E_FAIL;

    // Only the part that lies on the source's surface is copied, to where it would have gone.
    const std::int64_t left = std::max<std::int64_t>(part.x, 0);
    const std::int64_t top = std::max<std::int64_t>(part.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{part.x} + part.width, image->GetWidth());
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{part.y} + part.height, image->GetHeight());
    if (right <= left || bottom <= top)
        return S_OK;
    const auto width = static_cast<float>(right - left);
    const auto height = static_cast<float>(bottom - top);
    // A part at x -5, 20 wide, copied to x 100 keeps columns 0 to 15 and draws them at x 105, 15
    // wide.
    const Platform::RectF destination{static_cast<float>(at.x + (left - part.x)),
                                      static_cast<float>(at.y + (top - part.y)), width, height};
    const Platform::RectF from{static_cast<float>(left), static_cast<float>(top), width, height};
    // With copy, the source's pixels replace the destination's, alpha included; without it they
    // are blended over.
    if (copy)
        graphics->SetCompositingMode(Platform::CompositingMode::SourceCopy);
    const NVRESULT drawn = graphics->DrawImage(*image, destination, from, Platform::Unit::Pixel);
    if (copy)
        graphics->SetCompositingMode(Platform::CompositingMode::SourceOver);
    return FAILED(drawn) ? E_FAIL : S_OK;
}

NVRESULT LGDIRenderer::ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                           const PointT<std::int32_t>& offset)
{
    const RCPtr<LGDIRenderContextInfo> gdiContext = DynamicCast<LGDIRenderContextInfo>(context);
    if (!gdiContext || !gdiContext->offscreen)
        return E_INVALIDARG;
    // After the swap the back surface holds the old image. The new front is filled with the
    // default colour over the old image's size, and the old image is then drawn shifted by the
    // offset. Pixels moved off the surface are lost, and uncovered ones keep the fill.
    gdiContext->SwapSurfaces();
    Platform::Graphics* graphics = gdiContext->frontSurface->GetGraphics();
    const Platform::Bitmap* previous = gdiContext->backSurface->GetBitmap();
    if (!graphics || !previous)
        return E_FAIL;

    // The move is in surface pixels, whatever origin and clip the context's pass is at.
    mApplied = Applied{};
    graphics->ResetTransform();
    graphics->ResetClip();
    graphics->SetCompositingMode(Platform::CompositingMode::SourceCopy);
    const auto clear = BrushOf(LColor{});
    NVRESULT result = clear ? graphics->FillRectangle(*clear, {0, 0, static_cast<float>(previous->GetWidth()),
                                                               static_cast<float>(previous->GetHeight())})
                            : E_FAIL;
    if (SUCCEEDED(result))
        result = graphics->DrawImage(*previous, static_cast<float>(offset.x), static_cast<float>(offset.y));
    graphics->SetCompositingMode(Platform::CompositingMode::SourceOver);
    // The current context's front surface has changed, so its modes, origin and clip are set on
    // the new graphics.
    if (gdiContext.Get() == mCurrentContext.Get())
        FollowActiveContext();
    return FAILED(result) ? E_FAIL : S_OK;
}
} // namespace NV

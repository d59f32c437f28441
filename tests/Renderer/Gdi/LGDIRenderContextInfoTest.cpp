// The GDI+ render context's two surfaces, what it shows of them in a window, and the font cache
// with the pixel metrics the renderer answers for a font.
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIFontCache.h"

#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/WindowTarget.h"
#include "Renderer/LFont.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using NV::LGDIRenderContextInfo;
using NV::MakeRC;
using NV::RCPtr;
using NV::RectT;
using NV::Platform::MemoryWindowTarget;
using NV::Platform::PixelRect;

// Hands out the memory window target as every window's device context, as the window host
// hands out a window's target.
struct TargetProvider : NV::IDeviceContextProvider
{
    // Registers itself as the static device-context provider when built and removes itself when
    // destroyed, so its lifetime must cover every Present that needs a window target.
    explicit TargetProvider(MemoryWindowTarget& target) : target(target)
    {
        NV::LRenderContextInfo::SetDeviceContextProvider(this);
    }
    ~TargetProvider() override { NV::LRenderContextInfo::SetDeviceContextProvider(nullptr); }
    NV::DeviceContextHandle AcquireDeviceContext(NV::WindowHandle) override
    {
        // The handle is the target's address taken as its WindowTarget base; which window is asked
        // for is ignored.
        return reinterpret_cast<NV::DeviceContextHandle>(static_cast<NV::Platform::WindowTarget*>(&target));
    }
    void ReleaseDeviceContext(NV::WindowHandle, NV::DeviceContextHandle) override {}

    MemoryWindowTarget& target;
};

// A static address whose only use is as a window handle distinct from null.
NV::WindowHandle SomeWindow()
{
    static int window;
    return reinterpret_cast<NV::WindowHandle>(&window);
}

// Paints the whole front surface: 4096 covers the largest size that GetMaxSurfaceSize reports.
void Fill(const LGDIRenderContextInfo& context, NVDWORD argb)
{
    std::unique_ptr<NV::Platform::SolidBrush> brush;
    ASSERT_EQ(S_OK, NV::Platform::SolidBrush::Create(argb, brush));
    ASSERT_EQ(S_OK, context.frontSurface->GetGraphics()->FillRectangle(*brush, {0, 0, 4096, 4096}));
}

// Starts from a fixed value, so a failed read returns that value rather than an uninitialised one.
NVDWORD FrontPixel(const LGDIRenderContextInfo& context, std::int32_t x, std::int32_t y)
{
    NVDWORD argb = 0xDEADBEEF;
    EXPECT_EQ(S_OK, context.frontSurface->GetBitmap()->GetPixel(x, y, argb));
    return argb;
}

TEST(LGDIRenderContextInfoTest, SurfacesAreAtLeastOnePixelAndTheMaximumIs4096)
{
    // A zero-width viewport still makes 1 x 7 surfaces, and they start transparent, as the zero
    // pixel in the last row shows.
    const auto context = MakeRC<LGDIRenderContextInfo>(RectT<std::int32_t>{0, 0, 0, 7}, nullptr, true);
    EXPECT_EQ((NV::SizeT<std::int32_t>{1, 7}), context->frontSurface->GetSize());
    EXPECT_EQ((NV::SizeT<std::int32_t>{1, 7}), context->backSurface->GetSize());
    EXPECT_EQ(0u, FrontPixel(*context, 0, 6));
    EXPECT_EQ((NV::SizeT<std::int32_t>{4096, 4096}), context->GetMaxSurfaceSize());
}

TEST(LGDIRenderContextInfoTest, OnlyAWholeViewportDirtyOrANewSizeStartsFromCleanSurfaces)
{
    struct Case
    {
        const char* name;
        std::vector<PixelRect> dirty;
        RectT<std::int32_t> viewport;
        bool recreated;
    };
    // Each case builds a 20 x 10 context at (5, 5), paints it green and prepares it again: a clean
    // front surface reads 0 at (3, 3), a kept one reads green. Two rectangles that cover the
    // viewport only together do not count.
    const Case cases[] = {
        {"one rectangle covering the viewport", {{5, 5, 20, 10}}, {5, 5, 20, 10}, true},
        {"two rectangles covering it together", {{5, 5, 10, 10}, {15, 5, 10, 10}}, {5, 5, 20, 10}, false},
        {"one rectangle inside", {{6, 5, 19, 10}}, {5, 5, 20, 10}, false},
        {"nothing dirty", {}, {5, 5, 20, 10}, false},
        {"a new size", {}, {5, 5, 21, 10}, true},
    };
    for (const Case& c : cases)
    {
        const auto context = MakeRC<LGDIRenderContextInfo>(RectT<std::int32_t>{5, 5, 20, 10}, nullptr, true);
        Fill(*context, 0xFF00FF00);
        // AddRect takes left, top, right and bottom, so each x, y, width, height rectangle is
        // converted.
        for (const PixelRect& r : c.dirty)
            context->dirtyRegion.AddRect(r.x, r.y, r.x + r.width, r.y + r.height);
        context->viewport = c.viewport;
        context->PrepareSurfaces();
        EXPECT_EQ(c.recreated ? 0x00000000u : 0xFF00FF00u, FrontPixel(*context, 3, 3)) << c.name;
        // Either way, the surfaces take the size of the new viewport.
        EXPECT_EQ((NV::SizeT<std::int32_t>{c.viewport.width, c.viewport.height}),
                  context->frontSurface->GetSize())
            << c.name;
    }
}

TEST(LGDIRenderContextInfoTest, AWindowContextShowsOnlyItsDirtyRectanglesAndAnOffscreenOneNothing)
{
    MemoryWindowTarget target(30, 20);
    TargetProvider provider(target);
    // The same 30 x 20 memory target serves a window context first and then an offscreen one.
    for (const bool offscreen : {false, true})
    {
        target.ClearLog();
        const auto context =
            MakeRC<LGDIRenderContextInfo>(RectT<std::int32_t>{0, 0, 30, 20}, SomeWindow(), offscreen);
        Fill(*context, 0xFFFF0000);
        context->dirtyRegion.AddRect(2, 3, 6, 8);
        context->dirtyRegion.AddRect(10, 10, 12, 11);
        context->Present();
        EXPECT_EQ(2u, context->dirtyRegion.GetRectCount()) << "the region is left to its owner";
        if (offscreen)
        {
            EXPECT_TRUE(target.GetLog().empty());
            continue;
        }
        // One copy per dirty rectangle, converted back: (2, 3) to (6, 8) is shown as 2, 3, 4, 5,
        // and (10, 10) to (12, 11) as 10, 10, 2, 1.
        ASSERT_EQ(2u, target.GetLog().size());
        for (const PixelRect& r : target.GetLog())
            EXPECT_TRUE((r.x == 2 && r.y == 3 && r.width == 4 && r.height == 5) ||
                        (r.x == 10 && r.y == 10 && r.width == 2 && r.height == 1));
        EXPECT_EQ(0xFFFF0000u, target.GetPixel(2, 3));
        // The target keeps its own opaque black wherever nothing was copied.
        EXPECT_EQ(0xFF000000u, target.GetPixel(1, 3)) << "outside the dirty rectangles";
    }
}

TEST(LGDIRenderContextInfoTest, SwappingExchangesTheSurfaces)
{
    const auto context = MakeRC<LGDIRenderContextInfo>(RectT<std::int32_t>{0, 0, 4, 4}, nullptr, true);
    const auto* front = context->frontSurface.Get();
    context->SwapSurfaces();
    // The surface object that was the front is now the back one.
    EXPECT_EQ(front, context->backSurface.Get());
    EXPECT_NE(front, context->frontSurface.Get());
}

TEST(LGDIFontCacheTest, EntriesPerUnitAndScaleWithMetricsInPixels)
{
    // Entries are found by font, unit and scale; Arial at 8.25 gives a 13-pixel line, with its top
    // 10 above the baseline and its bottom 3 below.
    NV::LGDIFontCache cache;
    const auto arial = NV::LFont::GetFont(L"Arial", 8.25f, 0);
    const NV::FontCacheEntry& pixel = cache.GetGdiplusFont(arial, NV::Platform::Unit::Pixel, 1.0f);
    EXPECT_EQ(13, pixel.lineHeight);
    EXPECT_EQ(-10, pixel.top);
    EXPECT_EQ(3, pixel.bottom);
    ASSERT_NE(nullptr, pixel.font);

    // Measuring asks for points at scale 1; drawing at 96 dpi for points at 96 / 96.
    const NV::FontCacheEntry& point = cache.GetGdiplusFont(arial, NV::Platform::Unit::Point, 1.0f);
    // 96.0f / 96.0f is exactly 1.0f, so this finds the same entry as scale 1.
    EXPECT_EQ(&point, &cache.GetGdiplusFont(arial, NV::Platform::Unit::Point, 96.0f / 96.0f));
    EXPECT_EQ(&pixel, &cache.GetGdiplusFont(arial, NV::Platform::Unit::Pixel, 1.0f));
    EXPECT_EQ(2u, cache.GetCount());

    // A family nothing installed stands for: an entry without a font and with no metrics.
    const NV::FontCacheEntry& missing = cache.GetGdiplusFont(
        NV::LFont::GetFont(L"No Such Family Anywhere", 8.25f, 0), NV::Platform::Unit::Pixel, 1.0f);
    EXPECT_EQ(nullptr, missing.font);
    EXPECT_EQ(0, missing.lineHeight);
    // A missing family still takes an entry, so the count grows to three.
    EXPECT_EQ(3u, cache.GetCount());
    // The entries are kept in order of size, none smaller than the one before it.
    for (std::uint32_t i = 1; i < cache.GetCount(); ++i)
        EXPECT_FALSE(cache.GetEntry(i).size < cache.GetEntry(i - 1).size);
}
} // namespace

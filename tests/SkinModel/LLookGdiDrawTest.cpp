// A framed look with a label drawn by the GDI+ renderer into an offscreen context and read back:
// the frame and the client in their colours where the layout puts them, nothing outside the
// look, and the label's ink only inside the text box.
#include "LookTesting.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Renderer/LFont.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace
{
using LookTesting::CentredLabel;
using LookTesting::ColourPart;
using LookTesting::Docked;
using LookTesting::Handle;
using LookTesting::List;
using LookTesting::Text;
using NV::RCPtr;

constexpr std::uint32_t kFrame = 0xFF000080;
constexpr std::uint32_t kClient = 0xFF2B2A2A;
constexpr std::uint32_t kLabel = 0xFFFFFFFF;

// Docking masks: left 1, top 2, right 4, bottom 8.
constexpr std::int32_t kTopBar = 1 | 2 | 4;
constexpr std::int32_t kBottomBar = 1 | 4 | 8;
constexpr std::int32_t kLeftBar = 1 | 2 | 8;
constexpr std::int32_t kRightBar = 2 | 4 | 8;

// The GDI+ renderer measures the label's text as the application's renderer.
class CGdiApplicationRenderer
{
public:
    CGdiApplicationRenderer() : mPrevious(NV::SetApplicationRendererGetter(&Get)) {}
    CGdiApplicationRenderer(const CGdiApplicationRenderer&) = delete;
    CGdiApplicationRenderer& operator=(const CGdiApplicationRenderer&) = delete;
    ~CGdiApplicationRenderer()
    {
        NV::SetApplicationRendererGetter(mPrevious);
        Current() = nullptr;
    }
    static RCPtr<NV::LGDIRenderer>& Current()
    {
        static RCPtr<NV::LGDIRenderer> renderer;
        return renderer;
    }

private:
    static NV::ConstRCPtr<NV::LRenderer> Get() { return Current(); }

    NV::ApplicationRendererGetter mPrevious;
};

class LLookGdiDrawTest : public SkinTesting::SkinFixture
{
};

TEST_F(LLookGdiDrawTest, FrameClientAndLabelLandWhereTheLayoutPutsThem)
{
    CGdiApplicationRenderer scope;
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    CGdiApplicationRenderer::Current() = renderer;

    // A 2-pixel frame of four bars around a client inset by 2.
    RCPtr<NV::LLook> look;
    {
        const auto bar = ColourPart(kFrame, 1, 1);
        const auto frame =
            List(L"Probe Frame",
                 {Docked(bar, kTopBar, 0, 0, 0, 0, {}, 2), Docked(bar, kBottomBar, 0, 0, 0, 0, {}, 2),
                  Docked(bar, kLeftBar, 0, 0, 0, 0, 2, {}), Docked(bar, kRightBar, 0, 0, 0, 0, 2, {})});
        ASSERT_EQ(S_OK, NV::LLook::Create(look,
                                          Handle(Docked(ColourPart(kClient, 1, 1), 15, 2, 2, -2, -2), frame,
                                                 Text(CentredLabel(), ColourPart(kLabel, 1, 1))),
                                          false));
    }
    look->SetSize({100, 40});
    look->SetText(L"OK");
    // A font of this test alone: fonts keep the metrics the first renderer gave them.
    look->SetFont(NV::LFont::GetFont(L"Arial", 11.25f, NV::LFont::kBold));
    ASSERT_EQ((NV::RectT<std::int32_t>{2, 2, 96, 36}), look->GetClientRect());

    const NV::PointT<std::int32_t> at{10, 20};
    RCPtr<NV::LRenderContextInfo> context;
    ASSERT_EQ(S_OK, renderer->InitRenderContextInfo({0, 0, 130, 70}, nullptr, true, context));
    NV::RectRegion dirty;
    dirty.AddRect(0, 0, 130, 70);
    ASSERT_EQ(S_OK, renderer->RenderStart(context));
    renderer->PushClip({double(at.x), double(at.y), 100, 40}, {double(at.x), double(at.y), 100, 40}, nullptr,
                       true);
    EXPECT_EQ(S_OK, look->DrawNonClient(renderer, dirty));
    EXPECT_EQ(S_OK, look->DrawClient(renderer, dirty));
    EXPECT_EQ(S_OK, look->DrawLabelText(renderer, dirty, {0, 0}));
    EXPECT_EQ(1u, context->savedStates.size()) << "the look popped every clip it pushed";
    renderer->PopState();
    ASSERT_EQ(S_OK, renderer->RenderFinish(context));

    const auto& surface = *static_cast<const NV::LGDIRenderContextInfo&>(*context).frontSurface->GetBitmap();
    const auto pixel = [&](std::int32_t x, std::int32_t y)
    {
        NVDWORD argb = 0;
        EXPECT_EQ(S_OK, surface.GetPixel(at.x + x, at.y + y, argb));
        return argb;
    };
    struct Probe
    {
        std::int32_t x;
        std::int32_t y;
        std::uint32_t colour;
    };
    // In look coordinates.
    const Probe probes[] = {
        {0, 0, kFrame},   {1, 1, kFrame},  {99, 39, kFrame},  {50, 0, kFrame},  {0, 20, kFrame},
        {98, 38, kFrame}, {2, 2, kClient}, {97, 37, kClient}, {5, 20, kClient}, {50, 3, kClient},
        {-1, -1, 0u},     {100, 20, 0u},   {50, 40, 0u},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.colour, pixel(p.x, p.y)) << "at " << p.x << ", " << p.y;

    // Every pixel that is not the colour the layout gives it is the label's ink, and lies in the
    // text box.
    const NV::RectT<float> box = look->GetTextRectForSize(100, 40);
    ASSERT_GT(box.width, 0.0f);
    std::int32_t ink = 0;
    std::int32_t inkLeft = 1000;
    std::int32_t inkTop = 1000;
    std::int32_t inkRight = -1000;
    std::int32_t inkBottom = -1000;
    for (std::int32_t y = -at.y; y < 70 - at.y; ++y)
    {
        for (std::int32_t x = -at.x; x < 130 - at.x; ++x)
        {
            const bool inLook = x >= 0 && x < 100 && y >= 0 && y < 40;
            const bool inClient = x >= 2 && x < 98 && y >= 2 && y < 38;
            const std::uint32_t base = inClient ? kClient : inLook ? kFrame : 0u;
            const std::uint32_t seen = pixel(x, y);
            if (seen == base)
                continue;
            ++ink;
            inkLeft = std::min(inkLeft, x);
            inkTop = std::min(inkTop, y);
            inkRight = std::max(inkRight, x + 1);
            inkBottom = std::max(inkBottom, y + 1);
            EXPECT_TRUE(x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
                << "ink outside the text box at " << x << ", " << y;
            EXPECT_GT(seen & 0xFF, kClient & 0xFF)
                << "the label is lighter than the client at " << x << ", " << y;
        }
    }
    EXPECT_GT(ink, 20) << "the label was drawn";
    // Centred both ways: the ink of "OK" (capitals, no descenders) sits within a few pixels of
    // the box's centre, so a text moved inside the box's clip would show too.
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, box.x + box.width / 2.0, 2.0);
    EXPECT_NEAR((inkTop + inkBottom) / 2.0, box.y + box.height / 2.0, 3.0);
}
} // namespace

// Drawing of visual parts through the renderer's interface: a bitmap part hands its bitmap and
// resize mode to the renderer with the target rounded to whole pixels; a colour part fills the
// target, or its own size centred, with the colorizer's colour under the alpha modifier; a fully
// transparent colour draws nothing; a colour part without a colorizer raises. (These tests live
// with the renderer's because they need a concrete renderer, which the skin model does not link.)
#include "SkinModel/LVisualPart.h"
#include "SkinTesting.h"
#include "Utilities/Graphics/LBitmap.h"
#include "tests/Renderer/ProbeRenderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using NV::LColorizer;
using NV::LVisualPart;
using NV::RCPtr;

// Records the fills and bitmaps it is asked to draw.
class LPartRecorder : public RendererTesting::LProbeRenderer
{
public:
    struct Fill
    {
        NV::RectT<std::int32_t> rect;
        std::uint32_t colour;
        bool blend;
    };
    struct Blit
    {
        const NV::LBitmap* bitmap;
        NV::RectT<std::int32_t> rect;
        std::int32_t resize;
    };

    NVRESULT FillRect(const NV::RectT<std::int32_t>& rect, const NV::LColor& colour, bool blend) override
    {
        fills.push_back({rect, colour.ToDWORD(), blend});
        return S_OK;
    }
    NVRESULT DrawBitmap(const NV::ConstRCPtr<NV::LBitmap>& bitmap, const NV::RectT<std::int32_t>& rect,
                        std::int32_t resize) override
    {
        blits.push_back({bitmap.Get(), rect, resize});
        return S_OK;
    }

    std::vector<Fill> fills;
    std::vector<Blit> blits;
};

using SkinTesting::Colour;

RCPtr<LVisualPart> DrawnColourPart(const RCPtr<LColorizer>& colorizer, std::int32_t resize,
                                   float alpha = 1.0f)
{
    return NV::MakeRC<LVisualPart>(L"c", nullptr, resize, colorizer, NV::SizeT<std::int32_t>{10, 10}, alpha,
                                   nullptr);
}

TEST(LVisualPartDrawTest, ColourPartFillsByResizeMode)
{
    const auto grey = LColorizer::FindOrCreateUnnamed(LColorizer::kSolid, Colour(0xFF2B2A2A), {}, 0, 0, 0, 0);
    // resize, fill
    const std::pair<std::int32_t, NV::RectT<std::int32_t>> cases[] = {
        {0, {0, 0, 25, 25}}, {1, {0, 0, 25, 25}}, {2, {7, 7, 10, 10}}, {3, {0, 0, 25, 25}}};
    for (const auto& [resize, rect] : cases)
    {
        auto renderer = NV::MakeRC<LPartRecorder>();
        EXPECT_EQ(DrawnColourPart(grey, resize)->Draw(renderer, {24.5f, 25.4f}), S_OK);
        ASSERT_EQ(renderer->fills.size(), 1u) << resize;
        EXPECT_EQ(renderer->fills[0].rect, rect) << resize;
        EXPECT_EQ(renderer->fills[0].colour, 0xFF2B2A2Au);
        EXPECT_TRUE(renderer->fills[0].blend);
    }
    auto renderer = NV::MakeRC<LPartRecorder>();
    DrawnColourPart(grey, 0, 0.5f)->Draw(renderer, {4, 4});
    DrawnColourPart(grey, 0, 0.0f)->Draw(renderer, {4, 4});
    ASSERT_EQ(renderer->fills.size(), 1u) << "a colour with no alpha left draws nothing";
    EXPECT_EQ(renderer->fills[0].colour, 0x802B2A2Au);
}

TEST(LVisualPartDrawTest, BitmapPartHandsItsBitmapAndModeToTheRenderer)
{
    const auto bitmap = NV::LBitmap::CreateFilledBitmap({3, 3}, Colour(0xFF00FF00));
    const auto part =
        NV::MakeRC<LVisualPart>(L"b", bitmap, 1, nullptr, NV::SizeT<std::int32_t>{}, 1.0f, nullptr);
    auto renderer = NV::MakeRC<LPartRecorder>();
    part->Draw(renderer, {9.5f, -2.5f});
    ASSERT_EQ(renderer->blits.size(), 1u);
    EXPECT_EQ(renderer->blits[0].bitmap, bitmap.Get());
    EXPECT_EQ(renderer->blits[0].rect, (NV::RectT<std::int32_t>{0, 0, 10, -3})) << "half away from zero";
    EXPECT_EQ(renderer->blits[0].resize, 1);
    EXPECT_TRUE(renderer->fills.empty());
}

TEST(LVisualPartDrawTest, ColourPartWithoutColourRaises)
{
    auto renderer = NV::MakeRC<LPartRecorder>();
    try
    {
        DrawnColourPart(nullptr, 0)->Draw(renderer, {4, 4});
        ADD_FAILURE() << "nothing raised";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Runtime Error : NV::LVisualPart::Draw : NVFramework/ControlBase/VisualPart : Line 307");
    }
    EXPECT_TRUE(renderer->fills.empty());
}
} // namespace

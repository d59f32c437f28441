// Two buttons of a skin drawn through the GDI+ renderer into an offscreen surface: each shows the
// colour of the look its state selects (look i is filled with 0xFF0000 + i * 0x10), read at
// probe points away from the words; the drawing is kept as a PNG file for a person to look at.
#include "Controls/LButton.h"

#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LSkinHarness;
using NV::LButton;
using NV::RCPtr;
namespace Json = ControlTesting::Json;

// Opaque ARGB colour of a look, in the form the probe reads back: look 0 gives 0xFFFF0000 and look
// 9 gives 0xFFFF0090.
std::uint32_t LookColour(std::uint32_t look)
{
    return 0xFFFF0000u + look * 0x10u;
}

// Builds the whole skin text. There are 14 solid colours, each drawn in a 4 by 4 part stretched
// over the full client area of its look. The looks L0 to L13 form the button's look list in skin
// "Plain". Skin "S" holds two 80 by 20 buttons at y 10: "left" at x 10 and "right" at x 110.
std::string Skin()
{
    std::string colorizers, parts, looks, list;
    for (std::uint32_t i = 0; i < 14; ++i)
    {
        char colour[16];
        // The mask drops the alpha byte, and the format puts "FF" after the RGB digits. Look 9
        // becomes "#FF0090FF".
        std::snprintf(colour, sizeof colour, "#%06XFF", LookColour(i) & 0xFFFFFFu);
        const std::string n = std::to_string(i);
        const std::string sep = i == 0 ? "" : ",";
        colorizers += sep + R"({"name": "C)" + n + R"(", "type": "solid", "color": ")" + colour + R"("})";
        parts += sep + R"({"name": "P)" + n +
                 R"(", "width": 4, "height": 4, "resize": "stretch", "colorizer": "C)" + n + R"("})";
        looks += sep + R"({"name": "L)" + n + R"(", "clientPart": {"name": "P)" + n +
                 R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}})";
        list += sep + "\"L" + n + "\"";
    }
    // The last layout argument is -1, matching the Tab-stop place in the other test's records.
    const auto button = [](const char* name, double x)
    {
        return std::string(R"({"name": ")") + name +
               R"(", "class": "Framework.Button", "skin": "Plain", "layout": )" +
               Json::Layout(x, 10, 80, 20, 0, -1) + "}";
    };
    return R"({"colorizers": [)" + colorizers + R"(], "parts": [)" + parts + R"(], "looks": [)" + looks +
           R"(], "controls": [{"class": "Framework.Button", "skin": "Plain", "lookList": [)" + list +
           R"(]}], "skins": [{"name": "S", "subControls": [)" + button("left", 10) + "," +
           button("right", 110) + "]}]}";
}

// The left button covers x 10 to 90 and the right one x 110 to 190, over y 10 to 30. So (12, 12)
// probes the left button and (188, 28) the right one, each clear of the centred label.
TEST(LButtonDrawingTest, EachButtonShowsTheColourOfItsLook)
{
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    LSkinHarness harness(Skin(), 200, 40, L"", renderer);
    harness.Register<LButton>();
    const RCPtr<LButton> left = harness.Create<LButton>(L"left");
    const RCPtr<LButton> right = harness.Create<LButton>(L"right");
    ASSERT_TRUE(left && right);
    RCPtr<NV::LRenderContextInfo> context;
    // The offscreen context has the same 200 by 40 size as the harness window, so every probe
    // point falls inside its bitmap.
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 200, 40}, nullptr, true, context), S_OK);
    const auto pixel = [&](std::int32_t x, std::int32_t y)
    {
        NVDWORD argb = 0;
        // The cast holds only because the renderer is the GDI+ one, whose context carries the
        // front surface.
        const auto& gdi = static_cast<const NV::LGDIRenderContextInfo&>(*context);
        EXPECT_EQ(gdi.frontSurface->GetBitmap()->GetPixel(x, y, argb), S_OK);
        return static_cast<std::uint32_t>(argb);
    };
    const auto paint = [&]
    {
        // Invalidating the whole window makes PaintInto redraw both buttons and the gap, not only
        // what changed.
        harness.window->InvalidateControlRect({0, 0, 200, 40});
        harness.window->PaintInto(context);
    };

    paint();
    EXPECT_EQ(pixel(12, 12), LookColour(0));
    EXPECT_EQ(pixel(188, 28), LookColour(0));

    // Checking "on" adds 7 to the look, so the left button expects look 7. The pointer at (150,
    // 20) rests on the right button, which expects hover look 1.
    left->SetChecked(true);
    harness.window->MoveTo({150, 20});
    paint();
    EXPECT_EQ(pixel(12, 12), LookColour(7)) << "on";
    EXPECT_EQ(pixel(188, 28), LookColour(1)) << "hover";

    // Pressing at (50, 20) hits the left button, giving pressed look 2 plus 7, which is 9. The
    // disabled right button shows look 6. The gap at x 100 must keep alpha 0.
    harness.window->Press(1, {50, 20});
    right->SetEnabled(false);
    paint();
    EXPECT_EQ(pixel(12, 12), LookColour(9)) << "on, pressed";
    EXPECT_EQ(pixel(188, 28), LookColour(6)) << "disabled";
    EXPECT_EQ(pixel(100, 20) >> 24, 0u) << "nothing between the buttons";
    // The release comes after the probes, so the pressed state is what gets painted and checked.
    harness.window->Release(1, {50, 20});

    std::vector<std::uint8_t> png;
    ASSERT_EQ(
        static_cast<const NV::LGDIRenderContextInfo&>(*context).frontSurface->GetBitmap()->EncodePng(png),
        S_OK);
    // The directory is created first so that writing Buttons.png does not fail when it is missing.
    std::filesystem::create_directories(CONTROL_SCREENSHOT_DIR);
    std::ofstream(std::filesystem::path(CONTROL_SCREENSHOT_DIR) / "Buttons.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}
} // namespace

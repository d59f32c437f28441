// A menu bar drawn through the GDI+ renderer into an offscreen surface: the title whose menu is
// open shows its open look, the others their normal look, and the open menu hangs below its
// title (read at probe points); the drawing is kept as a PNG file for a person to look at.
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "tests/Controls/MenuBarTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace MenuBarDrawingTesting
{
using MenuBarTesting::kLeftButton;
using MenuBarTesting::MenuBar;
using MenuBarTesting::MenuOf;
using MenuBarTesting::RCPtr;
using MenuBarTesting::TitleColour;

TEST(LMenuBarDrawingTest, TheOpenTitleShowsItsOpenLookAboveItsMenu)
{
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    MenuBar b("Fixed", "", RCPtr<NV::LRenderer>(renderer));
    ASSERT_TRUE(b.bar);
    ASSERT_EQ(b.bar->SetItem(0, MenuOf(L"File", 3)), S_OK);
    ASSERT_EQ(b.bar->SetItem(1, MenuOf(L"Edit", 2)), S_OK);
    RCPtr<NV::LRenderContextInfo> context;
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 300, 200}, nullptr, true, context), S_OK);
    const auto& gdi = static_cast<const NV::LGDIRenderContextInfo&>(*context);
    const auto pixel = [&](std::int32_t x, std::int32_t y)
    {
        NVDWORD argb = 0;
        EXPECT_EQ(gdi.frontSurface->GetBitmap()->GetPixel(x, y, argb), S_OK);
        return static_cast<std::uint32_t>(argb);
    };

    // Opened on File, then moved along to Edit.
    b.Window().Click(kLeftButton, b.OnTitle(0));
    b.Window().MoveTo(b.OnTitle(1));
    ASSERT_TRUE(b.Title(1)->IsDropDownOpen());
    b.harness.Idle();
    b.Window().InvalidateControlRect({0, 0, 300, 200});
    b.Window().PaintInto(context);

    EXPECT_EQ(pixel(3, 3), TitleColour(0)) << "File, closed";
    EXPECT_EQ(pixel(53, 3), TitleColour(2)) << "Edit, open";
    EXPECT_NE(pixel(53, 25) >> 24, 0u) << "Edit's menu below it";
    EXPECT_EQ(pixel(3, 25) >> 24, 0u) << "none below File";

    std::vector<std::uint8_t> png;
    ASSERT_EQ(gdi.frontSurface->GetBitmap()->EncodePng(png), S_OK);
    std::filesystem::create_directories(CONTROL_SCREENSHOT_DIR);
    std::ofstream(std::filesystem::path(CONTROL_SCREENSHOT_DIR) / "MenuBar.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}
} // namespace MenuBarDrawingTesting

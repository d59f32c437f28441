// A skin shaped like the updater's main window, built through the factory from a skin text and
// drawn offscreen by the GDI+ renderer: a panel holding a label, a button, a progress bar with its
// overlay panel and labels, and the hidden menu bar; the application's tool tip beside it. The drawings
// go to the build tree's ControlScreenshots folder for a person to look at.
#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LPanel.h"
#include "Controls/LProgressBar.h"
#include "Controls/LToolTip.h"
#include "Platform/Graphics/Bitmap.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Renderer/Gdi/LGDIRendererOffscreenSurface.h"
#include "tests/support/LSkinHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using ControlTesting::LSkinHarness;
using NV::RCPtr;
namespace Json = ControlTesting::Json;

// Expected pixels in ARGB order, as GetPixel returns them; the skin writes the same colours as
// #RRGGBBAA, so "#808080FF" becomes 0xFF808080.
constexpr std::uint32_t kWindowGrey = 0xFF808080;
constexpr std::uint32_t kBarWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOverlayBlue = 0xFF0000C0;
constexpr std::uint32_t kTipYellow = 0xFFFFFF80;
constexpr std::uint32_t kButtonGreen = 0xFF00A000;

// A solid look of each colour; the layouts of the main window's children.
std::string Document()
{
    // Replaces only the first match of from; from must occur in layout, since a failed find gives
    // npos and std::string::replace then throws std::out_of_range.
    const auto with = [](std::string layout, const std::string& from, const std::string& to)
    {
        layout.replace(layout.find(from), from.size(), to);
        return layout;
    };
    // The menu bar's layout with its visible flag turned off, so the bar is not drawn over the
    // panel's top strip and the test can expect IsVisible to be false; it relies on Json::Layout
    // writing "visible":true with no space.
    const std::string hidden = with(Json::Layout(0, 0, 300, 16), R"("visible":true)", R"("visible":false)");
    // The button's fourteen looks by state, all one colour.
    std::string buttonLooks;
    // Builds one comma-separated list without a leading comma: i == 0 adds no separator, giving
    // "ButtonLook", "ButtonLook", … fourteen times.
    for (int i = 0; i < 14; ++i)
        buttonLooks += std::string(i == 0 ? "" : ", ") + R"("ButtonLook")";
    // The tip is its owner's child, drawn wherever it is.
    const std::string tip = with(Json::Layout(0, 0, 80, 16, 9999), R"("clip":true)", R"("clip":false)");
    // A look record whose client part is the named part with all four offsets 0, so the part's
    // solid fill covers the whole control.
    const auto look = [](const char* name, const char* part)
    {
        return std::string(R"({"name": ")") + name + R"(", "clientPart": {"name": ")" + part +
               R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}})";
    };
    // Colorizers name the colours, parts stretch a colorizer, and looks point at parts. Control
    // records give each class skin its looks and children, and "Skin1" holds the window's two
    // top-level descriptors, "mainControl" and "toolTip".
    return R"({
        "colorizers": [{"name": "Grey", "type": "solid", "color": "#808080FF"},
                       {"name": "White", "type": "solid", "color": "#FFFFFFFF"},
                       {"name": "Blue", "type": "solid", "color": "#0000C0FF"},
                       {"name": "Yellow", "type": "solid", "color": "#FFFF80FF"},
                       {"name": "Green", "type": "solid", "color": "#00A000FF"}],
        "parts": [{"name": "GreyFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Grey"},
                  {"name": "WhiteFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "White"},
                  {"name": "BlueFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Blue"},
                  {"name": "YellowFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Yellow"},
                  {"name": "GreenFill", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Green"}],
        "looks": [)" +
           look("WindowLook", "GreyFill") + ", " + look("BarLook", "WhiteFill") + ", " +
           look("OverlayLook", "BlueFill") + ", " + look("TipLook", "YellowFill") + ", " +
           look("ButtonLook", "GreenFill") + R"(],
        "controls": [
            {"class": "Framework.Panel", "skin": "Main", "lookList": ["WindowLook"], "subControls": [
                {"name": "mainMenu", "class": "Framework.MainMenu", "skin": "Menu", "layout": )" +
           hidden + R"(},
                {"name": "labelUpdateProcessInformation", "class": "Framework.Label", "skin": "Text",
                 "layout": )" +
           Json::Layout(20, 40, 200, 20) + R"(, "stringTable": )" +
           Json::Strings({{"LABEL", "Ready"}, {"TOOLTIP", "What the updater is doing"}}) + R"(},
                {"name": "buttonUpdateFirmware", "class": "Framework.Button", "skin": "Push", "layout": )" +
           Json::Layout(20, 150, 80, 24) + R"(, "stringTable": )" + Json::Strings({{"LABEL", "Update"}}) +
           R"(},
                {"name": "progressBar", "class": "Framework.ProgressBar", "skin": "Bar", "layout": )" +
           Json::Layout(20, 100, 200, 20) + R"(}]},
            {"class": "Framework.Button", "skin": "Push", "lookList": [)" +
           buttonLooks + R"(]},
            {"class": "Framework.ProgressBar", "skin": "Bar", "lookList": ["BarLook"], "subControls": [
                {"name": "activeOverlay", "class": "Framework.Panel", "skin": "Overlay", "layout": )" +
           Json::Layout(1, 1, 10, 18) + R"(},
                {"name": "percentCompleteLabel", "class": "Framework.Label", "skin": "Text", "layout": )" +
           Json::Layout(80, 2, 30, 16) + R"(},
                {"name": "timeRemainingLabel", "class": "Framework.Label", "skin": "Text", "layout": )" +
           Json::Layout(120, 2, 70, 16) + R"(}]},
            {"class": "Framework.Panel", "skin": "Overlay", "lookList": ["OverlayLook"]},
            {"class": "Framework.Label", "skin": "Text", "lookList": ["WindowLook"]},
            {"class": "Framework.MainMenu", "skin": "Menu", "lookList": []},
            {"class": "Framework.ToolTip", "skin": "Tip", "lookList": ["TipLook"]}],
        "skins": [{"name": "Skin1", "subControls": [
            {"name": "mainControl", "class": "Framework.Panel", "skin": "Main", "layout": )" +
           Json::Layout(0, 0, 300, 200) + R"(},
            {"name": "toolTip", "class": "Framework.ToolTip", "skin": "Tip", "layout": )" +
           tip + "}]}]}";
}

// Registers every control class the skin names and prepares a 300 x 200 GDI+ offscreen context
// that matches the window, so each test can build controls, paint and read back pixels.
class MainWindowSkinTest : public ::testing::Test
{
protected:
    MainWindowSkinTest()
    {
        harness.Register<NV::LPanel>();
        harness.Register<NV::LLabel>();
        harness.Register<NV::LButton>();
        harness.Register<NV::LProgressBar>();
        harness.Register<NV::LMainMenu>();
        harness.Register<NV::LToolTip>();
        // Fills context through its out parameter. Until this runs, context is empty, and Paint
        // and Pixel need it.
        renderer->InitRenderContextInfo({0, 0, 300, 200}, nullptr, true, context);
    }

    // Draws the whole window and keeps the picture under the name.
    void Paint(const std::string& name)
    {
        // Marks the whole window dirty, so each picture is drawn in full even where nothing
        // changed since the previous paint.
        harness.window->InvalidateControlRect({0, 0, 300, 200});
        harness.window->PaintInto(context);
        std::vector<std::uint8_t> png;
        // An ASSERT in a void helper returns only from Paint; the calling test goes on and then
        // checks pixels of whatever was drawn.
        ASSERT_EQ(Surface()->EncodePng(png), S_OK);
        const std::filesystem::path folder(CONTROL_SCREENSHOT_DIR);
        std::filesystem::create_directories(folder);
        // Writes the PNG bytes in binary mode; a picture with the same name replaces the earlier
        // one.
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    NV::Platform::Bitmap* Surface() const
    {
        // The static_cast holds because the GDI renderer filled context in the constructor.
        return static_cast<const NV::LGDIRenderContextInfo&>(*context).frontSurface->GetBitmap();
    }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const
    {
        // Stays 0 if GetPixel fails; the failure is recorded without stopping the test.
        NVDWORD argb = 0;
        EXPECT_EQ(Surface()->GetPixel(x, y, argb), S_OK);
        return argb;
    }

    // Members are initialised in declaration order, and harness takes renderer, so renderer must
    // stay declared above it.
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    LSkinHarness harness{Document(), 300, 200, L"", renderer};
    RCPtr<NV::LRenderContextInfo> context;
};

// Builds the main control as the window's root, then steps the bar through four values and checks
// the overlay's edges in each painted picture; finally it rests the pointer on the label and
// checks that its tip is drawn.
TEST_F(MainWindowSkinTest, TheProgressBarsOverlayShowsItsWidth)
{
    // The main control is the window's root control, as in the program.
    const RCPtr<NV::LPanel> main = NV::DynamicCast<NV::LPanel>(
        harness.factory->CreateControlFromDescriptor(harness.Descriptor(L"mainControl"), harness.window));
    ASSERT_TRUE(main);
    harness.window->SetRootControl(NV::ControlRCPtr(main));
    // Places the children by their layouts before any lookup, paint or pixel check.
    main->CalculatePlacement();
    const RCPtr<NV::LProgressBar> bar =
        NV::DynamicCast<NV::LProgressBar>(main->FindChildByName(L"progressBar"));
    ASSERT_TRUE(bar);
    const RCPtr<NV::LMainMenu> menu = NV::DynamicCast<NV::LMainMenu>(main->FindChildByName(L"mainMenu"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->IsVisible(false));
    EXPECT_TRUE(menu->IsNotFocusable());
    EXPECT_FALSE(menu->SetMenuItemUpdater(main->CreateMenuItemUpdater()));

    // The bar sits at (20, 100) and is 200 wide; its overlay starts 1 pixel inside it.
    const struct
    {
        double value;
        // The bar spans x 20 to 220, and the overlay starts at 21. At 0.25, 21 + 0.25 × 200 = 71;
        // at 0.6, 21 + 120 = 141. At 1.0 the end is 220, the bar's own right edge.
        std::int32_t overlayEnd; // the first window column after the overlay; 0: no overlay
        const wchar_t* percent;
        const char* picture;
    } cases[] = {
        {0.0, 0, L"0", "MainWindow-0"},
        {0.25, 71, L"25", "MainWindow-25"},
        {0.6, 141, L"60", "MainWindow-60"},
        {1.0, 220, L"100", "MainWindow-100"},
    };
    for (const auto& c : cases)
    {
        bar->SetValue(c.value);
        Paint(c.picture);
        // (5, 5) lies under the hidden menu's 300 x 16 layout, so it shows the panel's grey only
        // because the menu is not drawn.
        EXPECT_EQ(Pixel(5, 5), kWindowGrey) << c.picture;
        // Row 110 is the middle of the bar's rows 100 to 120, and column 21 is the overlay's first
        // column.
        EXPECT_EQ(Pixel(21, 110), c.overlayEnd > 0 ? kOverlayBlue : kBarWhite) << c.picture;
        if (c.overlayEnd > 0)
        {
            EXPECT_EQ(Pixel(c.overlayEnd - 1, 110), kOverlayBlue) << c.picture;
        }
        if (c.overlayEnd < 220)
        {
            // Checks the column just past the overlay. With no overlay there is no end column, so
            // column 22 inside the bar is checked for white instead.
            EXPECT_EQ(Pixel(c.overlayEnd > 0 ? c.overlayEnd : 22, 110), kBarWhite) << c.picture;
        }
        // Row 130 lies in the gap between the bar's bottom at 120 and the button's top at 150.
        EXPECT_EQ(Pixel(150, 130), kWindowGrey) << c.picture;
        // Inside the button, which spans x 20 to 100 and y 150 to 174.
        EXPECT_EQ(Pixel(60, 160), kButtonGreen) << c.picture;
        EXPECT_EQ(std::wstring(bar->FindChildByName(L"percentCompleteLabel")->GetText().GetBuffer()),
                  c.percent);
    }

    // The pointer rests on the label: its tip shows below the pointer after the wait.
    harness.window->MoveTo({50, 50});
    // Moves the harness's time on by 600 and runs idle work, so the pointer's wait can end before
    // the picture is drawn.
    harness.Advance(600);
    harness.Idle();
    Paint("MainWindow-tip");
    const NV::ControlRCPtr label = main->FindChildByName(L"labelUpdateProcessInformation");
    // The tip is looked up under the label, because the label owns it.
    ASSERT_TRUE(label->FindChildByName(L"toolTip")) << "the label owns its tip";
    // The pointer is at (50, 50): yellow at y 75 shows the tip below it, and grey at y 65 shows
    // the tip does not reach up to that row.
    EXPECT_EQ(Pixel(55, 75), kTipYellow);
    EXPECT_EQ(Pixel(55, 65), kWindowGrey);
}
} // namespace

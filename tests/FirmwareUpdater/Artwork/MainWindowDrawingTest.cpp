// The shipped main window drawn through the GDI+ renderer at 96 and 192 DPI, with every button and
// the bar at 40 % shown, saved as PNG files for a person to look at; probes in the four button
// rectangles keep the faces set off from the page and their words on them, and probes across the
// bar its fill where the progress ends. At 192 DPI the artwork shows as drawn at 200 %.
#include "ShippedDescriptorTesting.h"
#include "Utilities/Graphics/LBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ShippedTesting;
using NV::ControlRCPtr;

struct Rgb
{
    int r, g, b;
};

Rgb Split(std::uint32_t argb)
{
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

int Luma(const Rgb& c)
{
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

class MainWindowDrawingTest : public ShippedDescriptorFixture,
                              public ::testing::WithParamInterface<std::uint32_t>
{
protected:
    // The window as a user would see it in the middle of an update: the version lines filled in,
    // the process text, the bar at 40 % with its time, EXIT and the wide button named shown.
    void ShowEverything(const ControlRCPtr& main, const wchar_t* wideButton)
    {
        SetChildText(main, L"labelFileFirmwareVersion", L"Update to firmware version: 2.4.1");
        SetChildText(main, L"labelDeviceFirmwareVersion", L"Device's current firmware version: 2.3.0");
        SetChildText(main, L"updaterVersionLabel", L"Updater: 1.0.0");
        const ControlRCPtr process = main->FindChildByName(L"labelUpdateProcessInformation");
        process->SetText(process->LookUpString(L"LABEL_UPDATE_IN_PROGRESS"));
        process->SetVisible(true);
        for (const wchar_t* name :
             {L"labelDeviceInformation", L"labelFirmwareFileInformation", L"labelDeviceCannotUpdateError"})
            main->FindChildByName(name)->SetVisible(false);
        for (const wchar_t* name : {L"buttonUpdateFirmware", L"buttonScanForDevice", L"buttonReinitialize"})
            main->FindChildByName(name)->SetVisible(std::wstring(name) == wideButton);
        main->FindChildByName(L"buttonExit")->SetVisible(true);
        const ControlRCPtr bar = main->FindChildByName(L"progressBar");
        bar->SetVisible(true);
        ShowProgress(bar, 0.4, 95);
        main->CalculatePlacement();
    }

    static void SetChildText(const ControlRCPtr& main, const wchar_t* name, const wchar_t* text)
    {
        const ControlRCPtr child = main->FindChildByName(name);
        child->SetText(text);
        child->SetVisible(true);
    }

    void Save(const std::string& file)
    {
        std::vector<std::uint8_t> png;
        ASSERT_EQ(SurfaceBitmap().EncodePng(png), S_OK);
        std::filesystem::create_directories(UPDATER_SCREENSHOT_DIR);
        std::ofstream(std::filesystem::path(UPDATER_SCREENSHOT_DIR) / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
};

TEST_P(MainWindowDrawingTest, EveryButtonStandsOffThePageWithItsWordsOnIt)
{
    const std::uint32_t dpi = GetParam();
    const std::int32_t scale = static_cast<std::int32_t>(dpi / 96);
    const ControlRCPtr main = BuildMainControl(dpi);
    ASSERT_TRUE(main);

    struct Shot
    {
        const wchar_t* wideButton;
        const char* file;
    };
    const std::string suffix = "-" + std::to_string(dpi) + "dpi.png";

    // The header, where only the background shows, is its sheet's picture pixel for pixel: at
    // 192 DPI the one drawn at 200 %, not the 100 % one enlarged.
    ShowEverything(main, L"buttonUpdateFirmware");
    Paint();
    const NV::RCPtr<NV::LBitmap> background = NV::LBitmap::Load(L"::UpdaterBackground.png");
    ASSERT_TRUE(background);
    const NV::Platform::Bitmap* sheet =
        scale == 1 ? background->GetRootImage() : background->GetRootDenseImage();
    ASSERT_TRUE(sheet);
    std::int32_t differing = 0;
    for (std::int32_t y = 10 * scale; y < 110 * scale; ++y)
    {
        for (std::int32_t x = 40 * scale; x < 760 * scale; ++x)
        {
            NVDWORD drawn = 0;
            ASSERT_EQ(sheet->GetPixel(x, y, drawn), S_OK);
            differing += (Pixel(x, y) & 0xFFFFFF) != (drawn & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);

    for (const Shot& shot :
         {Shot{L"buttonUpdateFirmware", "MainWindow"}, Shot{L"buttonScanForDevice", "ScanForDevice"},
          Shot{L"buttonReinitialize", "TryAgain"}})
    {
        SCOPED_TRACE(SkinTesting::Utf8(shot.wideButton));
        ShowEverything(main, shot.wideButton);
        Paint();
        Save(shot.file + suffix);

        // The bar's fill covers 40 % of it, lighter teal over the grey track, with the percentage.
        const NV::RectT<double> bar = main->FindChildByName(L"progressBar")->GetRect();
        const auto barY = static_cast<std::int32_t>(bar.y + bar.height / 2);
        const Rgb fill = Split(Pixel(static_cast<std::int32_t>(bar.x + bar.width * 0.38), barY));
        const Rgb track = Split(Pixel(static_cast<std::int32_t>(bar.x + bar.width * 0.42), barY));
        EXPECT_GT(fill.b - fill.r, 60) << "the fill is teal";
        EXPECT_LT(track.b - track.r, 30) << "the track beyond it is grey";
        const ControlRCPtr percent =
            main->FindChildByName(L"progressBar")->FindChildByName(L"percentCompleteLabel");
        ASSERT_TRUE(percent);
        EXPECT_EQ(SkinTesting::Utf8(percent->GetText()), "40");

        // The page just above the buttons, then each shown button: its face differs clearly from
        // the page, and inside its text box light pixels of the words stand on the dark face.
        const Rgb page = Split(Pixel(60 * scale, 505 * scale));
        for (const wchar_t* name : {shot.wideButton, L"buttonExit"})
        {
            const ControlRCPtr button = main->FindChildByName(name);
            const NV::RectT<double> rect = button->GetRect();
            const auto x0 = static_cast<std::int32_t>(rect.x);
            const auto y0 = static_cast<std::int32_t>(rect.y);
            const auto w = static_cast<std::int32_t>(rect.width);
            const auto h = static_cast<std::int32_t>(rect.height);
            EXPECT_EQ(w, 310 * scale);
            EXPECT_EQ(h, 50 * scale);
            const Rgb face = Split(Pixel(x0 + 20 * scale, y0 + h / 2));
            EXPECT_GT(Luma(page) - Luma(face), 80) << "the face is darker than the page";
            std::int32_t light = 0;
            for (std::int32_t y = y0 + 10 * scale; y < y0 + h - 10 * scale; ++y)
            {
                for (std::int32_t x = x0 + 40 * scale; x < x0 + w - 40 * scale; ++x)
                    light += Luma(Split(Pixel(x, y))) > 200 ? 1 : 0;
            }
            EXPECT_GT(light, 40 * scale * scale) << "the button's words are drawn";
            // Nothing but the face at its ends: the words are centred, none spills to the edges.
            for (std::int32_t y = y0 + 10 * scale; y < y0 + h - 10 * scale; ++y)
                EXPECT_LT(Luma(Split(Pixel(x0 + 12 * scale, y))), 200);
        }
    }
}

// The main window keeping a backdrop, as the updater's main control does, beside the same window
// without one: the two show the same pixels after each change a run makes, drawn as far as it
// invalidated and then whole.
TEST_P(MainWindowDrawingTest, WithABackdropTheWindowShowsTheSamePixels)
{
    const std::uint32_t dpi = GetParam();
    const ControlRCPtr plain = BuildMainControl(dpi);
    ASSERT_TRUE(plain);
    const NV::RCPtr<LTestRootWindow> plainWindow = window;
    const NV::RCPtr<NV::LRenderContextInfo> plainContext = context;
    const ControlRCPtr kept = BuildMainControl(dpi);
    ASSERT_TRUE(kept);
    struct Detach
    {
        NV::RCPtr<LTestRootWindow> window;
        ~Detach() { window->SetRootControl(ControlRCPtr()); }
    } detach{plainWindow};
    kept->KeepBackdrop(true);

    const auto bitmapOf = [](const NV::RCPtr<NV::LRenderContextInfo>& of)
    {
        return static_cast<const NV::LGDIRenderContextInfo&>(*of).frontSurface->GetBitmap();
    };
    const std::int32_t width = window->GetWindowRectCached().width;
    const std::int32_t height = window->GetWindowRectCached().height;
    const auto paint = [&](bool whole)
    {
        for (const auto& [to, into] : {std::pair{window, context}, std::pair{plainWindow, plainContext}})
        {
            if (whole)
                to->InvalidateControlRect({0, 0, width, height});
            to->PaintInto(into);
        }
        NV::Platform::BitmapLock mine;
        NV::Platform::BitmapLock theirs;
        EXPECT_EQ(bitmapOf(context)->LockBits({0, 0, width, height}, NV::Platform::LockMode::Read, mine),
                  S_OK);
        EXPECT_EQ(
            bitmapOf(plainContext)->LockBits({0, 0, width, height}, NV::Platform::LockMode::Read, theirs),
            S_OK);
        std::int64_t rows = 0;
        for (std::int32_t y = 0; y < height; ++y)
        {
            rows +=
                std::memcmp(mine.GetData().scan0 + static_cast<std::ptrdiff_t>(y) * mine.GetData().stride,
                            theirs.GetData().scan0 + static_cast<std::ptrdiff_t>(y) * theirs.GetData().stride,
                            4 * static_cast<std::size_t>(width)) != 0
                    ? 1
                    : 0;
        }
        return rows;
    };

    const auto both = [&](const auto& change)
    {
        change(kept);
        change(plain);
    };
    both([this](const ControlRCPtr& main) { ShowEverything(main, L"buttonUpdateFirmware"); });
    EXPECT_EQ(paint(true), 0);
    EXPECT_EQ(paint(true), 0);
    EXPECT_TRUE(kept->HasBackdrop());

    const struct
    {
        const char* change;
        void (*apply)(const ControlRCPtr&);
    } changes[] = {
        {"the bar's step",
         [](const ControlRCPtr& main)
         {
             ShowProgress(main->FindChildByName(L"progressBar"), 0.55, 80);
         }},
        {"a button under the pointer",
         [](const ControlRCPtr& main)
         {
             main->FindChildByName(L"buttonExit")->SelectLook(1);
         }},
        {"another button and text",
         [](const ControlRCPtr& main)
         {
             main->FindChildByName(L"buttonUpdateFirmware")->SetVisible(false);
             main->FindChildByName(L"buttonReinitialize")->SetVisible(true);
             main->FindChildByName(L"labelDeviceFirmwareVersion")
                 ->SetText(L"Device's current firmware version: 2.4.1");
         }},
        {"the bar gone",
         [](const ControlRCPtr& main)
         {
             main->FindChildByName(L"progressBar")->SetVisible(false);
         }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.change);
        both(change.apply);
        EXPECT_EQ(paint(false), 0) << "rows that differ";
        EXPECT_EQ(paint(true), 0) << "rows that differ";
    }
    EXPECT_TRUE(kept->HasBackdrop());
}

INSTANTIATE_TEST_SUITE_P(AtOneAndTwoTimes, MainWindowDrawingTest, ::testing::Values(96u, 192u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info)
                         { return std::to_string(info.param) + "dpi"; });
} // namespace

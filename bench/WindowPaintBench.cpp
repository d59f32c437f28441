// The main window's painting, timed in process: the shipped descriptor's main window (its real
// buttons, labels and progress bar over the artwork; a plain control in place of the updater's
// own main control, whose logic only sets texts and shows or hides children) drawn through the
// GDI+ renderer into a render context the size of the window, at 96 and 192 DPI.
//
//   1. A full repaint (the whole window invalidated, every control drawn, the pass finished) side
//      by side with a plain Cairo program that paints the same background image and the same
//      texts into an image surface of the same size: the floor of software painting here.
//      Goal: at most 1.25 times the floor at either DPI, and under 2 ms at 96 DPI.
//   2. A progress-bar step (the bar moved on by one step and its time left changed, then the
//      dirty region painted as the window host paints it): goal under 0.3 ms, and the dirty
//      region is the bar's and never the whole window.
//
// The two of 1 run interleaved, one repaint of each in turn, and the figure is the ratio of their
// medians, so that the load of the machine weighs on both alike. Prints the figures with their
// goals; the exit status is 1 when the window cannot be built or the dirty region grows to the
// whole window.
//
// Options: --rounds <n> (default 300); --save <folder> writes both drawings there as PNG files,
// for a person to compare; --dpi 96|192 measures at that DPI alone (for a profile of it).
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LProgressBar.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Renderer/LFont.h"
#include "SkinModel/LAppSkin.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/ShippedControls.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using ControlTesting::LTestRootWindow;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string Utf8(const NV::StringT<wchar_t, char>& text)
{
    return text.ToCharString().GetBuffer();
}

// A text of the window as the floor draws it: where, how large, which family.
struct Text
{
    std::string text;
    std::string family;
    double x, y, pixels;
    bool bold;
};

// The shipped main window in a headless root window drawing through the GDI+ renderer.
class MainWindow
{
public:
    explicit MainWindow(std::uint32_t dpi)
    {
        mServices.controlFactory = mFactory.Get();
        if (mFactory->LoadApplication(L"::", 0x0409) != S_OK ||
            TestSupport::RegisterShippedControls(*mFactory) != S_OK)
            return;

        width = static_cast<std::int32_t>(800 * dpi / 96);
        height = static_cast<std::int32_t>(630 * dpi / 96);
        mWindow = LTestRootWindow::CreateDrawingWith(mRenderer, width, height);
        mWindow->SetOSDpi(dpi, dpi);
        mServices.rootWindows = {mWindow.Get()};
        mServices.activeRootWindow = mWindow.Get();
        mServices.firstRootWindow = mWindow.Get();
        main = mFactory->CreateSkinControl(L"mainControl", NV::RCPtr<NV::IRootWindow>(mWindow.Get()),
                                           NV::RCPtr<NV::LAppSkin>());
        if (!main)
            return;
        // As the updater's main control does when it is initialised.
        main->KeepBackdrop(true);
        mWindow->SetRootControl(main);
        ShowAnUpdate();
        main->CalculatePlacement();
        // A window's context: not offscreen, so that a full repaint makes its surfaces anew as the
        // window host's pass does; without a display target nothing is copied out.
        mRenderer->InitRenderContextInfo({0, 0, width, height}, nullptr, false, mContext);
        bar = NV::DynamicCast<NV::LProgressBar>(main->FindChildByName(L"progressBar"));
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow()
    {
        bar = nullptr;
        if (mWindow)
            mWindow->SetRootControl(NV::ControlRCPtr());
        main = nullptr;
        mWindow = nullptr;
        mContext = nullptr;
        mServices.controlFactory = nullptr;
    }

    bool Built() const { return main && bar && mContext; }

    void Save(const std::string& file) const
    {
        const auto& gdi = static_cast<const NV::LGDIRenderContextInfo&>(*mContext);
        std::vector<std::uint8_t> png;
        if (gdi.frontSurface->GetBitmap()->EncodePng(png) == S_OK)
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // The window in the middle of an update: the version lines, the process text, the bar with
    // its time left, EXIT and the update button.
    void ShowAnUpdate()
    {
        SetChildText(L"labelFileFirmwareVersion", L"Update to firmware version: 2.4.1");
        SetChildText(L"labelDeviceFirmwareVersion", L"Device's current firmware version: 2.3.0");
        SetChildText(L"updaterVersionLabel", L"Updater: 1.0.0");
        const NV::ControlRCPtr process = main->FindChildByName(L"labelUpdateProcessInformation");
        process->SetText(process->LookUpString(L"LABEL_UPDATE_IN_PROGRESS"));
        process->SetVisible(true);
        for (const wchar_t* name :
             {L"labelDeviceInformation", L"labelFirmwareFileInformation", L"labelDeviceCannotUpdateError",
              L"buttonScanForDevice", L"buttonReinitialize"})
            main->FindChildByName(name)->SetVisible(false);
        main->FindChildByName(L"buttonUpdateFirmware")->SetVisible(true);
        main->FindChildByName(L"buttonExit")->SetVisible(true);
        const NV::RCPtr<NV::LProgressBar> progress =
            NV::DynamicCast<NV::LProgressBar>(main->FindChildByName(L"progressBar"));
        progress->SetVisible(true);
        progress->SetValue(0.4);
        progress->SetTimeRemaining(95);
    }

    // A pass of the window host: the dirty region into the context, the tree drawn (all of it
    // when the whole window is due), the pass finished. The dirty region's area comes back.
    std::int64_t Paint()
    {
        NV::RectRegion local;
        mWindow->TakeDirtyRegion(local);
        mContext->dirtyRegion.Clear();
        mContext->dirtyRegion.CopyFrom(local);
        std::int64_t area = 0;
        for (const NV::RectRegionNode* node = local.GetHead(); node != nullptr; node = node->next)
            area += static_cast<std::int64_t>(node->right - node->left) * (node->bottom - node->top);
        mRenderer->RenderStart(mContext);
        mWindow->DrawRegion(local);
        mRenderer->RenderFinish(mContext);
        return area;
    }
    // Not inlined, so that a profiler can tell the two drawings apart.
    [[gnu::noinline]] std::int64_t RepaintAll()
    {
        mWindow->InvalidateControlRect({0, 0, width, height});
        return Paint();
    }

    // The texts a user sees, for the floor: every visible control's text at its place.
    void CollectTexts(const NV::ControlRCPtr& control, std::vector<Text>& texts) const
    {
        if (!control->IsVisible(true))
            return;
        const NV::RCPtr<NV::LFont>& font = control->FontRef();
        // The main control's text is the window's title, drawn by the system, not in the window.
        if (control != main && control->GetText().GetLength() > 0 && font)
        {
            const NV::RectT<double> rect = control->GetRect();
            NV::PointT<double> origin{rect.x, rect.y};
            for (NV::LControl* parent = control->GetParent().Get(); parent != nullptr;
                 parent = parent->GetParent().Get())
            {
                origin.x += parent->GetRect().x;
                origin.y += parent->GetRect().y;
            }
            // The tree's fonts are scaled with the window's DPI already: points at 96 DPI.
            const double pixels = font->GetSize() * 96.0 / 72.0;
            texts.push_back({Utf8(control->GetText()), Utf8(font->GetName()), origin.x, origin.y + pixels,
                             pixels, (font->GetStyle() & 1) != 0});
        }
        const auto& children = control->GetChildren();
        for (std::uint32_t i = 0; i < children.Count(); ++i)
            CollectTexts(children.GetAt(i, NV::LControl::kInsertionOrder), texts);
    }

    std::int32_t width = 0;
    std::int32_t height = 0;
    NV::ControlRCPtr main;
    NV::RCPtr<NV::LProgressBar> bar;

private:
    void SetChildText(const wchar_t* name, const wchar_t* text)
    {
        const NV::ControlRCPtr child = main->FindChildByName(name);
        child->SetText(text);
        child->SetVisible(true);
    }

    ControlTesting::LFakeApplicationServices mServices;
    ControlTesting::CApplicationServicesScope mServicesScope{mServices};
    const NV::RCPtr<NV::LGDIRenderer> mRenderer = NV::MakeRC<NV::LGDIRenderer>();
    RendererTesting::CApplicationRendererScope mRendererScope{mRenderer};
    NV::RCPtr<NV::LControlFactory> mFactory = NV::LControlFactory::Create(L"WindowPaintBench");
    NV::RCPtr<LTestRootWindow> mWindow;
    NV::RCPtr<NV::LRenderContextInfo> mContext;
};

// The floor: a plain Cairo program painting the background image, stretched to the window's size
// as the skin stretches it, and the same texts, into an image surface of the window's size.
class CairoFloor
{
public:
    CairoFloor(std::int32_t width, std::int32_t height, std::vector<Text> texts)
        : mTexts(std::move(texts)), mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          mBackground(
              cairo_image_surface_create_from_png(UPDATER_ARTWORK_DIR "/GDIPLUS/UpdaterBackground.png")),
          mWidth(width), mHeight(height)
    {
        // Stretched once: a program that keeps its window's size paints the image at that size.
        mStretched = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(mStretched);
        cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(mBackground),
                    static_cast<double>(height) / cairo_image_surface_get_height(mBackground));
        cairo_set_source_surface(cr, mBackground, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    CairoFloor(const CairoFloor&) = delete;
    CairoFloor& operator=(const CairoFloor&) = delete;
    ~CairoFloor()
    {
        cairo_surface_destroy(mStretched);
        cairo_surface_destroy(mBackground);
        cairo_surface_destroy(mSurface);
    }
    bool Loaded() const { return cairo_surface_status(mBackground) == CAIRO_STATUS_SUCCESS; }
    void Save(const std::string& file) const { cairo_surface_write_to_png(mSurface, file.c_str()); }

    // Not inlined, as the window's repaint is not.
    [[gnu::noinline]] void Paint()
    {
        cairo_t* cr = cairo_create(mSurface);
        cairo_set_source_surface(cr, mStretched, 0, 0);
        cairo_paint(cr);
        // Grey reads on the page and on the buttons alike; the colour costs nothing.
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
        for (const Text& text : mTexts)
        {
            cairo_select_font_face(cr, text.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   text.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, text.pixels);
            cairo_move_to(cr, text.x, text.y);
            cairo_show_text(cr, text.text.c_str());
        }
        cairo_destroy(cr);
        cairo_surface_flush(mSurface);
    }

private:
    std::vector<Text> mTexts;
    cairo_surface_t* mSurface;
    cairo_surface_t* mBackground;
    cairo_surface_t* mStretched = nullptr;
    std::int32_t mWidth;
    std::int32_t mHeight;
};

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

// Runs both figures at the DPI; false when the window cannot be built or its dirty region fails.
bool Measure(std::uint32_t dpi, int rounds, const std::string& saveFolder)
{
    MainWindow window(dpi);
    if (!window.Built())
    {
        std::printf("  %u dpi: the main window could not be built\n", dpi);
        return false;
    }
    std::vector<Text> texts;
    window.CollectTexts(window.main, texts);
    CairoFloor floor(window.width, window.height, texts);
    if (!floor.Loaded())
    {
        std::printf("  %u dpi: the background image could not be read\n", dpi);
        return false;
    }

    // Warm both up: fonts, glyphs and images are made on first use.
    for (int i = 0; i < 10; ++i)
    {
        window.RepaintAll();
        floor.Paint();
    }
    std::vector<double> full;
    std::vector<double> plain;
    for (int i = 0; i < rounds; ++i)
    {
        const Clock::time_point t0 = Clock::now();
        window.RepaintAll();
        const Clock::time_point t1 = Clock::now();
        floor.Paint();
        const Clock::time_point t2 = Clock::now();
        full.push_back(Milliseconds(t1 - t0));
        plain.push_back(Milliseconds(t2 - t1));
    }
    if (!saveFolder.empty())
    {
        window.Save(saveFolder + "/Window-" + std::to_string(dpi) + "dpi.png");
        floor.Save(saveFolder + "/CairoFloor-" + std::to_string(dpi) + "dpi.png");
    }
    const double fullMs = Median(full);
    const double floorMs = Median(plain);
    const double ratio = fullMs / floorMs;
    std::printf("  %u dpi, %dx%d, %zu texts: full repaint %.3f ms, plain Cairo floor %.3f ms: ratio %.2f "
                "(goal at most 1.25: %s)",
                dpi, window.width, window.height, texts.size(), fullMs, floorMs, ratio,
                Verdict(ratio <= 1.25));
    if (dpi == 96)
        std::printf("; %.3f ms (goal under 2 ms: %s)", fullMs, Verdict(fullMs < 2.0));
    std::printf("\n");

    // The bar's steps: a percent of the way each, so that the fill, the percentage and the time
    // left all change every time.
    const std::int64_t whole = static_cast<std::int64_t>(window.width) * window.height;
    std::int64_t largest = 0;
    std::vector<double> steps;
    window.RepaintAll();
    for (int i = 0; i < rounds; ++i)
    {
        const double value = 0.2 + (i % 60) / 100.0;
        const Clock::time_point t0 = Clock::now();
        window.bar->SetValue(value);
        window.bar->SetTimeRemaining(300 - i % 300);
        const std::int64_t area = window.Paint();
        const Clock::time_point t1 = Clock::now();
        steps.push_back(Milliseconds(t1 - t0));
        largest = std::max(largest, area);
    }
    const NV::RectT<double> barRect = window.bar->GetRect();
    const double stepMs = Median(steps);
    const bool small = largest < whole;
    std::printf("  %u dpi: progress-bar step %.3f ms (goal under 0.3 ms: %s); largest dirty region %lld px "
                "= %.1f %% of the window, the bar is %.0fx%.0f (must not be the whole window: %s)\n",
                dpi, stepMs, Verdict(stepMs < 0.3), static_cast<long long>(largest), 100.0 * largest / whole,
                barRect.width, barRect.height, Verdict(small));
    return small;
}
} // namespace

int main(int argc, char** argv)
{
    int rounds = 300;
    std::string saveFolder;
    std::vector<std::uint32_t> dpis{96u, 192u};
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc)
            saveFolder = argv[++i];
        else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc &&
                 (std::strcmp(argv[i + 1], "96") == 0 || std::strcmp(argv[i + 1], "192") == 0))
            dpis = {static_cast<std::uint32_t>(std::atoi(argv[++i]))};
        else
        {
            std::fprintf(stderr, "usage: WindowPaintBench [--rounds <n>] [--save <folder>] [--dpi 96|192]\n");
            return 2;
        }
    }
    bool ok = true;
    for (const std::uint32_t dpi : dpis)
        ok = Measure(dpi, rounds, saveFolder) && ok;
    return ok ? 0 : 1;
}

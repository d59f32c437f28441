#pragma once
// The shipped application descriptor loaded from the test program's resources as the program
// loads it, with the framework's control classes registered and a plain control standing in for
// the updater's main control; its controls built in a headless root window that draws through
// the GDI+ renderer, which is also the application's renderer, so that texts measure with the
// real fonts.
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LProgressBar.h"
#include "Platform/Graphics/Bitmap.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "SkinModel/LAppSkin.h"
#include "tests/SkinModel/SkinTesting.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"
#include "tests/support/ShippedControls.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ShippedTesting
{
using ControlTesting::LTestRootWindow;

class ShippedDescriptorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        services.controlFactory = factory.Get();
        ASSERT_EQ(factory->LoadApplication(L"::", 0x0409), S_OK);
        // The updater's own main control is a plain control here: these tests are about the
        // descriptor and its artwork, not the window's logic.
        ASSERT_EQ(TestSupport::RegisterShippedControls(*factory), S_OK);
    }
    void TearDown() override
    {
        if (window)
            window->SetRootControl(NV::ControlRCPtr());
        window = nullptr;
        services.controlFactory = nullptr;
    }

    // The skin's top-level control of that name in a new window of the main control's size at the
    // DPI, made the window's root control and placed.
    NV::ControlRCPtr Build(const wchar_t* name, std::uint32_t dpi = 96)
    {
        const std::int32_t width = static_cast<std::int32_t>(800 * dpi / 96);
        const std::int32_t height = static_cast<std::int32_t>(630 * dpi / 96);
        window = LTestRootWindow::CreateDrawingWith(renderer, width, height);
        window->SetOSDpi(dpi, dpi);
        services.rootWindows = {window.Get()};
        services.activeRootWindow = window.Get();
        services.firstRootWindow = window.Get();
        const NV::ControlRCPtr control = factory->CreateSkinControl(
            name, NV::RCPtr<NV::IRootWindow>(window.Get()), NV::RCPtr<NV::LAppSkin>());
        if (!control)
            return control;
        window->SetRootControl(control);
        control->CalculatePlacement();
        context = nullptr;
        renderer->InitRenderContextInfo({0, 0, width, height}, nullptr, true, context);
        return control;
    }
    NV::ControlRCPtr BuildMainControl(std::uint32_t dpi = 96) { return Build(L"mainControl", dpi); }

    // The bar at the fraction done with the time left given, as the main window sets it.
    static void ShowProgress(const NV::ControlRCPtr& bar, double fraction, std::int32_t secondsLeft)
    {
        const NV::RCPtr<NV::LProgressBar> progress = NV::DynamicCast<NV::LProgressBar>(bar);
        ASSERT_TRUE(progress);
        progress->SetValue(fraction);
        progress->SetTimeRemaining(secondsLeft);
    }

    // Draws the whole window into the context.
    void Paint()
    {
        const NV::RectT<std::int32_t> whole{0, 0, window->GetWindowRectCached().width,
                                            window->GetWindowRectCached().height};
        window->InvalidateControlRect(whole);
        window->PaintInto(context);
    }
    NV::Platform::Bitmap& SurfaceBitmap() const
    {
        const auto& gdi = static_cast<const NV::LGDIRenderContextInfo&>(*context);
        return *gdi.frontSurface->GetBitmap();
    }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const
    {
        NVDWORD argb = 0;
        EXPECT_EQ(SurfaceBitmap().GetPixel(x, y, argb), S_OK) << x << ", " << y;
        return argb;
    }

    ControlTesting::LFakeApplicationServices services;
    ControlTesting::CApplicationServicesScope servicesScope{services};
    const NV::RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    RendererTesting::CApplicationRendererScope rendererScope{renderer};
    NV::RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(L"UpdaterArtworkTests");
    NV::RCPtr<LTestRootWindow> window;
    NV::RCPtr<NV::LRenderContextInfo> context;
};
} // namespace ShippedTesting

#pragma once
// Real native windows for tests of the window host: an application over a control factory that
// holds a skin read from a JSON text, the GDI+ renderer, a config folder of the test's own (where
// the profile with the saved placement goes), message boxes recorded, and a pump that runs the
// message loop until everything waiting (paints included) is done and the idle pass asks for no
// more.
//
// The skin's controls are probes (class "Test.Probe"): each fills itself with its colour
// (create parameter "COLOR", 0xAARRGGBB in hexadecimal; without one it draws only its looks),
// records the bounds of every region it is asked to draw, counts the sizes the window gives it,
// and records what input reaches it (keys, presses and releases with their double-click flags,
// wheel directions, dropped files; it takes the capture on every press, every wheel step and
// every drop).
//
// The display driver is the environment's (SDL_VIDEODRIVER); a fixture that needs a particular
// one sets it before the first window.
#include "Application/LApplicationBase.h"
#include "Application/OSWindow.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/MessageBox.h"
#include "Platform/ProfileStore.h"
#include "Platform/Shell/MessageLoop.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinStorage/JsonSkinReadContext.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "System/LKeyParam.h"
#include "tests/support/ChildHitTest.h"
#include "tests/support/LSavedVariable.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/LTestApplication.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace WindowTesting
{
using WString = NV::StringT<wchar_t, char>;
using Rect = NV::RectT<std::int32_t>;

class LProbeControl : public NV::LControl
{
public:
    LProbeControl(const NV::ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

    NVRESULT Draw(const NV::RCPtr<NV::LRenderer>& renderer, const NV::RectRegion& region,
                  NV::ControlArray& unclipped, bool unclippedPass) override
    {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        region.GetBounds(left, top, right, bottom);
        draws.push_back({left, top, right - left, bottom - top});
        NV::LColor colour;
        WString text;
        if (GetDescriptor() && GetDescriptor()->GetCreateParams())
            GetDescriptor()->GetCreateParams()->GetValueText(L"COLOR", text);
        if (!text.IsEmpty())
        {
            colour.FromDWORD(static_cast<std::uint32_t>(std::wcstoul(text.GetBuffer(), nullptr, 16)));
            const NV::RectT<double> rect = GetRect();
            renderer->FillRect(
                {0, 0, static_cast<std::int32_t>(rect.width), static_cast<std::int32_t>(rect.height)}, colour,
                true);
        }
        return LControl::Draw(renderer, region, unclipped, unclippedPass);
    }

    NVRESULT OnWindowResized(const NV::SizeT<std::int32_t>& size) override
    {
        ++resizes;
        return LControl::OnWindowResized(size);
    }

    // The deepest probe under the point, children last drawn first; itself when none of them.
    NV::ControlRCPtr FindControlAt(const NV::PointT<std::int32_t>& point, bool accept,
                                   NV::PointT<std::int32_t>& found, std::int32_t& zOrder) override
    {
        const NV::RectT<double> own = GetRect();
        return ControlTesting::FindDeepestAt(*this, own.width, own.height, point, accept, found, zOrder);
    }
    // Recorded, then handled as any control handles keys (the hot keys among them).
    NVRESULT OnKey(const NV::RCPtr<NV::LKeyParam>& key) override
    {
        keys.push_back(key->GetKeyCode());
        return LControl::OnKey(key);
    }
    NVRESULT OnMouseDown(const NV::RCPtr<NV::LMouseButtonParam>& button) override
    {
        presses.push_back(button->doubleClick);
        BeginMouseCapture(button->button, button->x, button->y);
        return S_OK;
    }
    NVRESULT OnMouseUp(const NV::RCPtr<NV::LMouseButtonParam>& button) override
    {
        releases.push_back(button->doubleClick);
        if (HasCapture() && button->buttonsDown == 0)
            OnCaptureLost();
        return S_OK;
    }
    NVRESULT OnMouseWheel(const NV::RCPtr<NV::LMouseWheelParam>& wheel) override
    {
        wheels.push_back(wheel->direction);
        return S_OK;
    }
    NVRESULT OnMouseWheelHorizontal(const NV::RCPtr<NV::LMouseWheelParam>& wheel) override
    {
        wheels.push_back(wheel->direction);
        return S_OK;
    }
    bool CanAcceptDrop(const NV::StringArrayT<wchar_t, char>&) override { return true; }
    NVRESULT AcceptDrop(const NV::StringArrayT<wchar_t, char>& files) override
    {
        for (std::uint32_t i = 0; i < files.GetCount(); ++i)
            dropped.push_back(files.GetAt(i)->GetBuffer());
        return S_OK;
    }

    std::vector<Rect> draws;
    int resizes = 0;
    std::vector<NV::KeyCode> keys;
    std::vector<bool> presses;
    std::vector<bool> releases;
    std::vector<std::int32_t> wheels;
    std::vector<std::wstring> dropped;
};

using TestSupport::LTestApplication;

// Records the command lines that second starts hand over.
class LHandoverApplication : public LTestApplication
{
public:
    using LTestApplication::LTestApplication;
    NVRESULT OnSecondInstance(const String& commandLine) override
    {
        received.push_back(std::wstring(commandLine.GetBuffer()));
        return S_OK;
    }
    std::vector<std::wstring> received;
};

// A main control of fixed size at (x, y), and one more top-level control "dialog".
inline std::string SkinText(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            bool fixed = true)
{
    const auto axis = [fixed](double position, double size)
    {
        const nlohmann::json limit = {
            {"relOffset", 0}, {"absOffset", fixed ? size : 0.0}, {"reference", "self"}};
        return nlohmann::json{{"position",
                               {{"anchor", 0},
                                {"docked", false},
                                {"relOffset", 0},
                                {"absOffset", position},
                                {"reference", "parent"}}},
                              {"size", {{"relOffset", 0}, {"absOffset", size}, {"reference", "self"}}},
                              {"minSize", limit},
                              {"maxSize", limit}};
    };
    const auto layout = [&](double px, double py, double w, double h)
    {
        return nlohmann::json{{"clip", true},
                              {"zOrder", 0},
                              {"tabStop", -1},
                              {"visible", true},
                              {"lOrder", 0},
                              {"xPlacement", axis(px, w)},
                              {"yPlacement", axis(py, h)}};
    };
    const auto params = [](const char* colour)
    {
        return nlohmann::json::array({{{"id", "COLOR"}, {"value", colour}, {"type", "string"}}});
    };
    const nlohmann::json document = {
        {"colorizers", nlohmann::json::array()},
        {"parts", nlohmann::json::array()},
        {"looks", nlohmann::json::array()},
        {"controls", {{{"class", "Test.Probe"}, {"skin", "Probe"}, {"lookList", nlohmann::json::array()}}}},
        {"skins",
         {{{"name", "S"},
           {"subControls",
            {{{"name", "mainControl"},
              {"class", "Test.Probe"},
              {"skin", "Probe"},
              {"layout", layout(x, y, width, height)},
              {"createParams", params("FF2060C0")}},
             {{"name", "dialog"},
              {"class", "Test.Probe"},
              {"skin", "Probe"},
              {"layout", layout(40, 30, 200, 120)},
              {"createParams", params("FFC04020")},
              {"stringTable", {{{"id", "LABEL"}, {"strings", {{{"lcid", 9}, {"text", "A dialog"}}}}}}}}}}}}}};
    return document.dump();
}

class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVariable("XDG_CONFIG_HOME", mConfig.GetPath().string());
        mPreviousHandler = NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring&, const std::wstring& text, std::uint32_t)
            {
                boxes.push_back(text);
                return NV::Platform::IDOK;
            });
        NV::LGDIRenderer::Install();
    }
    void TearDown() override
    {
        // Every window goes with the test: each closes through WM_CLOSE's own steps.
        if (app)
        {
            for (std::int32_t i = app->GetRootWindowCount(); i-- > 0;)
            {
                const NV::RCPtr<NV::LRootWindow> window = app->GetRootWindow(i);
                if (NV::OSWindow* host =
                        NV::OSWindow::FromServices(window ? window->GetOSServices() : nullptr))
                    NV::OSWindow::Destroy(host);
            }
            app->Shutdown();
            app = nullptr;
        }
        factory = nullptr;
        NV::Platform::SetMessageBoxHandler(mPreviousHandler);
        // The variable set last is put back first.
        while (!mSaved.empty())
            mSaved.pop_back();
    }

    // Sets the variable for the test; its value before is put back after it.
    void SetVariable(const char* name, const std::string& value)
    {
        mSaved.push_back(std::make_unique<TestSupport::LSavedVariable>(name, value));
    }

    // The application (of that class) over a factory with the skin text; probes registered.
    template <class Application = LTestApplication>
    NV::RCPtr<Application> MakeApplication(const std::string& skin)
    {
        factory = NV::LControlFactory::Create(L"WindowTests");
        const nlohmann::json root = nlohmann::json::parse(skin);
        NV::ControlSkinCache cache;
        NV::JsonSkinReadContext context(L"", root, cache);
        factory->SetApplicationDescriptor(context.ReadApplication());
        factory->SetCurrentSkinIndex(0);
        EXPECT_EQ(factory->RegisterControlClass(L"Test.Probe", &NV::CreateControl<LProbeControl>), S_OK);
        const auto made =
            NV::MakeRC<Application>(factory, NV::MakeRC<NV::LStringTable>(NV::StringEntryMap()));
        // The window tests start with an exit the application refuses.
        made->canExit = false;
        app = made;
        NV::ApplicationPlatform::BindExitRequest(*app);
        return made;
    }

    // The shipped application descriptor from the resources. Its control classes are plain
    // controls unless the test registered them before (the first registration of a name wins):
    // the main control is a stand-in.
    void MakeShippedApplication(
        std::initializer_list<std::pair<const wchar_t*, NV::LControlFactory::CreateFunction>> classes = {})
    {
        factory = NV::LControlFactory::Create(L"WindowTests");
        NV::RCPtr<NV::LApplicationDescriptor> application;
        factory->GetJsonStorage().SetFolder(L"::");
        if (factory->GetJsonStorage().LoadApplication(application, L"Application.dsc") != S_OK)
            throw std::runtime_error("the shipped descriptor did not load");
        factory->SetApplicationDescriptor(application);
        factory->SetCurrentSkinIndex(0);
        for (const auto& [name, create] : classes)
            EXPECT_EQ(factory->RegisterControlClass(name, create), S_OK);
        for (const wchar_t* name :
             {L"FirmwareUpdater.MainControl", L"Framework.Button", L"Framework.Label", L"Framework.MainMenu",
              L"Framework.Panel", L"Framework.ProgressBar", L"Framework.ToolTip", L"Test.Probe"})
        {
            // A name the test registered above keeps its own creator: the stand-in loses there.
            const bool taken =
                std::any_of(classes.begin(), classes.end(),
                            [name](const auto& c) { return std::wstring_view(c.first) == name; });
            EXPECT_EQ(factory->RegisterControlClass(name, &NV::CreateControl<LProbeControl>),
                      taken ? S_FALSE : S_OK);
        }
        app = NV::MakeRC<LTestApplication>(factory, NV::MakeRC<NV::LStringTable>(NV::StringEntryMap()));
        app->canExit = false;
        // The application's part of the start-up: the exit request and its hot key.
        NV::ApplicationPlatform::BindExitRequest(*app);
    }

    // The main window made and shown, its root control built from the skin.
    NV::OSWindow* OpenMainWindow()
    {
        if (app->CreateMainWindow(1) < 0)
            return nullptr;
        const NV::RCPtr<NV::LRootWindow> window = app->GetMainRootWindow();
        if (!window || window->CreateRootControl(L"mainControl") < 0)
            return nullptr;
        NV::OSWindow* host = NV::OSWindow::FromServices(window->GetOSServices());
        host->Show(NV::OSWindow::SW_SHOW);
        Pump();
        return host;
    }

    // Runs the loop until nothing waits and the idle pass wants no more.
    static void Pump()
    {
        NV::Platform::MessageLoop::Run(
            [](std::int32_t count)
            {
                const bool more = NV::ApplicationPlatform::IdleRule(count);
                if (!more && !NV::Platform::MessageLoop::HasPendingMessage())
                    NV::Platform::MessageLoop::PostQuitMessage(0);
                return more;
            });
    }

    static SDL_Window* Library(NV::OSWindow* host) { return SDL_GetWindowFromID(host->GetNativeId()); }

    // A window event of the display pushed to the host's window.
    static void PushWindowEvent(NV::OSWindow* host, std::uint8_t kind, std::int32_t data1 = 0,
                                std::int32_t data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = host->GetNativeId();
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }

    // The window's pixel as 0xRRGGBB, read from its surface.
    static std::uint32_t SurfacePixel(NV::OSWindow* host, std::int32_t x, std::int32_t y)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(Library(host));
        if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
            return 0xFFFFFFFF;
        SDL_LockSurface(surface);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint32_t value = 0;
        std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
        SDL_UnlockSurface(surface);
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
    }

    LProbeControl* MainProbe() const
    {
        return dynamic_cast<LProbeControl*>(app->GetMainRootWindow()->GetRootControl().Get());
    }

    std::vector<std::uint8_t> SavedPlacement() const
    {
        std::vector<std::uint8_t> record;
        // Empty when there is none.
        static_cast<void>(NV::Platform::ReadProfileBinary(
            "Tervo Instruments", "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdater", "WP",
            record));
        return record;
    }
    void SavePlacement(const std::vector<std::uint8_t>& record) const
    {
        EXPECT_TRUE(NV::Platform::WriteProfileBinary(
            "Tervo Instruments", "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdater", "WP",
            record));
    }
    // A placement record: show command and normal rectangle (left, top, right, bottom).
    static std::vector<std::uint8_t> PlacementRecord(std::int32_t show, std::int32_t left, std::int32_t top,
                                                     std::int32_t right, std::int32_t bottom)
    {
        std::vector<std::uint8_t> record(44, 0);
        const std::int32_t values[11] = {44, 0, show, -1, -1, -1, -1, left, top, right, bottom};
        for (int i = 0; i < 11; ++i)
        {
            for (int b = 0; b < 4; ++b)
                record[i * 4 + b] =
                    static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[i]) >> (8 * b));
        }
        return record;
    }
    static std::int32_t RecordValue(const std::vector<std::uint8_t>& record, int index)
    {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<std::uint32_t>(record[index * 4 + b]) << (8 * b);
        return static_cast<std::int32_t>(v);
    }

    NV::RCPtr<NV::LControlFactory> factory;
    NV::RCPtr<LTestApplication> app;
    std::vector<std::wstring> boxes;

private:
    TestSupport::LTempFolder mConfig{"nv-window"};
    std::vector<std::unique_ptr<TestSupport::LSavedVariable>> mSaved;
    NV::Platform::MessageBoxHandler mPreviousHandler;
};
} // namespace WindowTesting

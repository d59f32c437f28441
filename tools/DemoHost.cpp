/*
 * Every window drawn through the renderer that UseDemoRenderer installs reports back through the
 * one process-wide State reached by Host(). After each on-screen pass, RenderFinish has
 * WriteRectangles rewrite the rectangle file from DescribeWindows, then prints "ready" once, when
 * the report is armed and its condition holds. ArmReadyReport and KeepControlRectangles only fill
 * that State, so they affect just the frames presented after they are called. LoadFolder and
 * CreateLayoutWindow start the framework over a folder and open the main window sized to a
 * control's layout.
 */
#include "DemoHost.h"

#include "Application/LApplicationBase.h"
#include "Application/LRootWindow.h"
#include "Application/OSWindow.h"
#include "Application/WindowCreation.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "SkinModel/LAppSkin.h"
#include "SkinUtils/SkinUtils.h"
#include "Utilities/Storage/UtfConversion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <utility>

namespace DemoHost
{
namespace
{
struct State
{
    bool armed = false;
    // Never reset, so "ready" is printed at most once per process.
    bool reported = false;
    std::function<bool()> condition;
    std::string rectangleFile;
    NV::LFrameworkApp* application = nullptr;
    // Set only after a successful rename, so a failed write is tried again on the next frame even
    // if the text has not changed.
    std::string lastRectangles;
    // The windows that have presented a frame of their own, with their root control's name at
    // that frame. A window made a moment ago is left out until it has drawn itself: a driver that
    // waits for its name would otherwise click the window beneath. The name is kept so that a
    // handle reused by a later window does not count as presented.
    std::map<NV::WindowHandle, std::string> presented;
};

State& Host()
{
    // Built on the first call and shared by the renderer and the setup functions.
    static State state;
    return state;
}

std::string Narrow(const String& text)
{
    return text.ToCharString().GetBuffer();
}

void ListControls(const NV::LControl& control, const std::string& path,
                  const NV::PointT<std::int32_t>& origin, std::ostringstream& out)
{
    const NV::LControl::ChildControlList& children = control.GetChildren();
    for (std::uint32_t i = 0; i < children.Count(); ++i)
    {
        const NV::ControlRCPtr child = children.GetAt(i, NV::LControl::kInsertionOrder);
        // Skipping a hidden child also skips its whole subtree, because the recursion below is not
        // reached.
        if (!child || !child->IsVisible(false))
            continue;
        std::string childPath = path;
        // An unnamed control adds no line and no path segment, but its named descendants are still
        // listed. For example, a control "panel" holding an unnamed group that holds "ok" gives
        // the path "panel/ok".
        if (!child->GetName().IsEmpty())
        {
            childPath += (path.empty() ? "" : "/") + Narrow(child->GetName());
            const NV::PointT<double> offset = child->GetRootToLocalOffset();
            const NV::RectT<double> rect = child->GetRect();
            // The negated root-to-local offset is the control's position inside the window, and
            // the client origin moves it to screen pixels. For example, origin 100,50 and offset
            // -20,-10 give 120,60.
            out << "control " << childPath << ' ' << origin.x + NV::RoundToInt32(-offset.x) << ' '
                << origin.y + NV::RoundToInt32(-offset.y) << ' ' << NV::RoundToInt32(rect.width) << ' '
                << NV::RoundToInt32(rect.height) << '\n';
        }
        ListControls(*child, childPath, origin, out);
    }
}

// The rectangle file's text for the application's windows now that have presented a frame; the
// window with the handle given has just presented one. Windows that are gone are forgotten.
std::string DescribeWindows(NV::LFrameworkApp& application, NV::WindowHandle presentedWindow,
                            std::map<NV::WindowHandle, std::string>& presented)
{
    // Built afresh each time, so a handle that is no longer among the root windows drops out of
    // the map.
    std::map<NV::WindowHandle, std::string> stillPresented;
    std::ostringstream out;
    for (std::int32_t i = 0; i < application.GetRootWindowCount(); ++i)
    {
        const NV::RCPtr<NV::LRootWindow> window = application.GetRootWindow(i);
        NV::IWindowOSServices* const services = window ? window->GetOSServices() : nullptr;
        const NV::ControlRCPtr root = window ? window->GetRootControl() : NV::ControlRCPtr();
        const NV::WindowHandle handle = services ? services->GetWindowHandle() : nullptr;
        if (handle == nullptr || !root)
            continue;
        const std::string name = Narrow(root->GetName());
        const auto known = presented.find(handle);
        // A window is listed if it just presented, or if it presented before under the same root
        // name. A reused handle whose root name changed waits for its own frame.
        if (handle != presentedWindow && (known == presented.end() || known->second != name))
            continue;
        stillPresented.emplace(handle, name);
        NV::PointT<std::int32_t> origin{0, 0};
        NV::RectT<std::int32_t> client{0, 0, 0, 0};
        // The window has already been kept as presented, so failing to get its screen position
        // only leaves it out of this text.
        if (services->ClientToScreen(origin, {0, 0}) < 0 || services->GetClientRect(client) < 0)
            continue;
        out << "window " << name << ' ' << origin.x << ' ' << origin.y << ' ' << client.width << ' '
            << client.height << '\n';
        ListControls(*root, "", origin, out);
    }
    presented = std::move(stillPresented);
    return out.str();
}

void WriteRectangles(NV::WindowHandle presentedWindow)
{
    State& host = Host();
    if (host.rectangleFile.empty() || host.application == nullptr)
        return;
    std::string text = DescribeWindows(*host.application, presentedWindow, host.presented);
    // An unchanged description skips the disk write, since this runs after every presented pass.
    if (text == host.lastRectangles)
        return;
    const std::string temporary = host.rectangleFile + ".new";
    {
        // The inner scope closes the stream before the rename, so the whole text is on disk when
        // the new name appears.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file)
            return;
    }
    std::error_code error;
    // The error_code overload reports failure instead of throwing; a failed rename leaves the
    // previous file in place.
    std::filesystem::rename(temporary, host.rectangleFile, error);
    if (!error)
        host.lastRectangles = std::move(text);
}

// The GDI+ renderer, which says "ready" after the first pass it presents in a window once armed,
// and keeps the rectangle file after every pass it presents.
class LDemoRenderer : public NV::LGDIRenderer
{
public:
    NVRESULT RenderFinish(const NV::RCPtr<NV::LRenderContextInfo>& context) override
    {
        const NVRESULT result = LGDIRenderer::RenderFinish(context);
        // Offscreen passes neither update the file nor count as a presented frame.
        if (!context || context->offscreen)
            return result;
        State& host = Host();
        WriteRectangles(context->window);
        // The condition is tested on every presented frame until it first holds.
        if (host.armed && !host.reported && (!host.condition || host.condition()))
        {
            host.reported = true;
            std::cout << "ready" << std::endl;
        }
        return result;
    }
};

NV::RCPtr<NV::LRenderer> CreateDemoRenderer(NV::WindowHandle)
{
    return NV::MakeRC<LDemoRenderer>();
}
} // namespace

bool ReadDpi(int argc, char** argv, int& i, std::uint32_t& dpi)
{
    if (i + 1 >= argc)
        return false;
    const std::string value = argv[++i];
    // By this point i has already moved past the value, even when the value is refused.
    if (value != "96" && value != "192")
        return false;
    dpi = static_cast<std::uint32_t>(std::stoul(value));
    return true;
}

String WideArgument(const std::string& text)
{
    return String(NV::DecodeSystemBytes(text).c_str());
}

NV::RCPtr<NV::LControlFactory> LoadFolder(const String& programName, const std::string& folder,
                                          bool asSkinRoot)
{
    NV::ApplicationPlatform::SetLanguageId(kEnglish);
    const String root = WideArgument(folder);
    // The factory copies the skin root when it is made.
    if (asSkinRoot)
        NV::SkinUtils::SetSkinRootFolder(root);
    NV::RCPtr<NV::LControlFactory> factory = NV::LControlFactory::Create(programName);
    // A negative result means the descriptor did not load, and the caller gets a null factory.
    if (factory->LoadApplication(root, kEnglish) < 0)
        return NV::RCPtr<NV::LControlFactory>();
    return factory;
}

void UseDemoRenderer(std::uint32_t dpi)
{
    NV::OSWindow::SetDpiForTests(dpi, dpi);
    NV::LRenderer::SetCreateFunction(NV::LRenderer::kGdiPlus, &CreateDemoRenderer);
}

void ArmReadyReport(std::function<bool()> condition)
{
    Host().condition = std::move(condition);
    Host().armed = true;
}

void KeepControlRectangles(const std::string& path, NV::LFrameworkApp* application)
{
    Host().rectangleFile = path;
    Host().application = application;
}

NVRESULT CreateLayoutWindow(NV::LControlFactory& factory, const String& control, const String& title,
                            std::uint32_t dpi, std::int32_t rendererType, std::int32_t corner)
{
    const NV::RCPtr<NV::LControlDescriptor> descriptor =
        factory.GetSkinDescriptorByName(control, NV::RCPtr<NV::LAppSkin>());
    if (!descriptor || !descriptor->GetLayout())
        return E_FAIL;
    const NV::LLayoutDescriptor& layout = *descriptor->GetLayout();
    // For example, at 192 DPI the scale is 2.0, so a layout 400 wide gives a client area 800
    // pixels wide.
    const double scale = dpi / 96.0;
    // The same corner value is used for both x and y.
    const NV::RectT<std::int32_t> client{corner, corner, NV::RoundToInt32(layout.xSize.absOffset * scale),
                                         NV::RoundToInt32(layout.ySize.absOffset * scale)};
    NV::OSWindow* const window = NV::OSWindow::Create(title, NV::ApplicationPlatform::MainWindowStyle(layout),
                                                      0, client, nullptr, rendererType);
    if (window == nullptr)
        return E_FAIL;
    return window->Initialize(rendererType);
}
} // namespace DemoHost

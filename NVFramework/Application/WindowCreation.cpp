#include "Application/WindowCreation.h"

#include "Application/LFrameworkApp.h"
#include "Application/OSWindow.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "ControlBase/Placement.h"
#include "ObjectBase/Exception.h"
#include "Platform/ProfileStore.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LAppSkin.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/UtfConversion.h"

#include <algorithm>
#include <vector>

namespace NV::ApplicationPlatform
{
using String = StringT<wchar_t, char>;

namespace
{
constexpr const char* kWindowCreationSource = "NVFramework/Application/ApplicationBaseWin";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace WindowCreationLine
{
constexpr int kCreateMainWindow = 1421;
constexpr int kRootWindowOfDescriptor = 990;
constexpr int kRootWindowOfControl = 1130;
} // namespace WindowCreationLine

std::string ToUtf8(const String& text)
{
    return EncodeSystemBytes(std::wstring_view(text.GetBuffer()));
}

bool IsZeroLimit(const SizeLimit& limit)
{
    return limit.relOffset == 0.0f && limit.absOffset == 0.0;
}

bool SameLimit(const SizeLimit& a, const SizeLimit& b)
{
    return a.useReference == b.useReference && a.relOffset == b.relOffset && a.absOffset == b.absOffset;
}

bool HasReferringLimit(const LLayoutDescriptor& layout)
{
    return layout.xMinSize.useReference || layout.yMinSize.useReference || layout.xMaxSize.useReference ||
           layout.yMaxSize.useReference;
}

// The active root window, else the first; empty without any.
RCPtr<LRootWindow> FindOwner(LFrameworkApp& app)
{
    RCPtr<LRootWindow> owner = app.GetActiveRootWindow();
    if (!owner)
        owner = app.GetRootWindow(0);
    return owner;
}

OSWindow* HostOf(const RCPtr<LRootWindow>& rootWindow)
{
    return rootWindow ? OSWindow::FromServices(rootWindow->GetOSServices()) : nullptr;
}

// A new window, frame included, into the work area of the screen it opens on, its size kept: one
// taller or wider than the work area keeps its title bar and menus on it.
void KeepOnWorkArea(OSWindow& window)
{
    window.MoveWindow(FitRectIntoArea(window.GetWindowRect(), window.GetDisplayWorkArea()));
}
} // namespace

bool IsFixedSizeLayout(const LLayoutDescriptor& layout)
{
    const bool minimumNotZero = !IsZeroLimit(layout.xMinSize) || !IsZeroLimit(layout.yMinSize);
    const bool minimumIsMaximum =
        SameLimit(layout.xMinSize, layout.xMaxSize) && SameLimit(layout.yMinSize, layout.yMaxSize);
    const bool allReferring = layout.xMinSize.useReference && layout.yMinSize.useReference &&
                              layout.xMaxSize.useReference && layout.yMaxSize.useReference;
    return (minimumNotZero && minimumIsMaximum) || allReferring;
}

std::uint32_t MainWindowStyle(const LLayoutDescriptor& layout)
{
    std::uint32_t style = OSWindow::WS_CAPTION | OSWindow::WS_SYSMENU | OSWindow::WS_MINIMIZEBOX;
    if (IsFixedSizeLayout(layout))
        return style;
    style |= OSWindow::WS_THICKFRAME;
    const bool noMaximum = layout.xMaxSize.absOffset == 0.0 && layout.yMaxSize.absOffset == 0.0 &&
                           !layout.xMaxSize.useReference && !layout.yMaxSize.useReference;
    if (noMaximum)
        style |= OSWindow::WS_MAXIMIZEBOX;
    return style;
}

std::uint32_t RootWindowStyle(bool resizable, bool systemMenu, bool minimizeBox, bool maximizeBox)
{
    std::uint32_t style = OSWindow::WS_POPUP | OSWindow::WS_CAPTION;
    if (systemMenu || minimizeBox || maximizeBox)
        style |= OSWindow::WS_SYSMENU;
    if (maximizeBox)
        style |= OSWindow::WS_MAXIMIZEBOX;
    if (minimizeBox)
        style |= OSWindow::WS_MINIMIZEBOX;
    if (resizable)
        style |= OSWindow::WS_THICKFRAME;
    return style;
}

RectT<std::int32_t> FitWindowInBounds(const RectT<std::int32_t>& window, const RectT<std::int32_t>& bounds)
{
    // No larger than the bounds: a window that can take that size fits them exactly; one of a
    // fixed size keeps its own, its top-left on the bounds' and its far part cut off.
    return FitRectIntoArea({window.x, window.y, std::min(window.width, std::max(bounds.width, 0)),
                            std::min(window.height, std::max(bounds.height, 0))},
                           bounds);
}

RectT<std::int32_t> ScaleLayoutRect(const RectT<double>& rect, std::uint32_t dpi)
{
    // The scale as the root window gives it to its controls (GetDpiScale).
    const float scale = static_cast<float>(dpi + dpi) / 192.0f;
    RectT<double> scaled{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
    ToIntRect(scaled);
    return ToInt32Rect(scaled);
}

std::uint32_t FitMainWindowDpi(std::uint32_t desktopDpi, const RectT<double>& layoutRect,
                               const SizeT<std::int32_t>& frame, const SizeT<std::int32_t>& workArea)
{
    constexpr std::uint32_t kFullScale = 96;
    // Desktops scale in quarters of 96.
    constexpr std::uint32_t kStep = 24;
    const auto fits = [&](std::uint32_t dpi)
    {
        const RectT<std::int32_t> window = ScaleLayoutRect(layoutRect, dpi);
        return static_cast<std::int64_t>(window.width) + frame.width <= workArea.width &&
               static_cast<std::int64_t>(window.height) + frame.height <= workArea.height;
    };
    if (desktopDpi <= kFullScale || fits(desktopDpi))
        return desktopDpi;
    for (std::uint32_t dpi = (desktopDpi - 1) / kStep * kStep; dpi > kFullScale; dpi -= kStep)
    {
        if (fits(dpi))
            return dpi;
    }
    return kFullScale;
}

NVRESULT CreateMainWindow(LFrameworkApp& app, std::int32_t rendererType, const String& title,
                          const String& profileSection, const std::function<RectT<std::int32_t>()>& workArea)
{
    const RCPtr<LControlFactory>& factory = app.GetControlFactory();
    RCPtr<LControlDescriptor> descriptor;
    if (factory)
        descriptor = factory->GetSkinDescriptorByName(app.GetMainControlName(), RCPtr<LAppSkin>());
    if (!descriptor)
    {
        ThrowRuntimeError(ErrorText(kNullPointer, "Invalid Control Name",
                                    "NV::LApplicationBase<class LApplication>::CreateMainWindow",
                                    kWindowCreationSource, WindowCreationLine::kCreateMainWindow));
    }
    const RCPtr<LLayoutDescriptor> layout =
        descriptor->GetLayout() ? descriptor->GetLayout() : MakeRC<LLayoutDescriptor>();
    const std::uint32_t style = MainWindowStyle(*layout);
    const RectT<std::int32_t> rect{
        TruncToInt32(layout->xPosition.absOffset), TruncToInt32(layout->yPosition.absOffset),
        TruncToInt32(layout->xSize.absOffset), TruncToInt32(layout->ySize.absOffset)};
    OSWindow* window = OSWindow::Create(title, style, 0, rect, nullptr, rendererType);
    if (window == nullptr)
        return E_FAIL;
    window->SetApplicationIcon();

    // The saved placement, into the work area of the screen it is on; without one, into the work
    // area the application names (the primary screen's).
    const std::string company = ToUtf8(app.GetCompanyName());
    const std::string section = ToUtf8(profileSection);
    std::vector<std::uint8_t> record;
    const bool saved = Platform::ReadProfileBinary(company, section, OSWindow::kPlacementName, record) &&
                       window->ApplyPlacement(record);

    // The layout's rectangle is the one at 100 %: on a scaled desktop the window takes the size
    // its controls have there, as other root windows do (ComputeRootRect). A desktop's scale can
    // be too large for its screen (a bare X server stating a high resolution for a small panel),
    // and a window past the screen's edge cannot be used: the scale is then lowered until the
    // window with its frame fits the screen it opens on, where the saved place puts it.
    std::uint32_t dpiX = 96;
    std::uint32_t dpiY = 96;
    window->GetDpi(dpiX, dpiY);
    const std::uint32_t desktopDpi = (dpiX + dpiY) / 2;
    RectT<std::int32_t> client{0, 0, 0, 0};
    window->GetClientRect(client);
    const RectT<std::int32_t> frame = window->GetWindowRect();
    const RectT<std::int32_t> screen = window->GetDisplayWorkArea();
    const RectT<double> layoutRect{layout->xPosition.absOffset, layout->yPosition.absOffset,
                                   layout->xSize.absOffset, layout->ySize.absOffset};
    const std::uint32_t dpi =
        FitMainWindowDpi(desktopDpi, layoutRect, {frame.width - client.width, frame.height - client.height},
                         {screen.width, screen.height});
    if (dpi != desktopDpi)
        window->LimitDpi(dpi);
    const RectT<std::int32_t> scaled = ScaleLayoutRect(layoutRect, dpi);
    if (saved)
    {
        // The saved place with the size of now: a place saved at another scale keeps its corner.
        window->MoveWindow({frame.x, frame.y, scaled.width + frame.width - client.width,
                            scaled.height + frame.height - client.height});
    }
    else if (dpi != 96)
    {
        window->SetWindowRect(scaled);
    }
    if (window->IsMinimized())
        window->Show(OSWindow::SW_RESTORE);
    // A place remembered on this screen stays where it was; one under a panel that has come, on a
    // screen that has become smaller or on one that is gone comes into the work area of the screen
    // nearest to it. The stored record is not touched until the window saves its place again.
    RectT<std::int32_t> bounds = screen;
    if (!saved)
        bounds = workArea ? workArea() : app.GetVirtualScreenRect();
    window->MoveWindow(FitWindowInBounds(window->GetWindowRect(), bounds));
    window->SetPlacementProfile(company, section);
    return window->Initialize(rendererType);
}

RCPtr<LRootWindow> CreateRootWindow(LFrameworkApp& app, const RCPtr<LControlDescriptor>& descriptor,
                                    bool topLevel, bool systemMenu, bool minimizeBox, bool maximizeBox)
{
    if (!descriptor)
    {
        ThrowRuntimeError(ErrorText(kNullPointer, "Control descriptor is null",
                                    "NV::LApplicationBase<class LApplication>::CreateRootWindow",
                                    kWindowCreationSource, WindowCreationLine::kRootWindowOfDescriptor));
    }
    const RCPtr<LLayoutDescriptor>& layout = descriptor->GetLayout();
    const bool resizable = topLevel && LControlFactory::IsResizableLayout(layout);
    const std::uint32_t style = RootWindowStyle(resizable, systemMenu, minimizeBox, maximizeBox);
    const RCPtr<LRootWindow> owner = FindOwner(app);
    OSWindow* ownerHost = HostOf(owner);
    if (!owner)
        return RCPtr<LRootWindow>();
    String title;
    if (const RCPtr<LStringTable>& table = descriptor->GetStringTable())
        table->GetString(L"LABEL", title);
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (LControlFactory::ComputeRootRect(layout, x, y, width, height) < 0)
        return RCPtr<LRootWindow>();
    OSWindow* window = OSWindow::Create(title, style, topLevel ? 0 : OSWindow::WS_EX_DLGMODALFRAME,
                                        {x, y, width, height}, topLevel ? nullptr : ownerHost,
                                        ownerHost ? ownerHost->GetRendererType() : LRenderer::kGdiPlus);
    if (window == nullptr)
        return RCPtr<LRootWindow>();
    window->SetApplicationIcon();
    const std::int32_t before = app.GetRootWindowCount();
    window->AttachRootWindow(owner->GetRenderer());
    if (app.GetRootWindowCount() != before + 1)
    {
        OSWindow::Destroy(window);
        return RCPtr<LRootWindow>();
    }
    const RCPtr<LRootWindow> rootWindow = window->GetRootWindow();
    const RCPtr<LControlFactory>& factory = app.GetControlFactory();
    const ControlRCPtr control =
        factory ? factory->CreateControlFromDescriptor(descriptor, RCPtr<IRootWindow>(rootWindow))
                : ControlRCPtr();
    if (!control)
    {
        rootWindow->SetPendingValue(0);
        return RCPtr<LRootWindow>();
    }
    if (!topLevel && layout && HasReferringLimit(*layout))
    {
        // The window takes the size the control's limits gave it.
        rootWindow->ProcessPlacementQueue(0x7FFFFFFF);
        PointT<std::int32_t> origin;
        window->ClientToScreen(origin, {0, 0});
        const RectT<double> placed = control->GetRect();
        rootWindow->SetWindowRect(
            {origin.x, origin.y, RoundToInt32(placed.width), RoundToInt32(placed.height)});
    }
    rootWindow->SetRootControl(control);
    KeepOnWorkArea(*window);
    return rootWindow;
}

std::int32_t CreateRootWindow(LFrameworkApp& app, const RCPtr<LControl>& control, bool topLevel,
                              bool systemMenu, bool minimizeBox, bool maximizeBox)
{
    if (!control)
        return E_FAIL;
    const RCPtr<LControlDescriptor>& descriptor = control->GetDescriptor();
    if (topLevel && !descriptor)
    {
        ThrowRuntimeError(ErrorText(kNullPointer, "Control descriptor is null",
                                    "NV::LApplicationBase<class LApplication>::CreateRootWindow",
                                    kWindowCreationSource, WindowCreationLine::kRootWindowOfControl));
    }
    const bool resizable =
        topLevel && descriptor && descriptor->GetLayout() && !IsFixedSizeLayout(*descriptor->GetLayout());
    const std::uint32_t style = RootWindowStyle(resizable, systemMenu, minimizeBox, maximizeBox);
    const RectT<std::int32_t> rect = ToInt32Rect(control->GetRect());
    const RCPtr<LRootWindow> owner = FindOwner(app);
    if (!owner || owner->GetOSServices() == nullptr)
        return E_FAIL;
    OSWindow* ownerHost = HostOf(owner);
    PointT<std::int32_t> position;
    owner->GetOSServices()->ClientToScreen(position, {rect.x, rect.y});
    OSWindow* window =
        OSWindow::Create(control->GetText(), style, topLevel ? 0 : OSWindow::WS_EX_DLGMODALFRAME,
                         {position.x, position.y, rect.width, rect.height}, topLevel ? nullptr : ownerHost,
                         ownerHost ? ownerHost->GetRendererType() : LRenderer::kGdiPlus);
    if (window == nullptr)
        return E_FAIL;
    KeepOnWorkArea(*window);
    window->SetApplicationIcon();
    const std::int32_t before = app.GetRootWindowCount();
    window->AttachRootWindow(owner->GetRenderer());
    if (app.GetRootWindowCount() != before + 1)
    {
        OSWindow::Destroy(window);
        return E_FAIL;
    }
    window->GetRootWindow()->SetRootControl(control);
    return before;
}

std::int32_t RunModalRootWindow(LFrameworkApp& app, const RCPtr<LControl>& control, bool systemMenu)
{
    const RCPtr<LRootWindow> active = app.GetActiveRootWindow();
    const std::int32_t index = CreateRootWindow(app, control, false, systemMenu, false, false);
    if (index < 0)
        return E_FAIL;
    return RunHeldModalLoop(active, app.GetRootWindow(index));
}

std::int32_t RunHeldModalLoop(const RCPtr<LRootWindow>& holder, const RCPtr<LRootWindow>& rootWindow)
{
    IWindowOSServices* services = rootWindow ? rootWindow->GetOSServices() : nullptr;
    if (services == nullptr)
        return E_FAIL;
    if (holder)
        holder->SetModalRootWindow(rootWindow);
    const std::int32_t result = services->RunModalLoop();
    if (holder)
        holder->SetModalRootWindow(RCPtr<LRootWindow>());
    return result;
}
} // namespace NV::ApplicationPlatform

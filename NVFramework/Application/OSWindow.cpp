// OSWindow: creation and life, painting, size and place, closing, the modal loop and the
// services a root window asks for. The translation of pointer and key input is in
// OSWindowInput.cpp.
#include "Application/OSWindow.h"

#include "Application/LApplicationBase.h"
#include "Application/LFrameworkApp.h"
#include "Application/SystemCursors.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/GL/Wgl.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/DecodeAhead.h"
#include "Platform/ProfileStore.h"
#include "Platform/Resources.h"
#include "Platform/Shell/MessageLoop.h"
#include "Platform/Shell/NativeWindow.h"
#include "Platform/UserInterfaceThread.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace NV
{
namespace
{
namespace P = Platform;

// The hosts, which the list owns. Those still listed when the process ends (an exit() while
// windows are open) go as Destroy lets a host go: each taken off the list before it goes, the
// last made first, so that a host going, which looks through the list, never meets one that went.
struct HostList
{
    std::vector<std::unique_ptr<OSWindow>> hosts;
    HostList() = default;
    HostList(const HostList&) = delete;
    HostList& operator=(const HostList&) = delete;
    ~HostList()
    {
        while (!hosts.empty())
        {
            const std::unique_ptr<OSWindow> last = std::move(hosts.back());
            hosts.pop_back();
        }
    }
};

std::vector<std::unique_ptr<OSWindow>>& Hosts()
{
    static HostList list;
    return list.hosts;
}

// The DPI a test set for every window; 0: the desktop's.
std::uint32_t gDpiX = 0;
std::uint32_t gDpiY = 0;

// Device contexts of the hosts' windows: the picture surface a GDI+ context presents to.
class HostDeviceContexts : public IDeviceContextProvider
{
public:
    DeviceContextHandle AcquireDeviceContext(WindowHandle window) override
    {
        OSWindow* host = OSWindow::FromHandle(window);
        return host != nullptr ? host->GetTargetHandle() : nullptr;
    }
    void ReleaseDeviceContext(WindowHandle, DeviceContextHandle) override {}
};

// An OpenGL window whose host has gone, kept until its renderer (ours the last reference) goes.
struct RetiredGLWindow
{
    std::unique_ptr<P::NativeWindow> native;
    void* glWindow = nullptr;
    RCPtr<LRenderer> renderer;
};

std::vector<RetiredGLWindow>& RetiredGLWindows()
{
    static std::vector<RetiredGLWindow> retired;
    return retired;
}

// Destroys the retired windows whose renderer nobody else holds (all of them with force).
void ReleaseRetiredGLWindows(bool force)
{
    auto& retired = RetiredGLWindows();
    for (auto it = retired.begin(); it != retired.end();)
    {
        if (!force && it->renderer && it->renderer->GetRefCount() > 1)
        {
            ++it;
            continue;
        }
        it->renderer = nullptr;
        P::Wgl::DestroyWindow(static_cast<P::Wgl::HWND>(it->glWindow));
        it->native.reset();
        it = retired.erase(it);
    }
}

HostDeviceContexts& DeviceContexts()
{
    static HostDeviceContexts provider;
    return provider;
}

RectT<std::int32_t> FromScreen(const P::ScreenRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t GetInt32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

P::PointerShape ShapeOf(CursorHandle cursor)
{
    SystemCursor shape = SystemCursor::Arrow;
    if (!GetSystemCursor(cursor, shape))
        return P::PointerShape::Arrow;
    switch (shape)
    {
    case SystemCursor::IBeam:
        return P::PointerShape::IBeam;
    case SystemCursor::Wait:
        return P::PointerShape::Wait;
    case SystemCursor::Cross:
        return P::PointerShape::Crosshair;
    case SystemCursor::SizeAll:
        return P::PointerShape::SizeAll;
    case SystemCursor::SizeNWSE:
        return P::PointerShape::SizeNWSE;
    case SystemCursor::SizeNESW:
        return P::PointerShape::SizeNESW;
    case SystemCursor::SizeWE:
        return P::PointerShape::SizeWE;
    case SystemCursor::SizeNS:
        return P::PointerShape::SizeNS;
    case SystemCursor::No:
        return P::PointerShape::No;
    case SystemCursor::Hand:
        return P::PointerShape::Hand;
    case SystemCursor::AppStarting:
        return P::PointerShape::WaitArrow;
    default:
        return P::PointerShape::Arrow;
    }
}
} // namespace

// --- Creation and life --------------------------------------------------------------------------

OSWindow::OSWindow() = default;

OSWindow* OSWindow::Create(const String& title, std::uint32_t style, std::uint32_t,
                           const RectT<std::int32_t>& clientRect, OSWindow* owner, std::int32_t rendererType)
{
    Platform::CheckUserInterfaceThread("OSWindow::Create");
    // The display starts with the first window and stays for the run: windows made later get
    // new ids, so that nothing still queued for a closed window reaches a new one.
    if (!P::NativeWindow::IsVideoStarted() && !P::NativeWindow::StartVideo())
        return nullptr;
    ReleaseRetiredGLWindows(false);
    P::NativeWindowOptions options;
    options.resizable = (style & WS_THICKFRAME) != 0;
    options.borderless = (style & WS_CAPTION) != WS_CAPTION;
    options.utility = owner != nullptr;
    options.opengl = rendererType == LRenderer::kOpenGL;
    std::unique_ptr<P::NativeWindow> native =
        P::NativeWindow::Create(std::wstring(title.GetBuffer()),
                                {clientRect.x, clientRect.y, clientRect.width, clientRect.height}, options);
    if (!native)
        return nullptr;
    std::unique_ptr<OSWindow> host(new OSWindow());
    host->mOwner = owner;
    host->mNativeId = native->GetId();
    if (options.opengl)
    {
        host->mGLWindow = P::Wgl::AttachSdlWindow(native->GetLibraryWindow());
        host->mHandle = reinterpret_cast<WindowHandle>(host->mGLWindow);
    }
    else
    {
        host->mHandle = reinterpret_cast<WindowHandle>(native.get());
    }
    host->mRendererType = rendererType;
    host->mNative = std::move(native);
    host->mNormalRect = host->GetWindowRect();

    OSWindow* window = host.get();
    Hosts().push_back(std::move(host));
    LRenderContextInfo::SetDeviceContextProvider(&DeviceContexts());
    P::MessageLoop::SetTargetHandler(window->MessageTarget(),
                                     [window](const P::LoopMessage& message) { window->OnMessage(message); });
    P::MessageLoop::SetWindowEventHandler(window->mNativeId, [window](const P::WindowEvent& event)
                                          { window->OnWindowEvent(event); });
    return window;
}

void OSWindow::Destroy(OSWindow* window)
{
    Platform::CheckUserInterfaceThread("OSWindow::Destroy");
    if (window == nullptr)
        return;
    window->DestroyOSWindow();
    if (window->mModal)
    {
        // Its modal loop is still on the stack: the loop ends and deletes it.
        window->mDeleteAfterModal = true;
        window->mContinueModal = false;
        return;
    }
    auto& hosts = Hosts();
    const auto found =
        std::find_if(hosts.begin(), hosts.end(), [window](const auto& host) { return host.get() == window; });
    if (found == hosts.end())
        return;
    // Out of the list first, so that nothing finds the host while it goes.
    std::unique_ptr<OSWindow> doomed = std::move(*found);
    hosts.erase(found);
}

void OSWindow::DestroyAll()
{
    ReleaseRetiredGLWindows(false);
    while (!Hosts().empty())
    {
        OSWindow* last = Hosts().back().get();
        // A host in its modal loop is only marked; it is taken off the list here all the same.
        Destroy(last);
        if (!Hosts().empty() && Hosts().back().get() == last)
        {
            last->mModal = false;
            Destroy(last);
        }
    }
    ReleaseRetiredGLWindows(false);
}

OSWindow* OSWindow::FromServices(IWindowOSServices* services)
{
    for (const auto& host : Hosts())
    {
        if (static_cast<IWindowOSServices*>(host.get()) == services)
            return host.get();
    }
    return nullptr;
}

OSWindow* OSWindow::FromHandle(WindowHandle handle)
{
    if (handle == nullptr)
        return nullptr;
    for (const auto& host : Hosts())
    {
        if (host->mHandle == handle)
            return host.get();
    }
    return nullptr;
}

void OSWindow::SetDpiForTests(std::uint32_t horizontal, std::uint32_t vertical)
{
    gDpiX = horizontal;
    gDpiY = vertical;
}

OSWindow::~OSWindow()
{
    DestroyNative();
    if (mRootWindow)
    {
        if (LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
            app->RemoveRootWindow(mRootWindow);
        mRootWindow->DetachFromOSWindow();
    }
    mRenderContext = nullptr;
    mRenderer = nullptr;
    mRootWindow = nullptr;
    if (mGLWindow != nullptr)
        P::Wgl::DestroyWindow(static_cast<P::Wgl::HWND>(mGLWindow));
    ReleaseRetiredGLWindows(false);
    // Windows it owned forget it.
    for (const auto& host : Hosts())
    {
        if (host->mOwner == this)
            host->mOwner = nullptr;
    }
}

DeviceContextHandle OSWindow::GetTargetHandle() const
{
    if (!mNative || mNative->GetTarget() == nullptr)
        return nullptr;
    return reinterpret_cast<DeviceContextHandle>(mNative->GetTarget());
}

NVRESULT OSWindow::Initialize(std::int32_t rendererType)
{
    if (!mNative)
        return E_FAIL;
    const RCPtr<LRenderer> renderer = LRenderer::Create(rendererType, mHandle);
    P::MessageLoop::SetTimer(MessageTarget(), kIdleTimerId, kIdleTimerMs);
    return AttachRootWindow(renderer);
}

NVRESULT OSWindow::AttachRootWindow(const RCPtr<LRenderer>& renderer)
{
    mRenderer = renderer;
    RectT<std::int32_t> client{0, 0, 0, 0};
    GetClientRect(client);
    if (mRenderer)
        mRenderer->InitRenderContextInfo(client, GetWindowHandle(), false, mRenderContext);
    mRootWindow = LRootWindow::Create(mRenderer, this);
    mRootWindow->AttachToOSWindow();
    if (LFrameworkApp* app = LFrameworkApp::GetFrameworkApp())
        app->AddRootWindow(mRootWindow);
    const RectT<std::int32_t> monitor =
        mNative ? FromScreen(mNative->GetDisplayRect()) : RectT<std::int32_t>{};
    mRootWindow->OnWindowMoved(GetWindowRect(), monitor);
    return S_OK;
}

void OSWindow::SetPlacementProfile(const std::string& company, const std::string& section)
{
    mProfileCompany = company;
    mProfileSection = section;
}

bool OSWindow::IsMainRootWindow() const
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    return mRootWindow && app != nullptr && app->GetRootWindow(0).Get() == mRootWindow.Get();
}

void OSWindow::DestroyOSWindow()
{
    if (!mNative)
        return;
    if (IsMainRootWindow() && !mProfileSection.empty())
    {
        // A window that is gone has nothing to show.
        if (!mDestroyedElsewhere)
            Redraw();
        // A place that cannot be saved is not restored at the next start; nothing else depends on it.
        static_cast<void>(
            P::WriteProfileBinary(mProfileCompany, mProfileSection, kPlacementName, ReadPlacement()));
    }
    DestroyNative();
}

void OSWindow::DestroyNative()
{
    if (!mNative)
        return;
    P::MessageLoop::KillTimer(MessageTarget(), kIdleTimerId);
    P::MessageLoop::CancelPaint(MessageTarget());
    P::MessageLoop::RemoveTargetHandler(MessageTarget());
    P::MessageLoop::RemoveWindowEventHandler(mNativeId);
    // The context presents to the window's surface: it goes first.
    mRenderContext = nullptr;
    if (mGLWindow != nullptr)
    {
        // The GL renderer keeps the window's device context for as long as it lives, and the
        // root window (which others may still hold) keeps the renderer: the display's window is
        // hidden now and goes with its GL window once the renderer has gone.
        mNative->Show(false);
        RetiredGLWindows().push_back({std::move(mNative), mGLWindow, mRenderer});
        mGLWindow = nullptr;
        return;
    }
    mNative.reset();
}

void* OSWindow::MessageTarget()
{
    return static_cast<void*>(static_cast<IWindowOSServices*>(this));
}

std::uint32_t OSWindow::GetNativeId() const
{
    return mNative ? mNativeId : 0;
}

RectT<std::int32_t> OSWindow::GetWindowRect() const
{
    return mNative ? FromScreen(mNative->GetWindowRect()) : RectT<std::int32_t>{0, 0, 0, 0};
}

RectT<std::int32_t> OSWindow::GetDisplayWorkArea() const
{
    if (!mNative)
        return ApplicationPlatform::GetWorkArea();
    const RectT<std::int32_t> area = FromScreen(mNative->GetDisplayWorkArea());
    return area.width > 0 && area.height > 0 ? area : ApplicationPlatform::GetWorkArea();
}

void OSWindow::MoveWindow(const RectT<std::int32_t>& windowRect)
{
    if (!mNative)
        return;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    mNative->GetFrame(left, top, right, bottom);
    mNative->SetClientRect({windowRect.x + left, windowRect.y + top, windowRect.width - left - right,
                            windowRect.height - top - bottom});
    // The display reports no move to the place it was given.
    if (!IsMinimized() && !mNative->IsMaximized())
        mNormalRect = GetWindowRect();
}

bool OSWindow::IsMinimized() const
{
    return mNative && (mRestorePending || mNative->IsMinimized());
}

void OSWindow::SetApplicationIcon()
{
    if (!mNative)
        return;
    const P::EmbeddedResource* resource = P::FindResource("ICON", "128_PNG");
    if (resource == nullptr)
        return;
    std::unique_ptr<P::Bitmap> icon = P::TakeDecodedAhead(resource->data);
    if (!icon && FAILED(P::Bitmap::DecodePng(resource->data, resource->size, icon)))
        return;
    P::BitmapLock lock;
    if (FAILED(icon->LockBits({0, 0, icon->GetWidth(), icon->GetHeight()}, P::LockMode::Read, lock)))
        return;
    const P::BitmapData& data = lock.GetData();
    mNative->SetIcon(reinterpret_cast<const std::uint32_t*>(data.scan0), data.width, data.height,
                     data.stride);
}

bool OSWindow::ApplyPlacement(const std::vector<std::uint8_t>& record)
{
    if (!mNative || record.size() != kPlacementSize)
        return false;
    const std::int32_t showCommand = GetInt32(record, 8);
    const std::int32_t left = GetInt32(record, 28);
    const std::int32_t top = GetInt32(record, 32);
    const std::int32_t right = GetInt32(record, 36);
    const std::int32_t bottom = GetInt32(record, 40);
    const RectT<std::int32_t> normal{left, top, right - left, bottom - top};
    if (normal.width > 0 && normal.height > 0)
    {
        MoveWindow(normal);
        mNormalRect = normal;
    }
    // A window saved minimised comes back minimised until it is restored; the display's own
    // minimising would show a window that is not to be seen yet.
    mRestorePending =
        showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE;
    return true;
}

std::vector<std::uint8_t> OSWindow::ReadPlacement() const
{
    std::vector<std::uint8_t> record(kPlacementSize, 0);
    // The display reports a window that another program destroyed as minimised on its way out:
    // it was not, as the user saw it.
    const bool minimized = mDestroyedElsewhere ? mRestorePending : IsMinimized();
    const bool maximized = mNative && mNative->IsMaximized();
    const std::int32_t showCommand = minimized   ? SW_SHOWMINIMIZED
                                     : maximized ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
    // Shown normally, the normal rectangle is the window's rectangle now; for a window that is gone
    // the display knows it no more, and it is the one its last move or size left.
    const RectT<std::int32_t> normal =
        showCommand == SW_SHOWNORMAL && !mDestroyedElsewhere ? GetWindowRect() : mNormalRect;
    PutInt32(record, 0, static_cast<std::int32_t>(kPlacementSize));
    PutInt32(record, 4, 0);
    PutInt32(record, 8, showCommand);
    PutInt32(record, 12, -1);
    PutInt32(record, 16, -1);
    PutInt32(record, 20, -1);
    PutInt32(record, 24, -1);
    PutInt32(record, 28, normal.x);
    PutInt32(record, 32, normal.y);
    PutInt32(record, 36, normal.x + normal.width);
    PutInt32(record, 40, normal.y + normal.height);
    return record;
}

std::int32_t OSWindow::ConstrainWindowRect(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                                           std::int32_t& bottom)
{
    if (!mRootWindow || !mNative)
        return 0;
    std::int32_t frameLeft = 0;
    std::int32_t frameTop = 0;
    std::int32_t frameRight = 0;
    std::int32_t frameBottom = 0;
    mNative->GetFrame(frameLeft, frameTop, frameRight, frameBottom);
    const std::int32_t frameWidth = frameLeft + frameRight;
    const std::int32_t frameHeight = frameTop + frameBottom;
    std::int32_t width = right - left - frameWidth;
    std::int32_t height = bottom - top - frameHeight;
    if (mRootWindow->ConstrainClientSize(width, height) == 0)
        return 0;
    right = left + width + frameWidth;
    bottom = top + height + frameHeight;
    return 1;
}

// --- Messages -----------------------------------------------------------------------------------

void OSWindow::OnMessage(const P::LoopMessage& message)
{
    switch (message.message)
    {
    case P::WM_PAINT:
        Paint();
        break;
    case P::WM_CLOSE:
        // The window object goes with its window.
        Destroy(this);
        break;
    default:
        // The idle timer only starts a new idle period, which the loop does for any message.
        break;
    }
}

void OSWindow::OnWindowEvent(const P::WindowEvent& event)
{
    if (!mNative)
        return;
    switch (event.kind)
    {
    case P::WindowEventKind::Exposed:
    case P::WindowEventKind::Shown:
        Invalidate();
        break;
    case P::WindowEventKind::Resized:
        OnResized(event.x, event.y, false);
        break;
    case P::WindowEventKind::Minimized:
    {
        const P::ScreenRect client = mNative->GetClientRect();
        OnResized(client.width, client.height, true);
        break;
    }
    case P::WindowEventKind::Maximized:
    case P::WindowEventKind::Restored:
    {
        const P::ScreenRect client = mNative->GetClientRect();
        OnResized(client.width, client.height, false);
        break;
    }
    case P::WindowEventKind::Moved:
        OnMoved();
        break;
    case P::WindowEventKind::CloseRequested:
        OnCloseRequested();
        break;
    case P::WindowEventKind::DestroyedElsewhere:
        OnDestroyedElsewhere();
        break;
    case P::WindowEventKind::FocusGained:
        OnFocusGained();
        break;
    case P::WindowEventKind::FocusLost:
        OnFocusLost();
        break;
    case P::WindowEventKind::PointerEntered:
        mPointerInside = true;
        ApplyCursor();
        break;
    case P::WindowEventKind::PointerLeft:
        mPointerInside = false;
        OnPointerLeft();
        break;
    case P::WindowEventKind::DisplayChanged:
        if (mRootWindow)
            mRootWindow->RefreshWindowSize();
        break;
    default:
        OnInputEvent(event);
        break;
    }
}

void OSWindow::OnResized(std::int32_t width, std::int32_t height, bool minimized)
{
    if (!mRootWindow)
        return;
    if (!minimized)
    {
        mRootWindow->OnWindowResized(width, height);
        mRootWindow->SetWindowChanged();
        if (!mNative->IsMaximized())
            mNormalRect = GetWindowRect();
    }
    // The display has no sizing proposal to limit beforehand: a size the root window does not
    // allow is taken back, which comes round here again.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = width;
    std::int32_t bottom = height;
    std::int32_t frameLeft = 0;
    std::int32_t frameTop = 0;
    std::int32_t frameRight = 0;
    std::int32_t frameBottom = 0;
    mNative->GetFrame(frameLeft, frameTop, frameRight, frameBottom);
    right += frameLeft + frameRight;
    bottom += frameTop + frameBottom;
    ConstrainWindowRect(left, top, right, bottom);
    const std::int32_t clientWidth = right - left - frameLeft - frameRight;
    const std::int32_t clientHeight = bottom - top - frameTop - frameBottom;
    if (mRenderContext)
        mRenderContext->viewport = {0, 0, clientWidth, clientHeight};
    if (!minimized && (clientWidth != width || clientHeight != height))
    {
        const P::ScreenRect client = mNative->GetClientRect();
        mNative->SetClientRect({client.x, client.y, clientWidth, clientHeight});
    }
    if (!minimized)
        Invalidate();
}

void OSWindow::OnMoved()
{
    if (!mRootWindow)
        return;
    if (mOffScreen)
    {
        mRootWindow->SetWindowChanged();
        mOffScreen = false;
    }
    const RectT<std::int32_t> window = GetWindowRect();
    const RectT<std::int32_t> screen = ApplicationPlatform::GetVirtualScreenRect();
    if (window.x < screen.x || window.y < screen.y || window.x + window.width > screen.x + screen.width ||
        window.y + window.height > screen.y + screen.height)
    {
        mOffScreen = true;
    }
    if (!IsMinimized() && !mNative->IsMaximized())
        mNormalRect = window;
    mRootWindow->OnWindowMoved(window, FromScreen(mNative->GetDisplayRect()));
}

void OSWindow::OnCloseRequested()
{
    // A window under a modal one cannot be closed from its frame.
    if (!mRootWindow || mInputDisabled)
        return;
    if (IsMainRootWindow())
    {
        // The application decides, when its queue is delivered at idle.
        QueueOnCenter(GetNotificationDistributor(), LFrameworkApp::kExitRequest);
        return;
    }
    mRootWindow->Close();
}

void OSWindow::OnDestroyedElsewhere()
{
    // What the window had (the main window's place) is kept as at any close; then the host goes on
    // without its native window until the application or its root window ends it.
    mDestroyedElsewhere = true;
    DestroyOSWindow();
    if (!mRootWindow)
        return;
    if (IsMainRootWindow())
    {
        // A close from outside, which the application may refuse (during a transfer) and then
        // owes the window (LApplicationBase).
        QueueOnCenter(GetNotificationDistributor(), LFrameworkApp::kExitRequest);
        return;
    }
    mRootWindow->Close();
}

bool OSWindow::OnKickIdle(std::int32_t count)
{
    return ApplicationPlatform::IdleRule(count);
}

// --- Painting -----------------------------------------------------------------------------------

void OSWindow::RequestPaint()
{
    P::MessageLoop::RequestPaint(MessageTarget());
}

void OSWindow::Paint()
{
    Platform::CheckUserInterfaceThread("OSWindow::Paint");
    P::MessageLoop::CancelPaint(MessageTarget());
    if (!mRootWindow || !mRenderContext || !mRenderer || !mNative)
    {
        // Nothing to draw with yet: the request is answered, so that it is not asked again and
        // again; the root window's first invalidation asks anew.
        mUpdateRegion.Clear();
        return;
    }
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    const bool hasUpdate = mUpdateRegion.GetBounds(left, top, right, bottom);
    RectRegion local;
    mRootWindow->TakeDirtyRegion(local);
    // The context's region is this pass's alone: what earlier passes presented is not shown again,
    // and a whole-window pass is seen as one.
    mRenderContext->dirtyRegion.Clear();
    mRenderContext->dirtyRegion.CopyFrom(local);
    if (hasUpdate)
        mRenderContext->dirtyRegion.AddRect(left, top, right, bottom);
    mRenderer->RenderStart(mRenderContext);
    // The whole surface due: the tree draws everything. Otherwise the tree draws only what the
    // framework marked dirty, and what only the display lost is shown again from the surface.
    const RectRegionNode* head = mRenderContext->dirtyRegion.GetHead();
    const RectT<std::int32_t>& viewport = mRenderContext->viewport;
    const bool whole = mRenderContext->dirtyRegion.GetRectCount() == 1 && head->left == viewport.x &&
                       head->top == viewport.y && head->right - head->left == viewport.width &&
                       head->bottom - head->top == viewport.height;
    try
    {
        mRootWindow->DrawRegion(whole ? mRenderContext->dirtyRegion : local);
    }
    catch (...)
    {
        mRenderer->RenderFinish(mRenderContext);
        mUpdateRegion.Clear();
        throw;
    }
    mRenderer->RenderFinish(mRenderContext);
    mUpdateRegion.Clear();
}

// --- IWindowOSServices --------------------------------------------------------------------------

NVRESULT OSWindow::SetTitle(const String& text)
{
    Platform::CheckUserInterfaceThread("OSWindow::SetTitle");
    if (!mNative)
        return E_FAIL;
    mNative->SetTitle(std::wstring(text.GetBuffer()));
    return S_OK;
}

NVRESULT OSWindow::Invalidate()
{
    Platform::CheckUserInterfaceThread("OSWindow::Invalidate");
    if (!mNative)
        return E_FAIL;
    const P::ScreenRect client = mNative->GetClientRect();
    mUpdateRegion.Clear();
    mUpdateRegion.AddRect(0, 0, client.width, client.height);
    RequestPaint();
    return S_OK;
}

NVRESULT OSWindow::InvalidateRect(const RectT<std::int32_t>& rect)
{
    Platform::CheckUserInterfaceThread("OSWindow::InvalidateRect");
    if (!mNative)
        return E_FAIL;
    const P::ScreenRect client = mNative->GetClientRect();
    const std::int32_t left = std::max(rect.x, 0);
    const std::int32_t top = std::max(rect.y, 0);
    const std::int32_t right = std::min(rect.x + rect.width, client.width);
    const std::int32_t bottom = std::min(rect.y + rect.height, client.height);
    if (right > left && bottom > top)
    {
        mUpdateRegion.AddRect(left, top, right, bottom);
        RequestPaint();
    }
    return S_OK;
}

NVRESULT OSWindow::GetClientRect(RectT<std::int32_t>& rect)
{
    if (!mNative)
        return E_FAIL;
    const P::ScreenRect client = mNative->GetClientRect();
    if (client.width < 0 || client.height < 0)
        return S_OK;
    rect = {0, 0, client.width, client.height};
    return S_OK;
}

NVRESULT OSWindow::ScreenToClient(PointT<std::int32_t>& clientPoint, const PointT<std::int32_t>& screenPoint)
{
    if (!mNative)
        return E_FAIL;
    const P::ScreenRect client = mNative->GetClientRect();
    clientPoint = {screenPoint.x - client.x, screenPoint.y - client.y};
    return S_OK;
}

NVRESULT OSWindow::ClientToScreen(PointT<std::int32_t>& screenPoint, const PointT<std::int32_t>& clientPoint)
{
    if (!mNative)
        return E_FAIL;
    const P::ScreenRect client = mNative->GetClientRect();
    screenPoint = {clientPoint.x + client.x, clientPoint.y + client.y};
    return S_OK;
}

NVRESULT OSWindow::SetWindowRect(const RectT<std::int32_t>& rect)
{
    Platform::CheckUserInterfaceThread("OSWindow::SetWindowRect");
    if (!mNative)
        return E_FAIL;
    mNative->SetClientRect({rect.x, rect.y, rect.width, rect.height});
    return S_OK;
}

std::int32_t OSWindow::Show(std::int32_t command)
{
    Platform::CheckUserInterfaceThread("OSWindow::Show");
    if (!mNative)
        return 0;
    const bool wasVisible = mNative->IsShown();
    switch (command)
    {
    case SW_HIDE:
        mNative->Show(false);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        mNative->Show(true);
        mNative->Minimize();
        break;
    case SW_SHOWMAXIMIZED:
        mNative->Show(true);
        mNative->Maximize();
        break;
    case SW_RESTORE:
        mRestorePending = false;
        mNative->Show(true);
        mNative->Restore();
        break;
    default:
        mNative->Show(true);
        break;
    }
    return wasVisible ? 1 : 0;
}

NVRESULT OSWindow::Redraw()
{
    if (!mNative)
        return E_FAIL;
    Invalidate();
    Paint();
    return S_OK;
}

NVRESULT OSWindow::BringToTop()
{
    if (!mNative)
        return E_FAIL;
    mNative->Raise();
    return S_OK;
}

NVRESULT OSWindow::SetTopMost(bool topMost)
{
    if (!mNative)
        return E_FAIL;
    mNative->SetAlwaysOnTop(topMost);
    return S_OK;
}

NVRESULT OSWindow::EndModalLoop(std::int32_t result)
{
    if (mModal)
    {
        mModalResult = result;
        mContinueModal = false;
        mModal = false;
        return S_OK;
    }
    Destroy(this);
    return S_OK;
}

std::int32_t OSWindow::RunModalLoop()
{
    Platform::CheckUserInterfaceThread("OSWindow::RunModalLoop");
    if (!mNative)
        return -1;
    mModal = true;
    OSWindow* parent = mOwner;
    if (parent != nullptr && !parent->mInputDisabled)
        parent->mInputDisabled = true;
    mInputDisabled = false;
    if (parent != nullptr && parent->mNative)
        mNative->SetModalFor(parent->mNative.get());
    bool showWhenIdle = !mNative->IsShown();
    mContinueModal = true;
    const bool ended = P::MessageLoop::RunNested(
        [this, &showWhenIdle](std::int32_t count)
        {
            if (showWhenIdle && mNative)
            {
                mNative->Show(true);
                showWhenIdle = false;
            }
            return OnKickIdle(count);
        },
        [this] { return mContinueModal; });
    mModal = false;
    mContinueModal = false;
    // The owner may have gone meanwhile (it forgets itself in the owned windows).
    parent = mOwner;
    if (parent != nullptr)
    {
        parent->mInputDisabled = false;
        if (IsActive() && parent->mNative)
            parent->SetFocus();
    }
    if (!ended && !mDeleteAfterModal)
        return -1;
    const std::int32_t result = mModalResult;
    mDeleteAfterModal = false;
    Destroy(this);
    return ended ? result : -1;
}

bool OSWindow::IsActive()
{
    if (!mNative)
        return false;
    const std::uint32_t focus = P::NativeWindow::GetKeyboardFocusId();
    if (focus == mNativeId)
        return true;
    if (IsMainRootWindow())
        return focus == 0 || (mOwner != nullptr && focus == mOwner->GetNativeId());
    return false;
}

bool OSWindow::HasFocus()
{
    return mNative && mNative->HasKeyboardFocus();
}

NVRESULT OSWindow::SetFocus()
{
    if (!mNative)
        return E_FAIL;
    mNative->TakeKeyboardFocus();
    // The window has the focus when the native window returns, but the display's report of it
    // comes only after the events already waiting (among them the press that made the window take
    // the focus). The gain is handled now, before the window's next input: that press then finds
    // the window active and its root window's focus restored, and the report, when it comes,
    // undoes nothing the press did (a menu it opened stays open).
    if (mNative->HasKeyboardFocus())
        OnFocusGained();
    return S_OK;
}

CursorHandle OSWindow::SetCursor(CursorHandle cursor)
{
    if (cursor == mCursor)
        return cursor;
    const CursorHandle previous = mCursor;
    mCursor = cursor;
    // The display has one pointer shape for every window: it is this window's while the pointer
    // or the keyboard is here, and comes back when either returns.
    if (mPointerInside || HasFocus())
        ApplyCursor();
    return previous;
}

void OSWindow::ApplyCursor()
{
    if (mNative && mCursor != nullptr)
        P::NativeWindow::SetPointerShape(ShapeOf(mCursor));
}

NVRESULT OSWindow::GetCursorPosition(PointT<std::int32_t>& point)
{
    if (mCaptured)
    {
        point = mLastMousePoint;
        return S_OK;
    }
    if (!mNative)
        return E_FAIL;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t buttons = 0;
    P::NativeWindow::GetGlobalPointer(x, y, buttons);
    ScreenToClient(point, {x, y});
    mLastMousePoint = point;
    return S_OK;
}

std::uint32_t OSWindow::GetMouseButtons()
{
    if (mCaptured)
        return mHeldButtons;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t buttons = 0;
    P::NativeWindow::GetGlobalPointer(x, y, buttons);
    mHeldButtons = buttons;
    return buttons;
}

WindowHandle OSWindow::GetParentWindow()
{
    return mOwner != nullptr ? mOwner->GetWindowHandle() : nullptr;
}

NVRESULT OSWindow::GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical)
{
    horizontal = gDpiX;
    vertical = gDpiY;
    if (horizontal == 0 || vertical == 0)
    {
        // One scale for the whole desktop, as its settings give it.
        horizontal = mNative ? mNative->GetDesktopDpi() : 96;
        vertical = horizontal;
    }
    // Unless that is too large for the window's screen.
    if (mDpiLimit != 0)
    {
        horizontal = std::min(horizontal, mDpiLimit);
        vertical = std::min(vertical, mDpiLimit);
    }
    return S_OK;
}
} // namespace NV

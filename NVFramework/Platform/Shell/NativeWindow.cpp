#include "Platform/Shell/NativeWindow.h"

#include "Platform/GL/Wgl.h"
#include "Platform/LoadedLibraries.h"
#include "Platform/MemoryPages.h"
#include "Platform/SdlLibrary.h"
#include "Platform/Shell/EventTranslation.h"
#include "Platform/Shell/X11Desktop.h"
#include "Platform/UserInterfaceThread.h"
#include "Platform/WideText.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace NV::Platform
{
namespace
{
int gVideoStarts = 0;
std::uint32_t gVideoStartAttempts = 0;

// An X or Wayland display named in the environment, or a display driver chosen by name (a test's
// offscreen one). Without either the library would fall back to its offscreen driver by itself:
// windows nobody sees, and a run waiting for its window to close that never ends.
bool HasDisplayToShowOn()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

std::map<PointerShape, SDL_Cursor*>& Cursors()
{
    static std::map<PointerShape, SDL_Cursor*> cursors;
    return cursors;
}

SDL_SystemCursor LibraryCursor(PointerShape shape)
{
    switch (shape)
    {
    case PointerShape::IBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case PointerShape::Wait:
        return SDL_SYSTEM_CURSOR_WAIT;
    case PointerShape::Crosshair:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case PointerShape::WaitArrow:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case PointerShape::SizeNWSE:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case PointerShape::SizeNESW:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case PointerShape::SizeWE:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case PointerShape::SizeNS:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case PointerShape::SizeAll:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case PointerShape::No:
        return SDL_SYSTEM_CURSOR_NO;
    case PointerShape::Hand:
        return SDL_SYSTEM_CURSOR_HAND;
    case PointerShape::Arrow:
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Copies presented rectangles to the window's surface and shows them.
class SurfaceTarget : public WindowTarget
{
public:
    explicit SurfaceTarget(SDL_Window* window) : mWindow(window) {}

protected:
    NVRESULT Show(const PixelRect& rect, const std::uint32_t* pixels, std::int32_t stride) override
    {
        // The surface is made again after the window changed size; asking each time follows it.
        SDL_Surface* surface = Sdl().SDL_GetWindowSurface(mWindow);
        if (surface == nullptr)
            return E_FAIL;
        const int left = std::max(rect.x, 0);
        const int top = std::max(rect.y, 0);
        const int right = std::min(rect.x + rect.width, surface->w);
        const int bottom = std::min(rect.y + rect.height, surface->h);
        if (right <= left || bottom <= top)
            return S_OK;
        const bool locked = SDL_MUSTLOCK(surface) && Sdl().SDL_LockSurface(surface) == 0;
        const std::uint32_t* source =
            pixels + static_cast<std::ptrdiff_t>(top - rect.y) * stride + (left - rect.x);
        auto* destination = static_cast<std::uint8_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(top) * surface->pitch +
                            static_cast<std::ptrdiff_t>(left) * surface->format->BytesPerPixel;
        const int converted =
            Sdl().SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, source, stride * 4,
                                    surface->format->format, destination, surface->pitch);
        if (locked)
            Sdl().SDL_UnlockSurface(surface);
        if (converted != 0)
            return E_FAIL;
        const SDL_Rect shown{left, top, right - left, bottom - top};
        return Sdl().SDL_UpdateWindowSurfaceRects(mWindow, &shown, 1) == 0 ? S_OK : E_FAIL;
    }

    // The display's own picture of the window, where it is 32-bit words whose top byte is alpha
    // or unused and the rectangle lies inside it: the window's first picture is then written
    // once, not first into a copy as large as the window.
    std::uint32_t* BeginShow(const PixelRect& rect, std::int32_t& stride) override
    {
        SDL_Surface* surface = Sdl().SDL_GetWindowSurface(mWindow);
        if (surface == nullptr || rect.x + rect.width > surface->w || rect.y + rect.height > surface->h ||
            surface->pitch % 4 != 0 ||
            (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
             surface->format->format != SDL_PIXELFORMAT_ARGB8888))
            return nullptr;
        if (SDL_MUSTLOCK(surface) && Sdl().SDL_LockSurface(surface) != 0)
            return nullptr;
        mWriting = surface;
        stride = surface->pitch / 4;
        return static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(rect.y) * stride +
               rect.x;
    }

    NVRESULT EndShow(const PixelRect& rect) override
    {
        if (mWriting != nullptr && SDL_MUSTLOCK(mWriting))
            Sdl().SDL_UnlockSurface(mWriting);
        mWriting = nullptr;
        const SDL_Rect shown{rect.x, rect.y, rect.width, rect.height};
        return Sdl().SDL_UpdateWindowSurfaceRects(mWindow, &shown, 1) == 0 ? S_OK : E_FAIL;
    }

private:
    SDL_Window* mWindow;
    // The surface between BeginShow and EndShow.
    SDL_Surface* mWriting = nullptr;
};
} // namespace

struct NativeWindow::Impl
{
    SDL_Window* window = nullptr;
    std::unique_ptr<SurfaceTarget> target;
    bool decorated = true;
    // The frame the window manager announced before the window was first shown: the display
    // library learns the frame only from the shown window, and a place given before then must
    // already count it.
    bool frameAsked = false;
    int announcedFrame[4] = {0, 0, 0, 0}; // left, top, right, bottom
    // The client area's place last given, which a window that is shown later gets again.
    bool placed = false;
    int placedX = 0;
    int placedY = 0;

    // Puts the client area's corner at (x, y). The display library places the frame's corner at
    // the point it is given less the frame it knows, which it learns only some time after the
    // window is shown: until then the frame the window manager announced is taken off here.
    void MoveClientTo(int x, int y, const int (&frame)[4])
    {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (Sdl().SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
            top = left = bottom = right = 0;
        placed = true;
        placedX = x;
        placedY = y;
        Sdl().SDL_SetWindowPosition(window, x - frame[0] + left, y - frame[1] + top);
    }
};

namespace
{
void SetVideoHints()
{
    // The first click on a window that is not active is a click like any other, as the
    // framework's windows expect.
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Presented pictures go straight to the display's own window surface: the picture is the
    // renderer's already, and a GL texture in between would only load a GL driver for it.
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// A start of the display begun ahead on a thread of its own (StartVideoAhead), and whether it
// succeeded; read only after the thread is joined. The thread is the display library's own, so
// that what the library keeps for each thread goes with it.
struct VideoAhead
{
    SDL_Thread* thread = nullptr;
    bool started = false;
};

VideoAhead& Ahead()
{
    static VideoAhead ahead;
    return ahead;
}

// Starts the display library: false when it could not reach the display. A display named in
// the environment that refuses the connection (an X server resetting itself after its last
// client left refuses whoever comes during the reset) makes the library fall back to a driver
// that shows nothing, and report success: unless a driver was chosen by name, that counts as a
// failed start, never as windows nobody sees.
bool StartDisplayLibrary()
{
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = Sdl().SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        X11Desktop::WatchDisplay();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0')
        return true;
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
    {
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Sdl().SDL_SetError("the display could not be reached");
        return false;
    }
    return true;
}

int SDLCALL StartVideoOnThread(void*)
{
    Ahead().started = StartDisplayLibrary();
    return 0;
}

// Waits for a start begun ahead: true when it started the display (then it is the caller's).
bool JoinVideoStartedAhead()
{
    VideoAhead& ahead = Ahead();
    if (ahead.thread == nullptr)
        return false;
    Sdl().SDL_WaitThread(ahead.thread, nullptr);
    ahead.thread = nullptr;
    const bool started = ahead.started;
    ahead.started = false;
    return started;
}
} // namespace

bool NativeWindow::StartVideo()
{
    if (gVideoStarts > 0)
    {
        ++gVideoStarts;
        return true;
    }
    // A start begun ahead that failed is tried again here, so that its reason is this thread's.
    if (!JoinVideoStartedAhead())
    {
        SetVideoHints();
        if (!HasDisplayToShowOn())
            return false;
        ++gVideoStartAttempts;
        if (!StartDisplayLibrary())
            return false;
    }
    ++gVideoStarts;
    return true;
}

void NativeWindow::StartVideoAhead()
{
    if (gVideoStarts > 0 || Ahead().thread != nullptr || !HasDisplayToShowOn())
        return;
    SetVideoHints();
    ++gVideoStartAttempts;
    // Connecting to the display and its input method takes tens of milliseconds, mostly reading
    // the input method's compose table; nothing else calls the display library until StartVideo
    // takes the result over. Without a thread for it the display starts with the first window.
    Ahead().thread = Sdl().SDL_CreateThread(&StartVideoOnThread, "NVDisplayStart", nullptr);
}

void NativeWindow::DropVideoStartedAhead()
{
    if (JoinVideoStartedAhead())
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void NativeWindow::StopVideo()
{
    if (gVideoStarts == 0 || --gVideoStarts > 0)
        return;
    for (const auto& entry : Cursors())
        Sdl().SDL_FreeCursor(entry.second);
    Cursors().clear();
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool NativeWindow::IsVideoStarted()
{
    return gVideoStarts > 0;
}

std::uint32_t NativeWindow::GetVideoStartAttempts()
{
    return gVideoStartAttempts;
}

std::unique_ptr<NativeWindow> NativeWindow::Create(const std::wstring& title, const ScreenRect& client,
                                                   const NativeWindowOptions& options)
{
    CheckUserInterfaceThread("NativeWindow::Create");
    if (gVideoStarts == 0)
    {
        Sdl().SDL_SetError("the display is not started");
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    if (options.utility)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (options.opengl)
    {
        Wgl::UseSdlWindowFormat(true);
        flags |= SDL_WINDOW_OPENGL;
        // The GL library stays loaded for the run once a GL window needed it, rather than being
        // unloaded with the last GL window and loaded again with the next; so does the driver it
        // loaded, whatever a later version of SDL does at its end (see LoadedLibraries.h).
        static const bool glLoaded = []
        {
            const bool loaded = Sdl().SDL_GL_LoadLibrary(nullptr) == 0;
            KeepLoadedLibraries();
            return loaded;
        }();
        (void)glLoaded;
    }
    SDL_Window* window = Sdl().SDL_CreateWindow(WideToUtf8(title).c_str(), client.x, client.y,
                                                std::max(client.width, 1), std::max(client.height, 1), flags);
    if (window == nullptr)
        return nullptr;
    X11Desktop::WatchWindow(window);
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->decorated = !options.borderless;
    if (!options.opengl)
    {
        impl->target = std::make_unique<SurfaceTarget>(window);
        // The window's first picture is written whole into the display's picture of it: that is
        // made now and its memory taken, where the window is made (for a main window made while
        // the program waits, off the path to its first picture), instead of page by page then.
        // A window whose size changes before it is shown has it made anew, as before.
        if (SDL_Surface* surface = Sdl().SDL_GetWindowSurface(window);
            surface != nullptr && !SDL_MUSTLOCK(surface))
            MapPagesNow(surface->pixels,
                        static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    }
    return std::unique_ptr<NativeWindow>(new NativeWindow(std::move(impl)));
}

NativeWindow::NativeWindow(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

NativeWindow::~NativeWindow()
{
    CheckUserInterfaceThread("NativeWindow::~NativeWindow");
    mImpl->target.reset();
    X11Desktop::ForgetWindow(mImpl->window);
    Sdl().SDL_DestroyWindow(mImpl->window);
}

std::uint32_t NativeWindow::GetId() const
{
    return Sdl().SDL_GetWindowID(mImpl->window);
}

void* NativeWindow::GetLibraryWindow() const
{
    return mImpl->window;
}

void NativeWindow::SetTitle(const std::wstring& title)
{
    CheckUserInterfaceThread("NativeWindow::SetTitle");
    Sdl().SDL_SetWindowTitle(mImpl->window, WideToUtf8(title).c_str());
}

ScreenRect NativeWindow::GetClientRect() const
{
    ScreenRect rect;
    Sdl().SDL_GetWindowPosition(mImpl->window, &rect.x, &rect.y);
    Sdl().SDL_GetWindowSize(mImpl->window, &rect.width, &rect.height);
    // Before the window is shown the display library knows only the point it was given, which
    // is the frame's corner where the frame was taken off (MoveClientTo).
    if (mImpl->placed && !IsShown())
    {
        rect.x = mImpl->placedX;
        rect.y = mImpl->placedY;
    }
    return rect;
}

void NativeWindow::GetFrame(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                            std::int32_t& bottom) const
{
    int t = 0;
    int l = 0;
    int b = 0;
    int r = 0;
    if (Sdl().SDL_GetWindowBordersSize(mImpl->window, &t, &l, &b, &r) != 0)
        t = l = b = r = 0;
    if (t == 0 && l == 0 && b == 0 && r == 0 && mImpl->decorated)
    {
        // Not known to the display library yet: the frame the window manager announces. Asked
        // once, before the window is first shown (a shown window's frame is the library's).
        int* frame = mImpl->announcedFrame;
        if (!mImpl->frameAsked && !IsShown())
        {
            mImpl->frameAsked = true;
            if (!X11Desktop::RequestFrameExtents(mImpl->window, frame[0], frame[1], frame[2], frame[3]))
                frame[0] = frame[1] = frame[2] = frame[3] = 0;
        }
        l = frame[0];
        t = frame[1];
        r = frame[2];
        b = frame[3];
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
}

ScreenRect NativeWindow::GetWindowRect() const
{
    const ScreenRect client = GetClientRect();
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    GetFrame(left, top, right, bottom);
    return {client.x - left, client.y - top, client.width + left + right, client.height + top + bottom};
}

void NativeWindow::SetClientRect(const ScreenRect& client)
{
    CheckUserInterfaceThread("NativeWindow::SetClientRect");
    Sdl().SDL_SetWindowSize(mImpl->window, std::max(client.width, 1), std::max(client.height, 1));
    int frame[4] = {0, 0, 0, 0};
    GetFrame(frame[0], frame[1], frame[2], frame[3]);
    mImpl->MoveClientTo(client.x, client.y, frame);
}

void NativeWindow::SetResizable(bool resizable)
{
    CheckUserInterfaceThread("NativeWindow::SetResizable");
    Sdl().SDL_SetWindowResizable(mImpl->window, resizable ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::Show(bool show)
{
    CheckUserInterfaceThread("NativeWindow::Show");
    if (!show)
    {
        Sdl().SDL_HideWindow(mImpl->window);
        return;
    }
    if (IsShown())
        return;
    // A window the window manager minimised comes back where its frame was, which the display
    // library still knows. It is not placed again: the window manager may still be drawing the
    // window's way back, and the library would take a point of that way for the window's place.
    if (IsMinimized())
    {
        Sdl().SDL_ShowWindow(mImpl->window);
        return;
    }
    // A place given to a window before it is shown is not always kept by the display (X11 may
    // map it where it was made): it is given again once the window is up.
    const ScreenRect current = GetClientRect();
    const int x = mImpl->placed ? mImpl->placedX : current.x;
    const int y = mImpl->placed ? mImpl->placedY : current.y;
    Sdl().SDL_ShowWindow(mImpl->window);
    // The display's own report of the mapped window is taken in first, so that it cannot undo
    // the place given after it.
    Sdl().SDL_PumpEvents();
    int frame[4] = {0, 0, 0, 0};
    GetFrame(frame[0], frame[1], frame[2], frame[3]);
    mImpl->MoveClientTo(x, y, frame);
}

bool NativeWindow::IsShown() const
{
    return (Sdl().SDL_GetWindowFlags(mImpl->window) & SDL_WINDOW_SHOWN) != 0;
}

void NativeWindow::Minimize()
{
    CheckUserInterfaceThread("NativeWindow::Minimize");
    Sdl().SDL_MinimizeWindow(mImpl->window);
}

void NativeWindow::Maximize()
{
    CheckUserInterfaceThread("NativeWindow::Maximize");
    Sdl().SDL_MaximizeWindow(mImpl->window);
}

void NativeWindow::Restore()
{
    CheckUserInterfaceThread("NativeWindow::Restore");
    Sdl().SDL_RestoreWindow(mImpl->window);
}

bool NativeWindow::IsMinimized() const
{
    return (Sdl().SDL_GetWindowFlags(mImpl->window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool NativeWindow::IsMaximized() const
{
    return (Sdl().SDL_GetWindowFlags(mImpl->window) & SDL_WINDOW_MAXIMIZED) != 0;
}

void NativeWindow::Raise()
{
    CheckUserInterfaceThread("NativeWindow::Raise");
    Sdl().SDL_RaiseWindow(mImpl->window);
}

void NativeWindow::SetAlwaysOnTop(bool onTop)
{
    CheckUserInterfaceThread("NativeWindow::SetAlwaysOnTop");
    Sdl().SDL_SetWindowAlwaysOnTop(mImpl->window, onTop ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::SetModalFor(NativeWindow* parent)
{
    CheckUserInterfaceThread("NativeWindow::SetModalFor");
    if (parent != nullptr)
        Sdl().SDL_SetWindowModalFor(mImpl->window, parent->mImpl->window);
}

bool NativeWindow::HasKeyboardFocus() const
{
    return Sdl().SDL_GetKeyboardFocus() == mImpl->window;
}

void NativeWindow::TakeKeyboardFocus()
{
    CheckUserInterfaceThread("NativeWindow::TakeKeyboardFocus");
    if (Sdl().SDL_SetWindowInputFocus(mImpl->window) != 0)
        return;
    // The display reports the new focus as an event, and the display library knows the focus
    // only from its events: until it reads that one, HasKeyboardFocus and GetKeyboardFocusId
    // answer the focus of before. The window's own input could then not tell that the window has
    // just become the active one: a press on a window that nothing had activated (the window or
    // box above it closed, and without a window manager nobody gives the focus back) takes the
    // focus for itself, and would be dropped as a press on an inactive window. So the report is
    // waited for here and taken in: the focus is this window's when the call returns, and the
    // report stays queued after the events that came before it.
    X11Desktop::RoundTrip(mImpl->window);
    Sdl().SDL_PumpEvents();
}

void NativeWindow::SetIcon(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                           std::int32_t stride)
{
    CheckUserInterfaceThread("NativeWindow::SetIcon");
    if (pixels == nullptr || width < 1 || height < 1)
        return;
    SDL_Surface* icon = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), width, height, 32, stride, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr)
        return;
    Sdl().SDL_SetWindowIcon(mImpl->window, icon);
    Sdl().SDL_FreeSurface(icon);
}

ScreenRect NativeWindow::GetDisplayRect() const
{
    int index = Sdl().SDL_GetWindowDisplayIndex(mImpl->window);
    if (index < 0)
        index = 0;
    SDL_Rect bounds{0, 0, 0, 0};
    if (Sdl().SDL_GetDisplayBounds(index, &bounds) != 0)
        return {};
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

ScreenRect NativeWindow::GetDisplayWorkArea() const
{
    int index = Sdl().SDL_GetWindowDisplayIndex(mImpl->window);
    if (index < 0)
        index = 0;
    SDL_Rect bounds{0, 0, 0, 0};
    if (Sdl().SDL_GetDisplayUsableBounds(index, &bounds) != 0)
        return GetDisplayRect();
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

namespace
{
constexpr double kMinimumDpi = 48.0;
constexpr double kMaximumDpi = 960.0;

bool IsUsableDpi(double dpi)
{
    return dpi >= kMinimumDpi && dpi <= kMaximumDpi;
}
} // namespace

std::uint32_t NativeWindow::RoundPhysicalDpi(double dpi)
{
    if (!IsUsableDpi(dpi))
        return 0;
    return static_cast<std::uint32_t>(std::lround(dpi / 24.0)) * 24;
}

std::uint32_t NativeWindow::GetDesktopDpi() const
{
    const double xft = X11Desktop::ReadXftDpi(mImpl->window);
    if (IsUsableDpi(xft))
        return static_cast<std::uint32_t>(std::lround(xft));
    if (const char* scale = std::getenv("GDK_SCALE"); scale != nullptr && *scale != '\0')
    {
        char* end = nullptr;
        const long factor = std::strtol(scale, &end, 10);
        if (*end == '\0' && factor > 0 && IsUsableDpi(96.0 * static_cast<double>(factor)))
            return static_cast<std::uint32_t>(96 * factor);
    }
    int index = Sdl().SDL_GetWindowDisplayIndex(mImpl->window);
    if (index < 0)
        index = 0;
    float diagonal = 0.0f;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (Sdl().SDL_GetDisplayDPI(index, &diagonal, &horizontal, &vertical) == 0)
    {
        if (const std::uint32_t rounded = RoundPhysicalDpi((horizontal + vertical) / 2.0))
            return rounded;
    }
    // Where the outputs report no size (a virtual X server's), the screen the server states.
    if (const std::uint32_t rounded = RoundPhysicalDpi(X11Desktop::ReadScreenDpi(mImpl->window)))
        return rounded;
    return 96;
}

WindowTarget* NativeWindow::GetTarget()
{
    CheckUserInterfaceThread("NativeWindow::GetTarget");
    return mImpl->target.get();
}

bool NativeWindow::SetPointerShape(PointerShape shape)
{
    CheckUserInterfaceThread("NativeWindow::SetPointerShape");
    if (gVideoStarts == 0)
        return false;
    SDL_Cursor*& cursor = Cursors()[shape];
    if (cursor == nullptr)
        cursor = Sdl().SDL_CreateSystemCursor(LibraryCursor(shape));
    if (cursor == nullptr)
        return false;
    Sdl().SDL_SetCursor(cursor);
    return true;
}

void NativeWindow::GetGlobalPointer(std::int32_t& x, std::int32_t& y, std::uint32_t& buttons)
{
    int px = 0;
    int py = 0;
    const Uint32 state = gVideoStarts > 0 ? Sdl().SDL_GetGlobalMouseState(&px, &py) : 0;
    x = px;
    y = py;
    buttons = ((state & SDL_BUTTON_LMASK) != 0 ? 1u : 0u) | ((state & SDL_BUTTON_MMASK) != 0 ? 2u : 0u) |
              ((state & SDL_BUTTON_RMASK) != 0 ? 4u : 0u);
}

void NativeWindow::WarpGlobalPointer(std::int32_t x, std::int32_t y)
{
    if (gVideoStarts > 0)
        Sdl().SDL_WarpMouseGlobal(x, y);
}

bool NativeWindow::GetKeyState(std::int32_t virtualKey, bool& down, bool& toggled)
{
    down = false;
    toggled = false;
    if (gVideoStarts == 0)
        return false;
    const SDL_Keymod mod = Sdl().SDL_GetModState();
    const Uint32 buttons = Sdl().SDL_GetGlobalMouseState(nullptr, nullptr);
    switch (virtualKey)
    {
    case 0x01:
        down = (buttons & SDL_BUTTON_LMASK) != 0;
        return true;
    case 0x02:
        down = (buttons & SDL_BUTTON_RMASK) != 0;
        return true;
    case 0x04:
        down = (buttons & SDL_BUTTON_MMASK) != 0;
        return true;
    case 0x14:
        toggled = (mod & KMOD_CAPS) != 0;
        break;
    case 0x90:
        toggled = (mod & KMOD_NUM) != 0;
        break;
    case 0x91:
        toggled = (mod & KMOD_SCROLL) != 0;
        break;
    case 0xA0:
        down = (mod & KMOD_LSHIFT) != 0;
        return true;
    case 0xA1:
        down = (mod & KMOD_RSHIFT) != 0;
        return true;
    case 0xA2:
        down = (mod & KMOD_LCTRL) != 0;
        return true;
    case 0xA3:
        down = (mod & KMOD_RCTRL) != 0;
        return true;
    case 0xA4:
        down = (mod & KMOD_LALT) != 0;
        return true;
    case 0xA5:
        down = (mod & KMOD_RALT) != 0;
        return true;
    default:
        break;
    }
    // Shift, Ctrl and Alt stand for either side: the modifier state knows them best.
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU)
    {
        const std::uint32_t mask = ModifiersFromLibrary(mod);
        down = (mask & (virtualKey == VK_SHIFT ? 0x8u : virtualKey == VK_CONTROL ? 0x1u : 0x40u)) != 0;
        return true;
    }
    int count = 0;
    const Uint8* keys = Sdl().SDL_GetKeyboardState(&count);
    for (int scancode = 0; keys != nullptr && scancode < count && !down; ++scancode)
    {
        if (keys[scancode] != 0)
        {
            const auto code = static_cast<SDL_Scancode>(scancode);
            down = VirtualKeyFromLibrary(Sdl().SDL_GetKeyFromScancode(code), code) == virtualKey;
        }
    }
    return true;
}

std::uint32_t NativeWindow::GetKeyboardFocusId()
{
    if (gVideoStarts == 0)
        return 0;
    SDL_Window* focus = Sdl().SDL_GetKeyboardFocus();
    return focus != nullptr ? Sdl().SDL_GetWindowID(focus) : 0;
}

std::string NativeWindow::GetLastErrorText()
{
    return Sdl().SDL_GetError();
}
} // namespace NV::Platform

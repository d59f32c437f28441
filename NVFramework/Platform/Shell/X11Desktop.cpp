#include "Platform/Shell/X11Desktop.h"

#include "Platform/Clock.h"
#include "Platform/SdlLibrary.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace NV::Platform::X11Desktop
{
namespace
{
// How long a window manager that says it answers the frame request may take: it answers at
// once, so this only bounds a manager that claims more than it does.
constexpr int kFrameRequestTries = 100;
constexpr std::uint32_t kFrameRequestStepMs = 2;

// Xlib's few functions used here, from the library that the display library has loaded for its
// X11 windows (the program is not linked against it); null where it cannot be had.
struct XlibFunctions
{
    decltype(&::XFree) XFree = nullptr;
    decltype(&::XGetWindowProperty) XGetWindowProperty = nullptr;
    decltype(&::XInternAtom) XInternAtom = nullptr;
    decltype(&::XPutBackEvent) XPutBackEvent = nullptr;
    decltype(&::XSendEvent) XSendEvent = nullptr;
    decltype(&::XSetErrorHandler) XSetErrorHandler = nullptr;
    decltype(&::XSetIOErrorHandler) XSetIOErrorHandler = nullptr;
    decltype(&::XSync) XSync = nullptr;
};

const XlibFunctions* Xlib()
{
    static const XlibFunctions* const functions = []() -> const XlibFunctions*
    {
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        static XlibFunctions found;
        bool complete = true;
        const auto lookUp = [&](auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            complete = complete && function != nullptr;
        };
        lookUp(found.XFree, "XFree");
        lookUp(found.XGetWindowProperty, "XGetWindowProperty");
        lookUp(found.XInternAtom, "XInternAtom");
        lookUp(found.XPutBackEvent, "XPutBackEvent");
        lookUp(found.XSendEvent, "XSendEvent");
        lookUp(found.XSetErrorHandler, "XSetErrorHandler");
        lookUp(found.XSetIOErrorHandler, "XSetIOErrorHandler");
        lookUp(found.XSync, "XSync");
        return complete ? &found : nullptr;
    }();
    return functions;
}

bool GetX11Window(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    if (window == nullptr || Xlib() == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (Sdl().SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr && xwindow != 0;
}

// A property's items as they came (32-bit items arrive as longs); false when it is not there in
// that type and format.
template <class Use>
bool WithProperty(Display* display, ::Window window, Atom property, Atom type, int format, long length,
                  Use use)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (Xlib()->XGetWindowProperty(display, window, property, 0, length, False, type, &actualType,
                                   &actualFormat, &count, &after, &data) != Success)
        return false;
    const bool found = data != nullptr && actualType == type && actualFormat == format;
    if (found)
        use(data, count);
    if (data != nullptr)
        Xlib()->XFree(data);
    return found;
}

bool WindowManagerSupports(Display* display, Atom wanted)
{
    const Atom supported = Xlib()->XInternAtom(display, "_NET_SUPPORTED", True);
    if (supported == None)
        return false;
    bool found = false;
    WithProperty(display, DefaultRootWindow(display), supported, XA_ATOM, 32, 4096,
                 [&](const unsigned char* data, unsigned long count)
                 {
                     const auto* atoms = reinterpret_cast<const Atom*>(data);
                     for (unsigned long i = 0; i < count && !found; ++i)
                         found = atoms[i] == wanted;
                 });
    return found;
}

bool ReadFrameExtents(Display* display, ::Window window, Atom extents, int& left, int& top, int& right,
                      int& bottom)
{
    bool complete = false;
    WithProperty(display, window, extents, XA_CARDINAL, 32, 4,
                 [&](const unsigned char* data, unsigned long count)
                 {
                     if (count != 4)
                         return;
                     // Left, right, top, bottom.
                     const auto* sizes = reinterpret_cast<const long*>(data);
                     left = static_cast<int>(sizes[0]);
                     right = static_cast<int>(sizes[1]);
                     top = static_cast<int>(sizes[2]);
                     bottom = static_cast<int>(sizes[3]);
                     complete = true;
                 });
    return complete;
}
} // namespace

bool RequestFrameExtents(SDL_Window* window, int& left, int& top, int& right, int& bottom)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow))
        return false;
    const Atom request = Xlib()->XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
    const Atom extents = Xlib()->XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (request == None || extents == None || !WindowManagerSupports(display, request))
        return false;
    if (ReadFrameExtents(display, xwindow, extents, left, top, right, bottom))
        return true;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    Xlib()->XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
    for (int i = 0; i < kFrameRequestTries; ++i)
    {
        // A round trip: whatever the manager did before it reads our next request is seen.
        Xlib()->XSync(display, False);
        if (ReadFrameExtents(display, xwindow, extents, left, top, right, bottom))
            return true;
        SleepMs(kFrameRequestStepMs);
    }
    return false;
}

void RoundTrip(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (GetX11Window(window, display, xwindow))
        Xlib()->XSync(display, False);
}

double ParseXftDpi(const char* resources)
{
    if (resources == nullptr)
        return 0.0;
    static const char kName[] = "Xft.dpi";
    for (const char* line = resources; *line != '\0';)
    {
        while (*line == ' ' || *line == '\t')
            ++line;
        const char* end = std::strchr(line, '\n');
        if (end == nullptr)
            end = line + std::strlen(line);
        if (std::strncmp(line, kName, sizeof kName - 1) == 0)
        {
            const char* at = line + sizeof kName - 1;
            while (at < end && (*at == ' ' || *at == '\t'))
                ++at;
            if (at < end && *at == ':')
            {
                const std::string value(at + 1, end);
                char* parsed = nullptr;
                const double dpi = std::strtod(value.c_str(), &parsed);
                if (parsed != value.c_str() && dpi > 0.0)
                    return dpi;
            }
        }
        line = *end == '\n' ? end + 1 : end;
    }
    return 0.0;
}

double ReadXftDpi(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow))
        return 0.0;
    const Atom resources = Xlib()->XInternAtom(display, "RESOURCE_MANAGER", True);
    if (resources == None)
        return 0.0;
    double dpi = 0.0;
    // The database is text of a few kilobytes; a megabyte bounds a damaged one.
    WithProperty(display, DefaultRootWindow(display), resources, XA_STRING, 8, 1L << 18,
                 [&](const unsigned char* data, unsigned long count)
                 {
                     const std::string text(reinterpret_cast<const char*>(data), count);
                     dpi = ParseXftDpi(text.c_str());
                 });
    return dpi;
}
double ScreenDpi(int widthPixels, int heightPixels, int widthMillimetres, int heightMillimetres)
{
    constexpr double kMillimetresPerInch = 25.4;
    if (widthPixels <= 0 || heightPixels <= 0 || widthMillimetres <= 0 || heightMillimetres <= 0)
        return 0.0;
    const double horizontal = widthPixels * kMillimetresPerInch / widthMillimetres;
    const double vertical = heightPixels * kMillimetresPerInch / heightMillimetres;
    return (horizontal + vertical) / 2.0;
}

double ReadScreenDpi(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow))
        return 0.0;
    // The sizes the server sent when the connection opened, kept in the display's own record.
    const Screen* screen = DefaultScreenOfDisplay(display);
    if (screen == nullptr)
        return 0.0;
    return ScreenDpi(screen->width, screen->height, screen->mwidth, screen->mheight);
}

namespace
{
// The program's windows on the display, and the X ids of every window it ever made there: the
// X library calls the error handler on whichever thread reads the error, at any point of the run
// (the exit's too), so the record is never destroyed.
struct OurWindows
{
    std::mutex lock;
    std::vector<SDL_Window*> watched;
    std::vector<unsigned long> ids;
    // Those of the watched that another program destroyed.
    std::vector<unsigned long> destroyedElsewhere;
};

OurWindows& Ours()
{
    static OurWindows* const ours = new OurWindows;
    return *ours;
}

bool IsOurWindowId(unsigned long id)
{
    OurWindows& ours = Ours();
    const std::lock_guard<std::mutex> held(ours.lock);
    return std::find(ours.ids.begin(), ours.ids.end(), id) != ours.ids.end();
}

// The event type that reports a window destroyed by another program; 0 before the display starts.
std::atomic<std::uint32_t> gDestroyedType{0};

// The handler installed before ours: the display library's, which passes errors on to the X
// library's own.
std::atomic<XErrorHandler> gEarlierErrorHandler{nullptr};

int OnDisplayError(Display* display, XErrorEvent* error)
{
    if (error != nullptr && IsErrorOfVanishedWindow(error->error_code, IsOurWindowId(error->resourceid)))
        return 0;
    const XErrorHandler earlier = gEarlierErrorHandler.load();
    return earlier != nullptr ? earlier(display, error) : 0;
}

// The X library's handler of a lost connection must not return (its caller would end the process
// with exit()).
int OnDisplayLost(Display* display)
{
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    std::fprintf(stderr,
                 "%s: the connection to the display %s was lost (its X server ended or closed it); the "
                 "program ends.\n",
                 program_invocation_short_name, name != nullptr ? name : "");
    std::fflush(stderr);
    std::_Exit(kDisplayLostExitStatus);
}

// The display library's events go through here as it queues them, on the thread that pumps them
// (the user-interface thread). The X events of the window-manager kind are enabled only to see
// a window of ours destroyed: that becomes an event of our own type; all of them are dropped.
int SDLCALL FilterDisplayEvents(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 ||
        message->msg.x11.event.type != DestroyNotify)
        return 0;
    const ::Window gone = message->msg.x11.event.xdestroywindow.window;
    std::uint32_t windowId = 0;
    {
        OurWindows& ours = Ours();
        const std::lock_guard<std::mutex> held(ours.lock);
        for (SDL_Window* window : ours.watched)
        {
            Display* display = nullptr;
            ::Window xwindow = 0;
            if (GetX11Window(window, display, xwindow) && xwindow == gone)
                windowId = Sdl().SDL_GetWindowID(window);
        }
        if (windowId != 0)
            ours.destroyedElsewhere.push_back(gone);
    }
    if (windowId != 0 && gDestroyedType.load() != 0)
    {
        SDL_Event destroyed{};
        destroyed.type = gDestroyedType.load();
        destroyed.user.windowID = windowId;
        Sdl().SDL_PushEvent(&destroyed);
    }
    return 0;
}
} // namespace

bool IsErrorOfVanishedWindow(int errorCode, bool resourceIsOurWindow)
{
    return errorCode == BadWindow || (errorCode == BadDrawable && resourceIsOurWindow);
}

void WatchDisplay()
{
    static std::once_flag registered;
    std::call_once(registered,
                   []
                   {
                       const std::uint32_t type = Sdl().SDL_RegisterEvents(1);
                       if (type != static_cast<std::uint32_t>(-1))
                           gDestroyedType.store(type);
                   });
    // Each start again: the display library puts back the handler it found when it stops, and
    // its events' state and filter go with its events part.
    if (const XlibFunctions* xlib = Xlib())
    {
        const XErrorHandler earlier = xlib->XSetErrorHandler(&OnDisplayError);
        if (earlier != &OnDisplayError)
            gEarlierErrorHandler.store(earlier);
        xlib->XSetIOErrorHandler(&OnDisplayLost);
    }
    Sdl().SDL_SetEventFilter(&FilterDisplayEvents, nullptr);
    Sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WatchWindow(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow))
        return;
    OurWindows& ours = Ours();
    const std::lock_guard<std::mutex> held(ours.lock);
    ours.watched.push_back(window);
    ours.ids.push_back(xwindow);
}

void ForgetWindow(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    const bool x11 = GetX11Window(window, display, xwindow);
    bool gone = false;
    {
        OurWindows& ours = Ours();
        const std::lock_guard<std::mutex> held(ours.lock);
        ours.watched.erase(std::remove(ours.watched.begin(), ours.watched.end(), window), ours.watched.end());
        const auto found = std::find(ours.destroyedElsewhere.begin(), ours.destroyedElsewhere.end(), xwindow);
        gone = x11 && found != ours.destroyedElsewhere.end();
        if (gone)
            ours.destroyedElsewhere.erase(found);
    }
    if (!gone)
        return;
    // The display library may still take the window for shown (a window manager letting go of it
    // changes its state properties, which the library reads as the window shown again). Its
    // destruction then hides it first and waits for the window's unmapping, which a window that
    // is gone never reports: the wait finds this one, put at the head of the events read.
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = display;
    unmapped.xunmap.event = xwindow;
    unmapped.xunmap.window = xwindow;
    if (const XlibFunctions* xlib = Xlib())
        xlib->XPutBackEvent(display, &unmapped);
}

bool IsWindowDestroyedEvent(const SDL_Event& event, std::uint32_t& windowId)
{
    const std::uint32_t type = gDestroyedType.load();
    if (type == 0 || event.type != type)
        return false;
    windowId = event.user.windowID;
    return true;
}

} // namespace NV::Platform::X11Desktop

/*
 * Implements the handle-based GL layer by making every handle a heap object: a window records its
 * back end, its chosen format and, for EGL, its pbuffer surface; a device context only points at
 * its window; a rendering context records its back end and format. Calls are expected in order:
 * make a window, GetDC, choose and set a format, create a context, then make it current on a
 * window of the same back end and format. SetPixelFormat is where the EGL surface is made or SDL's
 * attributes are set. EGL is reached only through pointers loaded on the first call of Egl(), and
 * its display and configuration are found once and kept. Errors and the current context are per
 * thread.
 */
#include "Platform/GL/Wgl.h"

#include "Platform/LoadedLibraries.h"
#include "Platform/SdlLibrary.h"
#include "Platform/UserInterfaceThread.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace NV::Platform::Wgl
{
enum class BackEnd
{
    Egl,
    Sdl,
};

// Freed only by DestroyWindow; its device contexts hold a raw pointer to it and are not told when
// it goes.
struct GLWindow
{
    BackEnd backEnd = BackEnd::Egl;
    SDL_Window* sdlWindow = nullptr;
    // True only for probe windows made by NewSdlProbe, so DestroyWindow destroys the SDL window
    // only when this layer created it.
    bool ownsSdlWindow = false;
    // Set by SetPixelFormat on an EGL window and destroyed by DestroyWindow; stays EGL_NO_SURFACE
    // on SDL windows.
    EGLSurface surface = EGL_NO_SURFACE;
    // Only the EGL path uses the size, as the pbuffer's dimensions; for an attached SDL window it
    // is the size read at attach time and never updated.
    std::int32_t width = 1;
    std::int32_t height = 1;
    // 0 means no format yet; otherwise a 1-based index into the back end's format table.
    std::int32_t format = 0;
};

struct GLDeviceContext
{
    // Not owned: ReleaseDC deletes the device context and leaves the window alone.
    GLWindow* window = nullptr;
};

struct GLRenderingContext
{
    BackEnd backEnd = BackEnd::Egl;
    // Copied from the window at creation; wglMakeCurrent accepts only a window whose back end and
    // format both equal these.
    std::int32_t format = 0;
    // Exactly one of eglContext and sdlContext is used, chosen by backEnd.
    EGLContext eglContext = EGL_NO_CONTEXT;
    SDL_GLContext sdlContext = nullptr;
};

namespace
{
// EGL's functions, loaded at the first context made without a window (the program is not linked
// against the library: only contexts without a display need it). A library that cannot be loaded
// ends the process as the dynamic loader does for a missing library.
#define NV_EGL_FUNCTIONS(X)                                                                                  \
    X(eglBindAPI)                                                                                            \
    X(eglChooseConfig)                                                                                       \
    X(eglCreateContext)                                                                                      \
    X(eglCreatePbufferSurface)                                                                               \
    X(eglDestroyContext)                                                                                     \
    X(eglDestroySurface)                                                                                     \
    X(eglGetConfigAttrib)                                                                                    \
    X(eglGetError)                                                                                           \
    X(eglGetPlatformDisplay)                                                                                 \
    X(eglGetProcAddress)                                                                                     \
    X(eglInitialize)                                                                                         \
    X(eglMakeCurrent)                                                                                        \
    X(eglSwapBuffers)

// The X-macro gives one pointer per listed name, typed by decltype as the function egl.h declares,
// so each lookup result is cast to that exact signature.
struct EglFunctions
{
#define NV_EGL_FUNCTION(name) decltype(&::name) name = nullptr;
    NV_EGL_FUNCTIONS(NV_EGL_FUNCTION)
#undef NV_EGL_FUNCTION
};

// _Exit ends at once without atexit handlers or static destructors; stderr is flushed by hand
// first so the reason is not lost.
[[noreturn]] void EndWithoutEgl(const char* reason)
{
    std::fprintf(stderr, "%s\n", reason != nullptr ? reason : "libEGL.so.1");
    std::fflush(stderr);
    std::_Exit(127);
}

const EglFunctions& Egl()
{
    // A function-local static is initialised once even with concurrent callers; any later call
    // that needs EGL, including wglGetProcAddress for a gl name, loads the library here if nothing
    // did before.
    static const EglFunctions functions = []
    {
        // The handle is never closed, so the looked-up pointers stay valid for the rest of the
        // process.
        void* library = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            EndWithoutEgl(dlerror());
        EglFunctions found;
#define NV_EGL_LOOKUP(name)                                                                                  \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name));                              \
    if (found.name == nullptr)                                                                               \
        EndWithoutEgl(dlerror());
        NV_EGL_FUNCTIONS(NV_EGL_LOOKUP)
#undef NV_EGL_LOOKUP
        return found;
    }();
    return functions;
}

// Only failures write it; a successful call leaves the previous code in place, so a caller that
// wants a clean reading calls SetLastError(0) first.
thread_local std::uint32_t tLastError = ERROR_SUCCESS;
// Holds the text of the latest back-end failure on this thread; a later failure overwrites it, so
// FormatErrorMessage(ERROR_BACK_END) always gives the most recent text.
thread_local std::wstring tBackEndText;
// The context this thread made current through wglMakeCurrent; per thread because GL currency is
// per thread.
thread_local GLRenderingContext* tCurrent = nullptr;

// Returns 0 so callers can write return Fail(code) as a failing BOOL.
BOOL Fail(std::uint32_t code)
{
    tLastError = code;
    return 0;
}

std::wstring Widen(std::string_view text)
{
    // Converts byte by byte: each char becomes one wide character, with no UTF-8 decoding.
    return std::wstring(text.begin(), text.end());
}

BOOL FailBackEnd(std::string_view what, std::string_view detail)
{
    tBackEndText = Widen(what);
    if (!detail.empty())
    {
        // For example what "SDL_GL_CreateContext" with detail "x" gives the text
        // "SDL_GL_CreateContext: x"; an empty detail adds no colon.
        tBackEndText += L": " + Widen(detail);
    }
    return Fail(ERROR_BACK_END);
}

BOOL FailEgl(std::string_view what)
{
    char code[16];
    // The code is printed as at least four hex digits, for example 255 becomes "0x00FF", and
    // stands as the detail after the failing call's name.
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(Egl().eglGetError()));
    return FailBackEnd(what, code);
}

// The surfaceless display, initialised on first use and kept for the process.
EGLDisplay EglDisplay()
{
    static EGLDisplay display = []
    {
        EGLDisplay d =
            Egl().eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A failed initialisation is stored as EGL_NO_DISPLAY and never retried for the rest of
        // the process.
        if (d != EGL_NO_DISPLAY && Egl().eglInitialize(d, nullptr, nullptr) != EGL_TRUE)
        {
            d = EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

// The one pbuffer configuration: 8 bits for each of red, green, blue and alpha, no depth or
// stencil, drawable by desktop GL.
EGLConfig EglConfig()
{
    static EGLConfig config = []
    {
        EGLConfig c = nullptr;
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
        EGLint count = 0;
        EGLDisplay display = EglDisplay();
        if (display == EGL_NO_DISPLAY ||
            Egl().eglChooseConfig(display, attributes, &c, 1, &count) != EGL_TRUE || count < 1)
        {
            c = nullptr;
        }
        return c;
    }();
    return config;
}

struct Format
{
    bool doubleBuffered;
};
// The EGL back end has one format (pbuffers are single-buffered); SDL's are double- and
// single-buffered RGBA.
constexpr Format kEglFormats[] = {{false}};
constexpr Format kSdlFormats[] = {{true}, {false}};

std::int32_t FormatCount(BackEnd backEnd)
{
    return backEnd == BackEnd::Egl ? static_cast<std::int32_t>(std::size(kEglFormats))
                                   : static_cast<std::int32_t>(std::size(kSdlFormats));
}

// Indices are 1-based: SDL index 2 gives kSdlFormats[1], the single-buffered one; 0, negatives or
// anything past the table's count give null.
const Format* FindFormat(BackEnd backEnd, std::int32_t index)
{
    if (index < 1 || index > FormatCount(backEnd))
    {
        return nullptr;
    }
    return backEnd == BackEnd::Egl ? &kEglFormats[index - 1] : &kSdlFormats[index - 1];
}

// The device context's window, or null with the error set.
GLWindow* WindowOf(HDC dc)
{
    // GetDC never rejects a null window, so a device context for it reaches the second check and
    // fails with ERROR_INVALID_WINDOW_HANDLE.
    if (dc == nullptr)
    {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (dc->window == nullptr)
    {
        Fail(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return dc->window;
}

// The device context is ignored; the answer is the same static string for every window.
const char* GetExtensionsString(HDC)
{
    return "WGL_ARB_extensions_string";
}

// No format of either back end keeps its back buffer through a swap, so a choice that asks for
// swap copy finds none; others are matched against double buffering and drawing to windows.
BOOL ChoosePixelFormatExtended(HDC dc, const std::int32_t* intAttributes, const float*,
                               std::uint32_t maxFormats, std::int32_t* formats, std::uint32_t* formatCount)
{
    GLWindow* window = WindowOf(dc);
    if (window == nullptr || formatCount == nullptr)
    {
        return Fail(ERROR_INVALID_HANDLE);
    }
    int wantDouble = -1;
    bool wantCopy = false;
    // Attributes are read as name and value pairs up to a zero name; a null list sets nothing, and
    // every format of the back end is listed.
    for (const std::int32_t* a = intAttributes; a != nullptr && a[0] != 0; a += 2)
    {
        if (a[0] == 0x2011) // double buffer
        {
            wantDouble = a[1] != 0 ? 1 : 0;
        }
        else if (a[0] == 0x2007 && a[1] == 0x2029) // swap method: copy
        {
            wantCopy = true;
        }
    }
    *formatCount = 0;
    // Success with zero formats is possible: an SDL window asked for double buffering gets only
    // format 1, an EGL window gets none, and a swap-copy request gets none on either back end; at
    // most maxFormats are written.
    for (std::int32_t i = 1; i <= FormatCount(window->backEnd) && !wantCopy; ++i)
    {
        const Format* format = FindFormat(window->backEnd, i);
        if ((wantDouble < 0 || (wantDouble == 1) == format->doubleBuffered) && *formatCount < maxFormats)
        {
            formats[(*formatCount)++] = i;
        }
    }
    return 1;
}

GLWindow* NewSdlProbe()
{
    // Hidden and OpenGL-capable so SDL can create a GL context on it without showing anything; it
    // is destroyed by DestroyWindow because ownsSdlWindow is true.
    SDL_Window* sdl = Sdl().SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (sdl == nullptr)
    {
        FailBackEnd("SDL_CreateWindow", Sdl().SDL_GetError());
        return nullptr;
    }
    return new GLWindow{BackEnd::Sdl, sdl, true, EGL_NO_SURFACE, 1, 1, 0};
}
} // namespace

HWND CreatePbufferWindow(std::int32_t width, std::int32_t height)
{
    CheckUserInterfaceThread("Wgl::CreatePbufferWindow");
    // No EGL work happens here; the pbuffer surface is made later by SetPixelFormat with these
    // clamped sides, so 0 x -5 becomes 1 x 1.
    return new GLWindow{
        BackEnd::Egl, nullptr, false, EGL_NO_SURFACE, width < 1 ? 1 : width, height < 1 ? 1 : height, 0};
}

HWND AttachSdlWindow(void* sdlWindow)
{
    CheckUserInterfaceThread("Wgl::AttachSdlWindow");
    if (sdlWindow == nullptr)
    {
        Fail(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto* sdl = static_cast<SDL_Window*>(sdlWindow);
    int w = 1;
    int h = 1;
    // The window's size is read once here and not followed later.
    Sdl().SDL_GetWindowSize(sdl, &w, &h);
    return new GLWindow{BackEnd::Sdl, sdl, false, EGL_NO_SURFACE, w, h, 0};
}

// An SDL model window gets an SDL probe; anything else, null included, gets a 1 x 1 pbuffer
// window.
HWND CreateProbeWindow(HWND like)
{
    if (like != nullptr && like->backEnd == BackEnd::Sdl)
    {
        return NewSdlProbe();
    }
    return CreatePbufferWindow(1, 1);
}

BOOL DestroyWindow(HWND window)
{
    if (window == nullptr)
    {
        return Fail(ERROR_INVALID_WINDOW_HANDLE);
    }
    // Contexts and device contexts that still refer to the window are not touched here.
    if (window->surface != EGL_NO_SURFACE)
    {
        Egl().eglDestroySurface(EglDisplay(), window->surface);
    }
    if (window->ownsSdlWindow)
    {
        Sdl().SDL_DestroyWindow(window->sdlWindow);
    }
    delete window;
    return 1;
}

HDC GetDC(HWND window)
{
    return new GLDeviceContext{window};
}

std::int32_t ReleaseDC(HWND, HDC dc)
{
    if (dc == nullptr)
    {
        return 0;
    }
    delete dc;
    return 1;
}

std::int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    GLWindow* window = WindowOf(dc);
    if (window == nullptr || request == nullptr)
    {
        return 0;
    }
    if (window->backEnd == BackEnd::Egl)
    {
        if (EglConfig() == nullptr)
        {
            FailEgl("eglChooseConfig");
            return 0;
        }
        return 1;
    }
    // The request's other fields are ignored: the EGL back end always answers its single format 1,
    // while SDL answers 1 for a double-buffered request and 2 otherwise, matching kSdlFormats'
    // order.
    return (request->dwFlags & PFD_DOUBLEBUFFER) != 0 ? 1 : 2;
}

BOOL SetPixelFormat(HDC dc, std::int32_t format, const PIXELFORMATDESCRIPTOR*)
{
    GLWindow* window = WindowOf(dc);
    if (window == nullptr)
    {
        return 0;
    }
    // The index is checked before the already-set test, so an out-of-range index fails even on a
    // window that already has a format.
    const Format* chosen = FindFormat(window->backEnd, format);
    if (chosen == nullptr)
    {
        return Fail(ERROR_INVALID_PIXEL_FORMAT);
    }
    if (window->format != 0)
    {
        // The same format again returns success without making a second surface or resetting SDL's
        // attributes.
        return window->format == format ? 1 : Fail(ERROR_INVALID_PIXEL_FORMAT);
    }
    if (window->backEnd == BackEnd::Egl)
    {
        if (EglConfig() == nullptr)
        {
            return FailEgl("eglChooseConfig");
        }
        const EGLint attributes[] = {EGL_WIDTH, window->width, EGL_HEIGHT, window->height, EGL_NONE};
        window->surface = Egl().eglCreatePbufferSurface(EglDisplay(), EglConfig(), attributes);
        if (window->surface == EGL_NO_SURFACE)
        {
            return FailEgl("eglCreatePbufferSurface");
        }
    }
    else
    {
        // SDL reads the attributes when it makes a context; the host's windows are made with
        // SDL_WINDOW_OPENGL under the same attributes.
        UseSdlWindowFormat(chosen->doubleBuffered);
    }
    // Recorded only after the surface or attributes are in place, so a failed call leaves the
    // window without a format and it can be tried again.
    window->format = format;
    return 1;
}

std::int32_t DescribePixelFormat(HDC dc, std::int32_t format, std::uint32_t size,
                                 PIXELFORMATDESCRIPTOR* descriptor)
{
    GLWindow* window = WindowOf(dc);
    if (window == nullptr)
    {
        return 0;
    }
    const Format* described = FindFormat(window->backEnd, format);
    if (described == nullptr)
    {
        Fail(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    if (descriptor != nullptr && size >= sizeof(PIXELFORMATDESCRIPTOR))
    {
        EGLint red = 8;
        EGLint green = 8;
        EGLint blue = 8;
        EGLint alpha = 8;
        if (window->backEnd == BackEnd::Egl && EglConfig() != nullptr)
        {
            Egl().eglGetConfigAttrib(EglDisplay(), EglConfig(), EGL_RED_SIZE, &red);
            Egl().eglGetConfigAttrib(EglDisplay(), EglConfig(), EGL_GREEN_SIZE, &green);
            Egl().eglGetConfigAttrib(EglDisplay(), EglConfig(), EGL_BLUE_SIZE, &blue);
            Egl().eglGetConfigAttrib(EglDisplay(), EglConfig(), EGL_ALPHA_SIZE, &alpha);
        }
        std::memset(descriptor, 0, sizeof *descriptor);
        descriptor->nSize = sizeof(PIXELFORMATDESCRIPTOR);
        descriptor->nVersion = 1;
        descriptor->dwFlags =
            PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (described->doubleBuffered ? PFD_DOUBLEBUFFER : 0u);
        descriptor->iPixelType = PFD_TYPE_RGBA;
        descriptor->cColorBits = static_cast<std::uint8_t>(red + green + blue + alpha);
        descriptor->cRedBits = static_cast<std::uint8_t>(red);
        descriptor->cRedShift = static_cast<std::uint8_t>(green + blue);
        descriptor->cGreenBits = static_cast<std::uint8_t>(green);
        descriptor->cGreenShift = static_cast<std::uint8_t>(blue);
        descriptor->cBlueBits = static_cast<std::uint8_t>(blue);
        descriptor->cAlphaBits = static_cast<std::uint8_t>(alpha);
        descriptor->cAlphaShift = static_cast<std::uint8_t>(red + green + blue);
    }
    // The count is returned whether or not a descriptor was filled; with the four 8-bit channels
    // the colour bits are 32, red shifts 16, green 8, blue stays 0 from the memset and alpha
    // shifts 24.
    return FormatCount(window->backEnd);
}

HGLRC wglCreateContext(HDC dc)
{
    CheckUserInterfaceThread("Wgl::wglCreateContext");
    GLWindow* window = WindowOf(dc);
    if (window == nullptr)
    {
        return nullptr;
    }
    // A format set on the window is what guarantees EglConfig() is non-null below, since
    // SetPixelFormat refused to record one otherwise.
    if (window->format == 0)
    {
        Fail(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    if (window->backEnd == BackEnd::Egl)
    {
        if (Egl().eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        {
            FailEgl("eglBindAPI");
            return nullptr;
        }
        EGLContext context = Egl().eglCreateContext(EglDisplay(), EglConfig(), EGL_NO_CONTEXT, nullptr);
        if (context == EGL_NO_CONTEXT)
        {
            FailEgl("eglCreateContext");
            return nullptr;
        }
        // The driver the display loaded stays for the run (see LoadedLibraries.h).
        KeepLoadedLibraries();
        // Not made current; the caller does that with wglMakeCurrent.
        return new GLRenderingContext{BackEnd::Egl, window->format, context, nullptr};
    }
    // SDL makes a new context current; the caller's current context is put back.
    SDL_Window* previousWindow = Sdl().SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = Sdl().SDL_GL_GetCurrentContext();
    SDL_GLContext context = Sdl().SDL_GL_CreateContext(window->sdlWindow);
    if (context == nullptr)
    {
        FailBackEnd("SDL_GL_CreateContext", Sdl().SDL_GetError());
        return nullptr;
    }
    // Restores whatever was current before, even nothing, so tCurrent still matches the real
    // current context.
    Sdl().SDL_GL_MakeCurrent(previousWindow, previous);
    // SDL unloads the GL library, and Mesa its driver, with the last GL window; the driver stays
    // for the run instead (see LoadedLibraries.h).
    KeepLoadedLibraries();
    return new GLRenderingContext{BackEnd::Sdl, window->format, EGL_NO_CONTEXT, context};
}

BOOL wglDeleteContext(HGLRC context)
{
    CheckUserInterfaceThread("Wgl::wglDeleteContext");
    if (context == nullptr)
    {
        return Fail(ERROR_INVALID_HANDLE);
    }
    // Releases the context first when this thread has it current, so tCurrent never points at a
    // deleted context.
    if (tCurrent == context)
    {
        wglMakeCurrent(nullptr, nullptr);
    }
    if (context->backEnd == BackEnd::Egl)
    {
        Egl().eglDestroyContext(EglDisplay(), context->eglContext);
    }
    else
    {
        Sdl().SDL_GL_DeleteContext(context->sdlContext);
    }
    delete context;
    return 1;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    CheckUserInterfaceThread("Wgl::wglMakeCurrent");
    if (context == nullptr)
    {
        // Releasing ignores dc; with nothing current it does nothing and still succeeds.
        if (tCurrent != nullptr)
        {
            if (tCurrent->backEnd == BackEnd::Egl)
            {
                Egl().eglMakeCurrent(EglDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            else
            {
                Sdl().SDL_GL_MakeCurrent(nullptr, nullptr);
            }
            tCurrent = nullptr;
        }
        return 1;
    }
    GLWindow* window = WindowOf(dc);
    if (window == nullptr)
    {
        return 0;
    }
    if (window->backEnd != context->backEnd || window->format != context->format)
    {
        return Fail(ERROR_INVALID_PIXEL_FORMAT);
    }
    // Switching back ends releases the old one first, since EGL and SDL would otherwise each keep
    // a context current.
    if (tCurrent != nullptr && tCurrent->backEnd != context->backEnd)
    {
        wglMakeCurrent(nullptr, nullptr);
    }
    if (context->backEnd == BackEnd::Egl)
    {
        if (Egl().eglMakeCurrent(EglDisplay(), window->surface, window->surface, context->eglContext) !=
            EGL_TRUE)
        {
            return FailEgl("eglMakeCurrent");
        }
    }
    else if (Sdl().SDL_GL_MakeCurrent(window->sdlWindow, context->sdlContext) != 0)
    {
        return FailBackEnd("SDL_GL_MakeCurrent", Sdl().SDL_GetError());
    }
    // Set only on success; a failing call leaves tCurrent as it was.
    tCurrent = context;
    return 1;
}

HGLRC wglGetCurrentContext()
{
    return tCurrent;
}

PROC wglGetProcAddress(const char* name)
{
    if (name == nullptr)
    {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::string_view wanted(name);
    if (wanted == "wglGetExtensionsStringARB")
    {
        // The layer's own functions are handed out cast to PROC; callers cast them back to the PFN
        // types the header declares.
        return reinterpret_cast<PROC>(&GetExtensionsString);
    }
    if (wanted == "wglChoosePixelFormatARB")
    {
        return reinterpret_cast<PROC>(&ChoosePixelFormatExtended);
    }
    PROC found = nullptr;
    // With an SDL context current every name goes to SDL; otherwise only names starting with "gl"
    // are looked up through EGL, which loads libEGL on first use.
    if (tCurrent != nullptr && tCurrent->backEnd == BackEnd::Sdl)
    {
        found = reinterpret_cast<PROC>(Sdl().SDL_GL_GetProcAddress(name));
    }
    else if (wanted.starts_with("gl"))
    {
        found = reinterpret_cast<PROC>(Egl().eglGetProcAddress(name));
    }
    if (found == nullptr)
    {
        Fail(ERROR_NOT_SUPPORTED);
    }
    return found;
}

BOOL wglSwapLayerBuffers(HDC dc, std::uint32_t planes)
{
    GLWindow* window = WindowOf(dc);
    if (window == nullptr)
    {
        return 0;
    }
    // Any planes value without the main-plane bit fails, even with other bits set.
    if ((planes & WGL_SWAP_MAIN_PLANE) == 0)
    {
        return Fail(ERROR_NOT_SUPPORTED);
    }
    if (window->backEnd == BackEnd::Egl)
    {
        // A window without a surface, such as one whose format was never set, reports an
        // eglSwapBuffers failure without calling EGL.
        return window->surface != EGL_NO_SURFACE &&
                       Egl().eglSwapBuffers(EglDisplay(), window->surface) == EGL_TRUE
                   ? 1
                   : FailEgl("eglSwapBuffers");
    }
    // SDL's swap reports nothing, so this path always succeeds.
    Sdl().SDL_GL_SwapWindow(window->sdlWindow);
    return 1;
}

std::uint32_t GetLastError()
{
    return tLastError;
}

void SetLastError(std::uint32_t code)
{
    tLastError = code;
}

std::wstring FormatErrorMessage(std::uint32_t code)
{
    switch (code)
    {
    case ERROR_SUCCESS:
        return L"The operation completed successfully.";
    case ERROR_INVALID_HANDLE:
        return L"The handle is invalid.";
    case ERROR_INVALID_WINDOW_HANDLE:
        return L"Invalid window handle.";
    case ERROR_INVALID_PIXEL_FORMAT:
        return L"The pixel format is invalid.";
    case ERROR_NOT_SUPPORTED:
        return L"The request is not supported.";
    case ERROR_BACK_END:
        // The text of the latest back-end failure on this thread, not necessarily the one that
        // produced the code passed.
        return tBackEndText;
    default:
        // Unknown codes, including ones the caller set with SetLastError, give an empty string.
        return {};
    }
}
// These are SDL's process-wide attributes, so they also apply to every OpenGL window or context
// SDL makes afterwards, whoever makes it.
void UseSdlWindowFormat(bool doubleBuffered)
{
    // 8 bits a channel, no depth or stencil.
    Sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, doubleBuffered ? 1 : 0);
    // Compatibility profile, so the renderer's fixed-function and GLU calls remain available.
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}
} // namespace NV::Platform::Wgl

#pragma once
// The GL context layer under the OpenGL renderer: windows' GL device contexts, pixel formats and
// rendering contexts in the shape the renderer uses them, over two back ends:
//   SDL   the window host's SDL windows (made with SDL_WINDOW_OPENGL), with SDL's GL contexts;
//   EGL   pbuffers on Mesa's surfaceless platform, for runs without a display. Pbuffers are
//         single-buffered, so frames end with a flush.
// A window's back end follows from how the window was made; a probe window takes the back end of
// the window it stands in for. Formats are the layer's own small table per back end (there are
// no real indices to hand out), and one format serves every window of a renderer: a context
// becomes current only on a window of its own format.
//
// Described formats are honest about presentation: neither EGL nor GLX promises that a swap
// leaves the back buffer intact, so no format reports PFD_SWAP_COPY, and the extension string
// leaves out WGL_ARB_pixel_format (an extended choice could find nothing better).
//
// Failures set the calling thread's last error (GetLastError), whose text FormatErrorMessage
// gives. GL and GLU themselves are called directly by the renderer. User-interface thread only.
#include <cstdint>
#include <string>

namespace NV::Platform::Wgl
{
struct GLWindow;
struct GLDeviceContext;
struct GLRenderingContext;
using HWND = GLWindow*;
using HDC = GLDeviceContext*;
using HGLRC = GLRenderingContext*;
using BOOL = int;
using PROC = void (*)();

// The 40-byte format descriptor, field for field.
struct PIXELFORMATDESCRIPTOR
{
    std::uint16_t nSize;
    std::uint16_t nVersion;
    std::uint32_t dwFlags;
    std::uint8_t iPixelType;
    std::uint8_t cColorBits;
    std::uint8_t cRedBits;
    std::uint8_t cRedShift;
    std::uint8_t cGreenBits;
    std::uint8_t cGreenShift;
    std::uint8_t cBlueBits;
    std::uint8_t cBlueShift;
    std::uint8_t cAlphaBits;
    std::uint8_t cAlphaShift;
    std::uint8_t cAccumBits;
    std::uint8_t cAccumRedBits;
    std::uint8_t cAccumGreenBits;
    std::uint8_t cAccumBlueBits;
    std::uint8_t cAccumAlphaBits;
    std::uint8_t cDepthBits;
    std::uint8_t cStencilBits;
    std::uint8_t cAuxBuffers;
    std::uint8_t iLayerType;
    std::uint8_t bReserved;
    std::uint32_t dwLayerMask;
    std::uint32_t dwVisibleMask;
    std::uint32_t dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

inline constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr std::uint32_t PFD_GENERIC_FORMAT = 0x00000040;
inline constexpr std::uint32_t PFD_SWAP_EXCHANGE = 0x00000200;
inline constexpr std::uint32_t PFD_SWAP_COPY = 0x00000400;
inline constexpr std::uint32_t PFD_SUPPORT_COMPOSITION = 0x00008000;
inline constexpr std::uint8_t PFD_TYPE_RGBA = 0;
inline constexpr std::uint32_t WGL_SWAP_MAIN_PLANE = 0x00000001;

// Error codes of GetLastError.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr std::uint32_t ERROR_INVALID_PIXEL_FORMAT = 2000;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
// The back end refused; FormatErrorMessage gives its own words.
inline constexpr std::uint32_t ERROR_BACK_END = 0x20000001;

// Windows. A pbuffer window is a drawing surface of that size for runs without a display (sides
// below 1 count as 1). An SDL window stays the host's: the layer only refers to it. A probe
// window is 1 x 1 of the back end of like (a pbuffer when like is null) and never shown.
// DestroyWindow frees what the layer made; a window must outlive its device contexts.
HWND CreatePbufferWindow(std::int32_t width, std::int32_t height);
HWND AttachSdlWindow(void* sdlWindow);
// Sets the display library's attributes, which it reads when it makes an OpenGL window or
// context, to the layer's format, double-buffered or not: a host makes its OpenGL windows under
// the double-buffered one.
void UseSdlWindowFormat(bool doubleBuffered);
HWND CreateProbeWindow(HWND like);
BOOL DestroyWindow(HWND window);

// A device context of the window; a null window gives the screen's, which has no surface and
// takes no pixel format.
HDC GetDC(HWND window);
std::int32_t ReleaseDC(HWND window, HDC dc);

// The format of the table that best matches the request (double buffering as asked where the
// back end offers it), 1-based; 0 when none.
std::int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// Gives the window its format once; the same format again succeeds, another one fails.
BOOL SetPixelFormat(HDC dc, std::int32_t format, const PIXELFORMATDESCRIPTOR* request);
// Fills the descriptor of a format (when one is given and size is at least 40) and answers the
// number of formats of the device context's back end; 0 for an index outside the table.
std::int32_t DescribePixelFormat(HDC dc, std::int32_t format, std::uint32_t size,
                                 PIXELFORMATDESCRIPTOR* descriptor);

// A context for the window's format (the window needs one). Not made current.
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);
// Current on the device context's window, or none when both are null.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
// "wglGetExtensionsStringARB" and "wglChoosePixelFormatARB" answer the layer's functions below;
// other names are GL functions of the back end; null when unknown.
PROC wglGetProcAddress(const char* name);
using PFNWGLGETEXTENSIONSSTRINGARBPROC = const char* (*)(HDC dc);
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL (*)(HDC dc, const std::int32_t* intAttributes,
                                                const float* floatAttributes, std::uint32_t maxFormats,
                                                std::int32_t* formats, std::uint32_t* formatCount);
// Presents the window's back buffer; a single-buffered window only flushes.
BOOL wglSwapLayerBuffers(HDC dc, std::uint32_t planes);

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);
// The text of an error code; empty when the layer knows none.
std::wstring FormatErrorMessage(std::uint32_t code);
} // namespace NV::Platform::Wgl

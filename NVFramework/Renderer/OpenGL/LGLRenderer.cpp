/*
 * Implements the OpenGL renderer on top of the WGL layer. Construction picks a pixel format for
 * the window and proves it by creating the GL context on a hidden probe window. It may switch to
 * an extended-format context when the first format is not double-buffered with a preserving swap,
 * and then destroys the probe. Each render context gets the same format, so the one GL context can
 * be made current on it. RenderStart makes the context current and applies the render context's
 * viewport, origin and clip; RenderFinish presents, releases the context and restores an outer
 * pass if there is one. Display-list and texture caches are purged at intervals.
 */
#include "Renderer/OpenGL/LGLRenderer.h"

#include "ObjectBase/Exception.h"
#include "Platform/MessageBox.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/FontRenderer/LFreetypeFontRenderer.h"
#include "Renderer/OpenGL/GLUtilities.h"
#include "Renderer/OpenGL/LGLGlyphRenderer.h"
#include "Renderer/RendererServices.h"
#include "Settings/FrameworkStringTable.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace NV
{
namespace W = Platform::Wgl;

namespace
{
// The error texts name the renderer's source as the rest of the framework knows it.
constexpr const char* kSource = "NVFramework/Renderer/OpenGL/GLRenderer";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace GLRendererLine
{
constexpr int kChooseFormat = 146;
constexpr int kProbeWindow = 152;
constexpr int kProbeFormat = 163;
constexpr int kProbeContext = 173;
constexpr int kWindowFormat = 249;
constexpr int kContextFormat = 336;
} // namespace GLRendererLine

// The attributes and values of the extended pixel-format choice.
constexpr std::int32_t WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr std::int32_t WGL_SWAP_METHOD_ARB = 0x2007;
constexpr std::int32_t WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr std::int32_t WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr std::int32_t WGL_SWAP_COPY_ARB = 0x2029;
constexpr std::int32_t WGL_TYPE_RGBA_ARB = 0x202B;
// Room for this many format indices from the extended choice; only the first is used.
constexpr std::uint32_t kMaxExtendedFormats = 64;
// A format that some drivers describe as generic although it is accelerated: double buffer,
// drawing to windows, OpenGL, generic, swap copy and composition, at this index.
constexpr std::uint32_t kAcceleratedGenericFlags = 0x8465;
constexpr std::int32_t kAcceleratedGenericIndex = 14;
// Messages built from an error code are cut to this many characters, the terminating zero
// included.
constexpr std::size_t kSystemMessageBuffer = 180;
// Scissor boxes reach at most this far: beyond any surface, and clear of overflow when GL adds
// a side to a corner.
constexpr double kScissorLimit = 1 << 24;

// Looks the id up in the framework string table.
StringT<wchar_t, char> TableText(const wchar_t* id)
{
    StringT<wchar_t, char> text;
    GetFrameworkStringTable()->GetString(id, text);
    return text;
}

std::wstring WideOf(const StringT<wchar_t, char>& text)
{
    return std::wstring(text.GetBuffer());
}

std::wstring DriverHint()
{
    return WideOf(TableText(L"GL_ERROR_UPDATE_DRIVER"));
}

// Shows the failure's text and the driver hint, then raises from the function at the line.
[[noreturn]] void Fail(const wchar_t* entry, const char* function, int line)
{
    // A null entry skips the message box, as for the probe-window failure, but still raises.
    if (entry)
    {
        Platform::ShowMessageBox(WideOf(TableText(L"GL_ERROR_CAPTION")),
                                 WideOf(TableText(entry)) + DriverHint(), Platform::MB_ICONWARNING);
    }
    ThrowRuntimeError(ErrorText(kRuntimeError, "", function, kSource, line));
}

// Shows a failure that carries the layer's error code: the entry's text with the code and its
// description in place of "%d" and "%s", then the driver hint, cut to the message buffer.
void ShowSystemFailure(const wchar_t* entry)
{
    LWglApi& wgl = LWglApi::Get();
    const std::uint32_t code = wgl.GetLastError();
    std::wstring text = WideOf(TableText(entry));
    // Only the first "%d" and the first "%s" are replaced. The code is shown signed, so 0xFFFFFFFF
    // appears as -1.
    if (const std::size_t at = text.find(L"%d"); at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(static_cast<std::int32_t>(code)));
    if (const std::size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, wgl.FormatErrorMessage(code));
    text += DriverHint();
    // For example, a 250-character text is cut to 179 characters, which is the buffer size minus
    // its terminating zero.
    if (text.size() > kSystemMessageBuffer - 1)
        text.resize(kSystemMessageBuffer - 1);
    Platform::ShowMessageBox(WideOf(TableText(L"GL_ERROR_CAPTION")), text, Platform::MB_OK);
}

W::PIXELFORMATDESCRIPTOR BlankDescriptor()
{
    W::PIXELFORMATDESCRIPTOR descriptor{};
    // Everything but the size and version fields stays zero.
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    return descriptor;
}

// The state every pass draws under: blending by the source's alpha, fragments of alpha 0
// dropped, textures multiplied by the colour, smooth lines, clipping by the scissor box.
void SetFixedState()
{
    glClearColor(0, 0, 0, 0);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // An unpack alignment of 1 lets 8-bit glyph atlases of any row width upload without row
    // padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 1.0f / 255.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The scissor test is always on. Every clip, including the default one that covers everything,
    // goes through glScissor.
    glEnable(GL_SCISSOR_TEST);
}

// Copies the back buffer to the front buffer, leaving every state it touches as it was.
void CopyBackToFront()
{
    GLint readBuffer = 0;
    GLint drawBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_FRONT);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // A pixel projection with its origin at the lower left, so raster position (0, 0) is the
    // viewport's bottom-left corner, where the copy lands.
    gluOrtho2D(0, viewport[2], 0, viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLdouble rasterPosition[4] = {};
    // The raster position and the logic op are saved here and restored after the copy.
    glGetDoublev(GL_CURRENT_RASTER_POSITION, rasterPosition);
    glRasterPos4d(0, 0, 0, 1);
    GLint logicOp = GL_COPY;
    glGetIntegerv(GL_LOGIC_OP_MODE, &logicOp);
    glLogicOp(GL_COPY);
    // Copies the whole viewport from the read buffer (back) to the same place in the draw buffer
    // (front).
    glCopyPixels(0, 0, viewport[2], viewport[3], GL_COLOR);
    DrainGLErrors();
    glLogicOp(static_cast<GLenum>(logicOp));
    glRasterPos4dv(rasterPosition);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glDrawBuffer(static_cast<GLenum>(drawBuffer));
}
} // namespace

void LGLRenderer::Install()
{
    Platform::CheckUserInterfaceThread("LGLRenderer::Install");
    // Registers Create as the factory for kOpenGL.
    LRenderer::SetCreateFunction(kOpenGL, &LGLRenderer::Create);
}

RCPtr<LRenderer> LGLRenderer::Create(WindowHandle window)
{
    Platform::CheckUserInterfaceThread("LGLRenderer::Create");
    const RCPtr<LGLGlyphRenderer> glyphs = LGLGlyphRenderer::Create();
    // The one glyph renderer is passed in both parameter roles of the FreeType font renderer.
    const RCPtr<LFontRenderer> fonts = MakeRC<LFreetypeFontRenderer>(glyphs, glyphs);
    return MakeRC<LGLRenderer>(fonts, window);
}

LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, WindowHandle window)
    : mFontRenderer(fontRenderer), mWindow(window), mLastPurge(GetApplicationMilliseconds()),
      mFillCache(std::make_unique<PolylineCache>(kDisplayListCacheCapacity)),
      mOutlineCache(std::make_unique<PolylineCache>(kDisplayListCacheCapacity)),
      mSegmentCache(std::make_unique<PolylineCache>(kDisplayListCacheCapacity)),
      mPolylineCache(std::make_unique<PolylineCache>(kDisplayListCacheCapacity)),
      mColorRectListCache(std::make_unique<ColorRectListCache>(kDisplayListCacheCapacity)),
      mTextureCache(std::make_unique<TextureCache>(kTextureCacheCapacity))
{
    W::PIXELFORMATDESCRIPTOR request = BlankDescriptor();
    // The initial value of mDoubleBuffered decides whether the first request asks for double
    // buffering. ChooseFirstFormat then resets it from the format actually chosen.
    request.dwFlags = W::PFD_DRAW_TO_WINDOW | W::PFD_SUPPORT_OPENGL | W::PFD_SWAP_COPY |
                      (mDoubleBuffered ? W::PFD_DOUBLEBUFFER : 0u);
    request.iPixelType = W::PFD_TYPE_RGBA;
    request.cColorBits = 32;
    try
    {
        ChooseFirstFormat(request);
        // The extended choice is tried only when the first format lacks double buffering or a back
        // buffer that survives the swap.
        if (!mDoubleBuffered || !mBackBufferPreserved)
            TryExtendedChoice();
    }
    catch (...)
    {
        // Everything acquired so far is released before the error travels on, because a
        // constructor that throws runs no destructor.
        ReleaseResources();
        throw;
    }
    LWglApi& wgl = LWglApi::Get();
    // The probe only proved the format and the context. It is unmade and destroyed here, while the
    // GL context itself is kept.
    wgl.wglMakeCurrent(nullptr, nullptr);
    wgl.ReleaseDC(mProbeWindow, mProbeDC);
    mProbeDC = nullptr;
    wgl.DestroyWindow(mProbeWindow);
    mProbeWindow = nullptr;
}

void LGLRenderer::ChooseFirstFormat(const W::PIXELFORMATDESCRIPTOR& request)
{
    constexpr const char* kFunction = "NV::LGLRenderer::LGLRenderer";
    LWglApi& wgl = LWglApi::Get();
    const W::HWND window = reinterpret_cast<W::HWND>(mWindow);
    mWindowDC = wgl.GetDC(window);
    // The window's device context picks the format closest to the request; 0 means none was found.
    mPixelFormat = wgl.ChoosePixelFormat(mWindowDC, &request);
    if (mPixelFormat == 0)
        Fail(L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", kFunction, GLRendererLine::kChooseFormat);

    // The first format is proved on a probe window, so SetPixelFormat is not called on the window
    // itself here.
    mProbeWindow = wgl.CreateProbeWindow(window);
    if (!mProbeWindow)
        Fail(nullptr, kFunction, GLRendererLine::kProbeWindow);
    mProbeDC = wgl.GetDC(mProbeWindow);
    if (!wgl.SetPixelFormat(mProbeDC, mPixelFormat, &request))
        Fail(L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", kFunction, GLRendererLine::kProbeFormat);
    mGLContext = wgl.wglCreateContext(mProbeDC);
    if (!mGLContext)
        Fail(L"GL_ERROR_MESSAGE_CREATE_CONTEXT", kFunction, GLRendererLine::kProbeContext);
    // The chosen format's actual flags, not the request, decide double buffering and whether the
    // back buffer is preserved.
    wgl.DescribePixelFormat(mProbeDC, mPixelFormat, sizeof mDescriptor, &mDescriptor);
    mDoubleBuffered = (mDescriptor.dwFlags & W::PFD_DOUBLEBUFFER) != 0;
    // A swap copies the back buffer unless the desktop composes the window, which gives no such
    // promise.
    mBackBufferPreserved =
        (mDescriptor.dwFlags & kPreservingSwap) != 0 && (mDescriptor.dwFlags & kComposition) == 0;
    // The probe context stays current, so TryExtendedChoice can query WGL extensions and entry
    // points, which need a current context.
    wgl.wglMakeCurrent(mProbeDC, mGLContext);
}

void LGLRenderer::TryExtendedChoice()
{
    LWglApi& wgl = LWglApi::Get();
    // Every early return keeps the first choice. Only a failing SetPixelFormat on the window
    // raises.
    if (!HasWGLExtension(mProbeDC, "WGL_ARB_pixel_format"))
        return;
    const auto choose =
        reinterpret_cast<W::PFNWGLCHOOSEPIXELFORMATARBPROC>(wgl.wglGetProcAddress("wglChoosePixelFormatARB"));
    if (!choose)
        return;
    // Pairs of attribute and value, ending in a zero pair. They ask for a window-drawable, RGBA,
    // double-buffered format whose swap copies the back buffer.
    const std::int32_t attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                       1,
                                       WGL_PIXEL_TYPE_ARB,
                                       WGL_TYPE_RGBA_ARB,
                                       WGL_DOUBLE_BUFFER_ARB,
                                       1,
                                       WGL_SWAP_METHOD_ARB,
                                       WGL_SWAP_COPY_ARB,
                                       0,
                                       0};
    std::int32_t formats[kMaxExtendedFormats] = {};
    std::uint32_t count = 0;
    if (!choose(mWindowDC, attributes, nullptr, kMaxExtendedFormats, formats, &count) || count == 0)
        return;
    // Only the best match, the first one returned, is considered.
    const std::int32_t format = formats[0];
    W::PIXELFORMATDESCRIPTOR described{};
    wgl.DescribePixelFormat(mWindowDC, format, sizeof described, &described);
    // That one flag set at that index has its generic bit cleared, so it passes the next test as
    // accelerated.
    if (described.dwFlags == kAcceleratedGenericFlags && format == kAcceleratedGenericIndex)
        described.dwFlags &= ~W::PFD_GENERIC_FORMAT;
    // A generic (software) format keeps the first choice.
    if ((described.dwFlags & W::PFD_GENERIC_FORMAT) != 0)
        return;
    if (!wgl.SetPixelFormat(mWindowDC, format, &described))
        Fail(L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", "NV::LGLRenderer::LGLRenderer",
             GLRendererLine::kWindowFormat);
    const W::HGLRC context = wgl.wglCreateContext(mWindowDC);
    if (!context)
        return;
    // The probe context is unmade and deleted before the window's context takes its place.
    wgl.wglMakeCurrent(nullptr, nullptr);
    wgl.wglDeleteContext(mGLContext);
    mGLContext = context;
    mDescriptor = described;
    mPixelFormat = format;
    mDoubleBuffered = (described.dwFlags & W::PFD_DOUBLEBUFFER) != 0;
    mBackBufferPreserved = (described.dwFlags & kPreservingSwap) != 0;
}

LGLRenderer::~LGLRenderer()
{
    ReleaseResources();
}

void LGLRenderer::ReleaseResources()
{
    LWglApi& wgl = LWglApi::Get();
    // Textures and display lists are deleted while the context they belong to is current.
    const bool current = mGLContext && MakeCurrentForResources();
    // The caches go first, while the context may be current. The font renderer is dropped here
    // too, because its cached fonts are GL textures.
    mTextureCache.reset();
    mColorRectListCache.reset();
    mPolylineCache.reset();
    mSegmentCache.reset();
    mOutlineCache.reset();
    mFillCache.reset();
    mFontRenderer = nullptr;
    // This holds whenever a context exists, so the context is unmade before it is deleted.
    if (current || mGLContext)
        wgl.wglMakeCurrent(nullptr, nullptr);
    if (mGLContext)
        wgl.wglDeleteContext(mGLContext);
    mGLContext = nullptr;
    // Each handle is released only if it was acquired. That makes this also serve a constructor
    // that failed midway, and a second call finds everything null.
    if (mProbeDC)
        wgl.ReleaseDC(mProbeWindow, mProbeDC);
    if (mProbeWindow)
        wgl.DestroyWindow(mProbeWindow);
    if (mWindowDC)
        wgl.ReleaseDC(reinterpret_cast<W::HWND>(mWindow), mWindowDC);
    mProbeDC = mWindowDC = nullptr;
    mProbeWindow = nullptr;
}

bool LGLRenderer::HasWGLExtension(W::HDC dc, const char* name)
{
    // An empty name, or one with a space, can never match a whole entry of the space-separated
    // list.
    if (!name || *name == '\0' || std::strchr(name, ' '))
        return false;
    LWglApi& wgl = LWglApi::Get();
    const auto getExtensions = reinterpret_cast<W::PFNWGLGETEXTENSIONSSTRINGARBPROC>(
        wgl.wglGetProcAddress("wglGetExtensionsStringARB"));
    if (!getExtensions)
    {
        // A missing entry point is shown to the user and counts as no extension.
        ShowSystemFailure(L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS");
        return false;
    }
    const char* extensions = getExtensions(dc);
    if (!extensions)
        return false;
    const std::string_view all(extensions);
    const std::string_view wanted(name);
    // A match must be a whole word. "WGL_ARB_pixel_format" inside "WGL_ARB_pixel_format_float"
    // fails the end test, and the search goes on from the next character.
    for (std::size_t at = all.find(wanted); at != std::string_view::npos; at = all.find(wanted, at + 1))
    {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || all[at - 1] == ' ') && (end == all.size() || all[end] == ' '))
            return true;
    }
    return false;
}

NVRESULT LGLRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight,
                                     std::int32_t& top, std::int32_t& bottom) const
{
    // After ReleaseResources there is no font renderer, and metrics answer E_FAIL.
    if (!mFontRenderer)
        return E_FAIL;
    return mFontRenderer->GetFontMetrics(font, lineHeight, top, bottom);
}

RectT<float> LGLRenderer::MeasureString(const StringT<wchar_t, char>& text,
                                        const ConstRCPtr<LFont>& font) const
{
    if (!mFontRenderer)
        return {0, 0, 0, 0};
    return mFontRenderer->MeasureString(text, font);
}

std::int32_t LGLRenderer::GetRendererType() const
{
    return kOpenGL;
}

LGLRenderContextInfo* LGLRenderer::CurrentGLContext() const
{
    // Null when no pass is running or the current context was made by another renderer.
    return dynamic_cast<LGLRenderContextInfo*>(GetCurrentContext().Get());
}

bool LGLRenderer::MakeCurrent(LGLRenderContextInfo& context)
{
    if (LWglApi::Get().wglMakeCurrent(context.GetGLDeviceContext(), mGLContext))
        return true;
    // The failure is reported once per render context, so a window that fails every frame does not
    // flood the user with message boxes.
    if (!context.currentFailureShown)
    {
        context.currentFailureShown = true;
        ShowSystemFailure(L"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT");
    }
    return false;
}

bool LGLRenderer::MakeCurrentForResources()
{
    if (GetCurrentContext())
        return false; // a pass is running: the context is current on its window already
    LWglApi& wgl = LWglApi::Get();
    // The window takes the renderer's format (again: that succeeds) so that the context may be
    // made current on it even when no render context was made for it yet.
    const W::PIXELFORMATDESCRIPTOR blank = BlankDescriptor();
    // Answers true only when it made the context current, and the caller then unmakes it.
    return wgl.SetPixelFormat(mWindowDC, mPixelFormat, &blank) && wgl.wglMakeCurrent(mWindowDC, mGLContext);
}

NVRESULT LGLRenderer::InitRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                            bool offscreen, RCPtr<LRenderContextInfo>& context)
{
    const RCPtr<LGLRenderContextInfo> made = MakeRC<LGLRenderContextInfo>(viewport, window, offscreen);
    // The out parameter is filled before the format check, so it holds the new context even when
    // Fail raises.
    context = made;
    LWglApi& wgl = LWglApi::Get();
    const W::PIXELFORMATDESCRIPTOR blank = BlankDescriptor();
    // A null device context, as for a null window, fails the same way as a format that cannot be
    // set.
    if (!made->GetGLDeviceContext() || !wgl.SetPixelFormat(made->GetGLDeviceContext(), mPixelFormat, &blank))
        Fail(L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", "NV::LGLRenderer::InitRenderContextInfo",
             GLRendererLine::kContextFormat);

    if (MakeCurrent(*made))
    {
        // GL_MAX_VIEWPORT_DIMS gives width and height; the zeros remain if GL answers nothing.
        GLint dimensions[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dimensions);
        DrainGLErrors();
        made->maxSurfaceSize = {dimensions[0], dimensions[1]};
        // The fixed state is set on the shared GL context each time a render context is made.
        SetFixedState();
    }
    // A context made during another's pass leaves that pass drawing where it did.
    if (LGLRenderContextInfo* active = CurrentGLContext())
    {
        if (MakeCurrent(*active))
            ApplyContextState(*active);
    }
    else
    {
        // With no pass running, nothing stays current.
        wgl.wglMakeCurrent(nullptr, nullptr);
    }
    return S_OK;
}

NVRESULT LGLRenderer::SetViewport(const RectT<std::int32_t>& viewport)
{
    const NVRESULT result = LRenderer::SetViewport(viewport);
    if (FAILED(result))
        return result;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    GLint applied[4] = {};
    glGetIntegerv(GL_VIEWPORT, applied);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A top-left origin in pixels, with y running downward. It uses the applied viewport, which GL
    // may have clamped to its maximum.
    glOrtho(0, applied[2], applied[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

void LGLRenderer::ApplyContextState(LGLRenderContextInfo& context)
{
    // The modelview becomes the context's origin translation, and the clip goes to the scissor in
    // window coordinates. For example, origin (10, 20) with clip (0, 0, 100, 50) gives the box
    // (10, 20, 100, 50).
    SetViewport(context.viewport);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const PointT<double>& origin = context.state.origin;
    if (origin.x != 0.0 || origin.y != 0.0)
        glTranslatef(static_cast<float>(origin.x), static_cast<float>(origin.y), 0);
    const RectT<double>& clip = context.state.clip;
    SetScissor({clip.x + origin.x, clip.y + origin.y, clip.width, clip.height});
}

NVRESULT LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    Platform::CheckUserInterfaceThread("LGLRenderer::RenderStart");
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    // A render context made by another renderer raises.
    if (context && !gl)
    {
        ThrowRuntimeError(ErrorText(kRuntimeError, "Render context of another renderer",
                                    "NV::LGLRenderer::RenderStart", kSource, __LINE__));
    }
    // The base class makes the context current first, so SetViewport and ApplyContextState find
    // it.
    LRenderer::RenderStart(context);
    MakeCurrent(*gl);
    SetViewport(gl->viewport);
    glMatrixMode(GL_MODELVIEW);
    // This push is matched by the pop in RenderFinish.
    glPushMatrix();
    // The pass draws in its own context's frame and clip, not in what an outer pass or the
    // previous pass left in the GL context.
    ApplyContextState(*gl);
    return S_OK;
}

NVRESULT LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    LGLRenderContextInfo* gl = CurrentGLContext();
    if (!gl || gl != context.Get())
        return LRenderer::RenderFinish(context); // raises: not the current context

    DrainGLErrors();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Offscreen or single-buffered contexts only flush. A preserving swap swaps. Otherwise the
    // back buffer is copied to the front, so its content is still there for the next pass.
    if (gl->offscreen || !mDoubleBuffered)
    {
        glFlush();
    }
    else if (mBackBufferPreserved)
    {
        gl->SwapBuffers();
    }
    else
    {
        glFlush();
        CopyBackToFront();
    }
    DrainGLErrors();
    // The context is released before the base class ends the pass, so an outer pass, if any, makes
    // it current again on its own window.
    LWglApi::Get().wglMakeCurrent(nullptr, nullptr);
    LRenderer::RenderFinish(context);

    if (LGLRenderContextInfo* outer = CurrentGLContext())
    {
        if (MakeCurrent(*outer))
            ApplyContextState(*outer);
        return S_OK;
    }
    // Unsigned subtraction keeps the interval right across the wraparound of the millisecond
    // counter.
    const std::uint32_t now = GetApplicationMilliseconds();
    if (now - mLastPurge > kPurgeIntervalMs)
    {
        mLastPurge = now;
        // Purging runs only after an outermost pass, never while an outer pass still draws.
        PurgeCaches();
    }
    return S_OK;
}

void LGLRenderer::PurgeCaches()
{
    // Purged objects delete GL names, so the context is made current on the window when possible.
    // The purge runs either way.
    const bool current = MakeCurrentForResources();
    mTextureCache->Purge();
    mFillCache->Purge();
    mOutlineCache->Purge();
    mSegmentCache->Purge();
    mPolylineCache->Purge();
    mColorRectListCache->Purge();
    if (current)
        LWglApi::Get().wglMakeCurrent(nullptr, nullptr);
}

NVRESULT LGLRenderer::SetClipRect(const RectT<double>& clip)
{
    const NVRESULT result = LRenderer::SetClipRect(clip);
    if (FAILED(result))
        return result;
    const PointT<double>& origin = GetCurrentContext()->state.origin;
    // The clip is kept in the translated frame, while the scissor needs window coordinates, so the
    // origin is added.
    SetScissor({clip.x + origin.x, clip.y + origin.y, clip.width, clip.height});
    return S_OK;
}

NVRESULT LGLRenderer::Translate(const PointT<double>& delta)
{
    const NVRESULT result = LRenderer::Translate(delta);
    if (FAILED(result))
        return result;
    // A zero move skips the GL call.
    if (delta.x != 0.0 || delta.y != 0.0)
        glTranslatef(static_cast<float>(delta.x), static_cast<float>(delta.y), 0);
    return S_OK;
}

void LGLRenderer::SetScissor(const RectT<double>& rect)
{
    const RCPtr<LRenderContextInfo>& context = GetCurrentContext();
    if (!context)
        return;
    const RectT<std::int32_t>& viewport = context->viewport;
    // In doubles, limited only for GL: the default clip (everything) reaches far beyond the
    // 32-bit range and must still cover the whole viewport, and GL adds a box's sides to its
    // corner in 32 bits.
    const auto limit = [](double v)
    {
        return static_cast<GLint>(std::min(v, kScissorLimit));
    };
    const double x0 = std::round(rect.x);
    // GL's scissor origin is at the bottom left, so the rectangle is flipped. With viewport height
    // 600, rect y 100 and height 50, y0 = 600 - 150 = 450.
    const double y0 = std::round(viewport.height - (rect.height + rect.y));
    const double w = std::round(rect.width);
    const double h = std::round(rect.height);
    // A box starting left of or below 0 loses the part outside. For example, x0 -20 with w 100
    // gives a box from 0 with width 80.
    const double visibleWidth = x0 < 0 ? w + x0 : w;
    const double visibleHeight = y0 < 0 ? h + y0 : h;
    if (visibleWidth > 0 && visibleHeight > 0)
        glScissor(limit(x0 < 0 ? 0 : x0), limit(y0 < 0 ? 0 : y0), limit(visibleWidth), limit(visibleHeight));
    else
        glScissor(viewport.width, 0, 1, 1);
}
} // namespace NV

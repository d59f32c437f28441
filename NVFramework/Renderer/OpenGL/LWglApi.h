#pragma once
// LWglApi: the calls of the GL context layer that the OpenGL renderer makes, through one
// replaceable object. The built-in one forwards to Platform/GL; a test installs its own to script
// what the layer answers (pixel formats, extension strings, failures) and forwards the rest.
// Process-wide and not locked: the renderer and its contexts run on the user-interface thread.
#include "Platform/GL/Wgl.h"

#include <cstdint>
#include <string>

namespace NV
{
class LWglApi
{
public:
    using HWND = Platform::Wgl::HWND;
    using HDC = Platform::Wgl::HDC;
    using HGLRC = Platform::Wgl::HGLRC;
    using BOOL = Platform::Wgl::BOOL;
    using PROC = Platform::Wgl::PROC;
    using PIXELFORMATDESCRIPTOR = Platform::Wgl::PIXELFORMATDESCRIPTOR;

    virtual ~LWglApi() = default;

    virtual HWND CreateProbeWindow(HWND like);
    virtual BOOL DestroyWindow(HWND window);
    virtual HDC GetDC(HWND window);
    virtual std::int32_t ReleaseDC(HWND window, HDC dc);
    virtual std::int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
    virtual BOOL SetPixelFormat(HDC dc, std::int32_t format, const PIXELFORMATDESCRIPTOR* request);
    virtual std::int32_t DescribePixelFormat(HDC dc, std::int32_t format, std::uint32_t size,
                                             PIXELFORMATDESCRIPTOR* descriptor);
    virtual HGLRC wglCreateContext(HDC dc);
    virtual BOOL wglDeleteContext(HGLRC context);
    virtual BOOL wglMakeCurrent(HDC dc, HGLRC context);
    virtual PROC wglGetProcAddress(const char* name);
    virtual BOOL wglSwapLayerBuffers(HDC dc, std::uint32_t planes);
    virtual std::uint32_t GetLastError();
    virtual std::wstring FormatErrorMessage(std::uint32_t code);

    // The object in force.
    static LWglApi& Get();
    // Installs one (null: the built-in one) and answers the previous one. The object is not
    // owned; it must outlive the renderers and contexts made while it is installed.
    static LWglApi* Set(LWglApi* api);
};
} // namespace NV

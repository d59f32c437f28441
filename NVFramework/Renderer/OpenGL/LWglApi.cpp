/*
 * Forwards each context-layer call to the Platform::Wgl function of the same name, and keeps the
 * object that Get hands out. The built-in object is a static; Set swaps in a pointer to another
 * object without owning it, and a null argument falls back to the built-in one.
 */
#include "Renderer/OpenGL/LWglApi.h"

namespace NV
{
namespace W = Platform::Wgl;

namespace
{
// Static storage, so Get works before any Set.
LWglApi sBuiltIn;
LWglApi* sCurrent = &sBuiltIn;
} // namespace

LWglApi::HWND LWglApi::CreateProbeWindow(HWND like)
{
    return W::CreateProbeWindow(like);
}

LWglApi::BOOL LWglApi::DestroyWindow(HWND window)
{
    return W::DestroyWindow(window);
}

LWglApi::HDC LWglApi::GetDC(HWND window)
{
    return W::GetDC(window);
}

std::int32_t LWglApi::ReleaseDC(HWND window, HDC dc)
{
    return W::ReleaseDC(window, dc);
}

std::int32_t LWglApi::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    return W::ChoosePixelFormat(dc, request);
}

LWglApi::BOOL LWglApi::SetPixelFormat(HDC dc, std::int32_t format, const PIXELFORMATDESCRIPTOR* request)
{
    return W::SetPixelFormat(dc, format, request);
}

std::int32_t LWglApi::DescribePixelFormat(HDC dc, std::int32_t format, std::uint32_t size,
                                          PIXELFORMATDESCRIPTOR* descriptor)
{
    return W::DescribePixelFormat(dc, format, size, descriptor);
}

LWglApi::HGLRC LWglApi::wglCreateContext(HDC dc)
{
    return W::wglCreateContext(dc);
}

LWglApi::BOOL LWglApi::wglDeleteContext(HGLRC context)
{
    return W::wglDeleteContext(context);
}

LWglApi::BOOL LWglApi::wglMakeCurrent(HDC dc, HGLRC context)
{
    return W::wglMakeCurrent(dc, context);
}

LWglApi::PROC LWglApi::wglGetProcAddress(const char* name)
{
    return W::wglGetProcAddress(name);
}

LWglApi::BOOL LWglApi::wglSwapLayerBuffers(HDC dc, std::uint32_t planes)
{
    return W::wglSwapLayerBuffers(dc, planes);
}

std::uint32_t LWglApi::GetLastError()
{
    return W::GetLastError();
}

std::wstring LWglApi::FormatErrorMessage(std::uint32_t code)
{
    return W::FormatErrorMessage(code);
}

LWglApi& LWglApi::Get()
{
    // Never null, since Set never stores null.
    return *sCurrent;
}

LWglApi* LWglApi::Set(LWglApi* api)
{
    // The built-in object is answered as null, so passing the result back restores the previous
    // state: Set(mock) returns null, and a later Set(null) brings back the built-in object.
    LWglApi* previous = sCurrent == &sBuiltIn ? nullptr : sCurrent;
    sCurrent = api != nullptr ? api : &sBuiltIn;
    return previous;
}
} // namespace NV

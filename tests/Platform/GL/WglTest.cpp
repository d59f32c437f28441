// The context layer on EGL pbuffers (no display): formats described as made, contexts that
// draw, failures that say why, and the extension entry points the renderer probes.
#include "Platform/GL/Wgl.h"

#include "../../support/GLTestContext.h"
#include "../../support/MesaSanitizerSuppressions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace NV::Platform::Wgl;
using NV::Testing::GLTestContext;

TEST(WglTest, APbufferFormatIsDescribedAsItWasMadeAndItsContextDraws)
{
    GLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsReady()) << std::string(FormatErrorMessage(GetLastError()).begin(),
                                             FormatErrorMessage(GetLastError()).end());
    PIXELFORMATDESCRIPTOR described{};
    EXPECT_EQ(1, DescribePixelFormat(gl.GetDC(), gl.GetFormat(), sizeof described, &described));
    EXPECT_EQ(40, described.nSize);
    EXPECT_EQ(1, described.nVersion);
    // Single-buffered, and no promise about swaps, composition or a generic implementation.
    EXPECT_EQ(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, described.dwFlags);
    EXPECT_EQ(PFD_TYPE_RGBA, described.iPixelType);
    EXPECT_EQ(32, described.cColorBits);
    EXPECT_EQ(8, described.cRedBits);
    EXPECT_EQ(16, described.cRedShift);
    EXPECT_EQ(0, described.cDepthBits);
    EXPECT_EQ(0, described.cStencilBits);
    EXPECT_EQ(0, DescribePixelFormat(gl.GetDC(), 2, sizeof described, &described));

    EXPECT_NE(nullptr, wglGetCurrentContext());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(0xFFFF0000u, gl.Pixel(3, 4));
    EXPECT_EQ(1, wglSwapLayerBuffers(gl.GetDC(), WGL_SWAP_MAIN_PLANE));
    EXPECT_EQ(1, wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(nullptr, wglGetCurrentContext());
}

TEST(WglTest, FailuresSetTheLastErrorWithItsText)
{
    // The screen's device context has no surface to take a format.
    HDC screen = GetDC(nullptr);
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, SetPixelFormat(screen, 1, &request));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_FALSE(FormatErrorMessage(GetLastError()).empty());
    ReleaseDC(nullptr, screen);

    HWND window = CreatePbufferWindow(4, 4);
    HDC dc = GetDC(window);
    // No context before the window has a format; an index outside the table is refused.
    EXPECT_EQ(nullptr, wglCreateContext(dc));
    EXPECT_EQ(ERROR_INVALID_PIXEL_FORMAT, GetLastError());
    EXPECT_EQ(0, SetPixelFormat(dc, 2, &request));
    ASSERT_EQ(1, SetPixelFormat(dc, 1, &request));
    EXPECT_EQ(1, SetPixelFormat(dc, 1, &request));

    // A context is current only on a window of its own format.
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(nullptr, context);
    HWND other = CreatePbufferWindow(4, 4);
    HDC otherDc = GetDC(other);
    EXPECT_EQ(0, wglMakeCurrent(otherDc, context));
    EXPECT_EQ(ERROR_INVALID_PIXEL_FORMAT, GetLastError());
    EXPECT_EQ(1, wglMakeCurrent(dc, context));
    EXPECT_EQ(1, wglDeleteContext(context));
    EXPECT_EQ(nullptr, wglGetCurrentContext());
    ReleaseDC(other, otherDc);
    DestroyWindow(other);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

TEST(WglTest, TheExtensionEntryPointsOfferNoExtendedChoice)
{
    HWND probe = CreateProbeWindow(nullptr);
    HDC dc = GetDC(probe);
    auto extensions =
        reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
    ASSERT_NE(nullptr, extensions);
    const std::string list = extensions(dc);
    EXPECT_NE(std::string::npos, list.find("WGL_ARB_extensions_string"));
    EXPECT_EQ(std::string::npos, list.find("WGL_ARB_pixel_format"));

    // Asked anyway, the extended choice finds no format that keeps its back buffer.
    auto choose =
        reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    ASSERT_NE(nullptr, choose);
    const std::int32_t attributes[] = {0x2001, 1, 0x2013, 0x202B, 0x2011, 1, 0x2007, 0x2029, 0, 0};
    std::int32_t formats[64] = {};
    std::uint32_t count = 99;
    EXPECT_EQ(1, choose(dc, attributes, nullptr, 64, formats, &count));
    EXPECT_EQ(0u, count);

    EXPECT_EQ(nullptr, wglGetProcAddress("wglNoSuchFunction"));
    ReleaseDC(probe, dc);
    DestroyWindow(probe);
}
} // namespace

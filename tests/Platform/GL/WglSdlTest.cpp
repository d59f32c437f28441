// The context layer on the host's SDL windows, run on SDL's offscreen video driver (which has
// GL, unlike the dummy one): both formats draw on an attached window, a context keeps to windows
// of its own format, and the driver a context needed stays loaded after the last GL window.
#include "Platform/GL/Wgl.h"
#include "Platform/LoadedLibraries.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace NV::Platform::Wgl;

std::string LastErrorText()
{
    const std::wstring text = FormatErrorMessage(GetLastError());
    return std::string(text.begin(), text.end());
}

class WglSdlTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Chosen explicitly: without a display SDL would pick a driver by itself.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // A hidden window as the host makes it, attached to the layer.
    struct Window
    {
        SDL_Window* sdl = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        HWND window = AttachSdlWindow(sdl);
        HDC dc = GetDC(window);
        ~Window()
        {
            ReleaseDC(window, dc);
            DestroyWindow(window);
            SDL_DestroyWindow(sdl);
        }
    };
};

TEST_F(WglSdlTest, EachFormatDrawsOnAnAttachedWindow)
{
    for (const bool doubleBuffered : {true, false})
    {
        SCOPED_TRACE(doubleBuffered ? "double-buffered" : "single-buffered");
        Window host;
        ASSERT_NE(nullptr, host.sdl) << SDL_GetError();
        ASSERT_NE(nullptr, host.window);
        PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof request;
        request.nVersion = 1;
        request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (doubleBuffered ? PFD_DOUBLEBUFFER : 0);
        request.cColorBits = 32;
        const std::int32_t format = ChoosePixelFormat(host.dc, &request);
        ASSERT_NE(0, format);

        PIXELFORMATDESCRIPTOR described{};
        EXPECT_EQ(2, DescribePixelFormat(host.dc, format, sizeof described, &described));
        EXPECT_EQ(doubleBuffered, (described.dwFlags & PFD_DOUBLEBUFFER) != 0);
        EXPECT_EQ(0u, described.dwFlags & PFD_SWAP_COPY);
        EXPECT_EQ(32, described.cColorBits);

        ASSERT_EQ(1, SetPixelFormat(host.dc, format, &request)) << LastErrorText();
        HGLRC context = wglCreateContext(host.dc);
        ASSERT_NE(nullptr, context) << LastErrorText();
        ASSERT_EQ(1, wglMakeCurrent(host.dc, context)) << LastErrorText();
        EXPECT_EQ(context, wglGetCurrentContext());

        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        std::uint8_t pixel[4] = {};
        glReadPixels(3, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        EXPECT_EQ(0, pixel[0]);
        EXPECT_EQ(255, pixel[1]);
        EXPECT_EQ(0, pixel[2]);
        EXPECT_EQ(1, wglSwapLayerBuffers(host.dc, WGL_SWAP_MAIN_PLANE)) << LastErrorText();

        EXPECT_EQ(1, wglMakeCurrent(nullptr, nullptr));
        EXPECT_EQ(nullptr, wglGetCurrentContext());
        EXPECT_EQ(1, wglDeleteContext(context));
    }
}

TEST_F(WglSdlTest, AContextIsRefusedOnAWindowOfAnotherFormat)
{
    Window doubleHost;
    Window singleHost;
    ASSERT_NE(nullptr, doubleHost.sdl) << SDL_GetError();
    ASSERT_NE(nullptr, singleHost.sdl) << SDL_GetError();
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    ASSERT_EQ(1, SetPixelFormat(doubleHost.dc, 1, &request)) << LastErrorText();
    ASSERT_EQ(1, SetPixelFormat(singleHost.dc, 2, &request)) << LastErrorText();
    // A window keeps the format it was given.
    EXPECT_EQ(0, SetPixelFormat(singleHost.dc, 1, &request));
    EXPECT_EQ(ERROR_INVALID_PIXEL_FORMAT, GetLastError());

    HGLRC context = wglCreateContext(doubleHost.dc);
    ASSERT_NE(nullptr, context) << LastErrorText();
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, wglMakeCurrent(singleHost.dc, context));
    EXPECT_EQ(ERROR_INVALID_PIXEL_FORMAT, GetLastError());
    EXPECT_EQ(nullptr, wglGetCurrentContext());
    // Nor on a pbuffer, whose back end differs.
    HWND pbuffer = CreatePbufferWindow(4, 4);
    HDC pbufferDc = GetDC(pbuffer);
    ASSERT_EQ(1, SetPixelFormat(pbufferDc, 1, &request)) << LastErrorText();
    EXPECT_EQ(0, wglMakeCurrent(pbufferDc, context));
    EXPECT_EQ(ERROR_INVALID_PIXEL_FORMAT, GetLastError());
    EXPECT_EQ(1, wglMakeCurrent(doubleHost.dc, context)) << LastErrorText();
    EXPECT_EQ(1, wglDeleteContext(context));
    ReleaseDC(pbuffer, pbufferDc);
    DestroyWindow(pbuffer);
}
// SDL's offscreen video loads EGL, and Mesa its driver, for a GL window and unloads them with the
// last one; a context made there keeps every library loaded then for the rest of the run, the
// driver among them, so that the next window does not load it again and what it keeps for the
// process stays in a module that is there.
TEST_F(WglSdlTest, TheLibrariesLoadedForAContextStayAfterTheLastGLWindow)
{
    std::vector<std::string> during;
    {
        Window host;
        ASSERT_NE(nullptr, host.sdl) << SDL_GetError();
        PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof request;
        ASSERT_EQ(1, SetPixelFormat(host.dc, 1, &request)) << LastErrorText();
        HGLRC context = wglCreateContext(host.dc);
        ASSERT_NE(nullptr, context) << LastErrorText();
        ASSERT_EQ(1, wglMakeCurrent(host.dc, context)) << LastErrorText();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        during = NV::Platform::LoadedLibraries();
        EXPECT_EQ(1, wglMakeCurrent(nullptr, nullptr));
        EXPECT_EQ(1, wglDeleteContext(context));
    }
    const std::vector<std::string> after = NV::Platform::LoadedLibraries();
    ASSERT_FALSE(during.empty());
    for (const std::string& path : during)
        EXPECT_NE(after.end(), std::find(after.begin(), after.end(), path)) << path << " was unloaded";
}
} // namespace

// Leaks one block of ours on purpose, under the suppressions of the programs the leak checker
// runs, so that its test can see the checker still reports a leak of ours and nothing else. Built
// twice: with the GL programs' suppressions, after a GL window of SDL's offscreen video has come
// and gone (for which Mesa loads its driver, and SDL would unload it with the window), and with
// the display programs' suppressions.
#if defined(LEAK_WITH_GL)
#include "Platform/GL/Wgl.h"
#include "tests/support/MesaSanitizerSuppressions.h"

#include <GL/gl.h>
#include <SDL.h>
#else
#include "tools/DisplaySanitizerSuppressions.h"
#endif

#include <cstdio>
#include <cstdlib>

namespace
{
// An odd size, which only this block has: the test looks for it in the checker's summary.
constexpr int kLeakedBytes = 4099;

char* volatile gLastBlock = nullptr;

[[gnu::noinline]] void LeakABlock()
{
    gLastBlock = new char[kLeakedBytes];
    gLastBlock[0] = 1;
    gLastBlock = nullptr;
}

#if defined(LEAK_WITH_GL)
bool DrawOnAGLWindow()
{
    using namespace NV::Platform::Wgl;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    bool drawn = false;
    SDL_Window* sdl = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (sdl != nullptr)
    {
        HWND window = AttachSdlWindow(sdl);
        HDC dc = GetDC(window);
        PIXELFORMATDESCRIPTOR request{};
        request.nSize = sizeof request;
        HGLRC context = SetPixelFormat(dc, 1, &request) == 1 ? wglCreateContext(dc) : nullptr;
        if (context != nullptr && wglMakeCurrent(dc, context) == 1)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            glFinish();
            drawn = glGetError() == GL_NO_ERROR;
            wglMakeCurrent(nullptr, nullptr);
        }
        if (context != nullptr)
            wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
        SDL_DestroyWindow(sdl);
    }
    SDL_Quit();
    return drawn;
}
#endif
} // namespace

int main()
{
#if defined(LEAK_WITH_GL)
    if (!DrawOnAGLWindow())
    {
        std::fprintf(stderr, "LeakOnPurpose: no GL window drew\n");
        return 2;
    }
#endif
    LeakABlock();
    return 0;
}

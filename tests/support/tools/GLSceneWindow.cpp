// Shows the renderers' test scene drawn by the OpenGL renderer in a window, for a person to look
// at (under Xvfb: take a screenshot of the screen while it runs). The window is 200 x 180: the
// scene above, a line of text below. It redraws on every exposure and ends after the seconds
// given (default 10) or when closed; "ready" is printed once the first frame is shown.
//   GLSceneWindow [seconds]
#define SDL_MAIN_HANDLED
#include "ControlBase/ApplicationServices.h"
#include "Platform/GL/Wgl.h"
#include "Renderer/LFont.h"
#include "Renderer/OpenGL/LGLRenderer.h"

#include "../LRecordingRenderer.h"
#include "../RendererTestScene.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace
{
void DrawFrame(NV::LRenderer& renderer, const NV::RCPtr<NV::LRenderContextInfo>& context,
               const NV::Testing::RendererTestScene& scene, const NV::ConstRCPtr<NV::LFont>& font)
{
    renderer.RenderStart(context);
    renderer.FillRect({0, 0, 200, 180}, NV::Testing::SceneColour(0xFF404040), true);
    scene.Draw(renderer);
    NV::StringT<wchar_t, char> text;
    text.Assign(L"OpenGL renderer");
    renderer.DrawString(text, font, {8, 156}, NV::Testing::SceneColour(0xFFFFFFFF));
    renderer.RenderFinish(context);
}
} // namespace

int main(int argc, char** argv)
{
    const Uint32 seconds = argc > 1 ? static_cast<Uint32>(std::atoi(argv[1])) : 10;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    NV::Platform::Wgl::UseSdlWindowFormat(true);
    SDL_Window* sdl =
        SDL_CreateWindow("OpenGL renderer", 20, 20, 200, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!sdl)
    {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    NV::Platform::Wgl::HWND window = NV::Platform::Wgl::AttachSdlWindow(sdl);
    int status = 0;
    {
        NV::LGLRenderer::Install();
        const NV::RCPtr<NV::LRenderer> renderer =
            NV::LRenderer::Create(NV::LRenderer::kOpenGL, NV::LGLRenderer::ToWindowHandle(window));
        const RendererTesting::CApplicationRendererScope rendererScope{renderer};
        NV::RCPtr<NV::LRenderContextInfo> context;
        renderer->InitRenderContextInfo({0, 0, 200, 180}, NV::LGLRenderer::ToWindowHandle(window), false,
                                        context);
        const NV::Testing::RendererTestScene scene;
        NV::LFont::String family;
        family.Assign(L"DejaVu Sans");
        const NV::ConstRCPtr<NV::LFont> font = NV::LFont::GetFont(family, 11, 0);

        DrawFrame(*renderer, context, scene, font);
        std::printf("ready\n");
        std::fflush(stdout);
        const Uint32 end = SDL_GetTicks() + seconds * 1000;
        bool running = true;
        while (running && SDL_GetTicks() < end)
        {
            SDL_Event event;
            while (SDL_WaitEventTimeout(&event, 100))
            {
                if (event.type == SDL_QUIT)
                    running = false;
                else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    DrawFrame(*renderer, context, scene, font);
            }
        }
    }
    NV::Platform::Wgl::DestroyWindow(window);
    SDL_DestroyWindow(sdl);
    SDL_Quit();
    return status;
}

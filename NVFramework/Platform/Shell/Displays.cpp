/*
 * Answers the display questions from the library's display list once its video subsystem runs: the
 * bounding box of every display's bounds, and display 0's usable bounds.
 */
#include "Platform/Shell/Displays.h"

#include "Platform/SdlLibrary.h"

#include <SDL.h>

#include <algorithm>

namespace NV::Platform
{
bool GetVirtualScreen(ScreenRect& rect)
{
    if (Sdl().SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const int count = Sdl().SDL_GetNumVideoDisplays();
    if (count < 1)
        return false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < count; ++i)
    {
        SDL_Rect bounds;
        if (Sdl().SDL_GetDisplayBounds(i, &bounds) != 0)
            return false;
        left = i == 0 ? bounds.x : std::min(left, bounds.x);
        top = i == 0 ? bounds.y : std::min(top, bounds.y);
        right = i == 0 ? bounds.x + bounds.w : std::max(right, bounds.x + bounds.w);
        bottom = i == 0 ? bounds.y + bounds.h : std::max(bottom, bounds.y + bounds.h);
    }
    // Two displays at 0,0 1920x1080 and 1920,0 1280x1024 span left 0, right 3200 and bottom 1080,
    // which gives 0,0 3200x1080.
    rect = {left, top, right - left, bottom - top};
    return true;
}

bool GetPrimaryWorkArea(ScreenRect& rect)
{
    if (Sdl().SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_Rect bounds;
    if (Sdl().SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        return false;
    rect = {bounds.x, bounds.y, bounds.w, bounds.h};
    return true;
}
} // namespace NV::Platform

#pragma once
// LGLRenderContextInfo: a render context of the OpenGL renderer. It draws into a window of the GL
// context layer: the renderer's one GL context is made current on the context's device context
// for each pass, and at the end of a pass the frame is presented through the second device
// context (or, offscreen, only flushed: a GL context keeps no image of its own).
//
// The context gives both device contexts back to the layer when it is destroyed.
#include "Renderer/LRenderContextInfo.h"
#include "Renderer/OpenGL/LWglApi.h"

#include <cstdint>

namespace NV
{
class LGLRenderContextInfo : public LRenderContextInfo
{
public:
    // Takes both device contexts of the window (the screen's for a null window).
    LGLRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen);
    ~LGLRenderContextInfo() override;

    // The largest viewport GL allows, as read when the context was made; 0 x 0 when GL did not
    // answer.
    SizeT<std::int32_t> GetMaxSurfaceSize() const override;
    // Unless offscreen, shows the back buffer in the window.
    void SwapBuffers();

    // The context layer's window behind the window handle.
    Platform::Wgl::HWND GetGLWindow() const { return mGLWindow; }
    // Where the pixel format is set and the GL context made current.
    Platform::Wgl::HDC GetGLDeviceContext() const { return mGLDeviceContext; }
    Platform::Wgl::HDC GetPresentDeviceContext() const { return mPresentDeviceContext; }

    SizeT<std::int32_t> maxSurfaceSize;
    // A failure to make the GL context current on this context is shown once.
    bool currentFailureShown = false;

private:
    Platform::Wgl::HWND mGLWindow;
    Platform::Wgl::HDC mGLDeviceContext;
    Platform::Wgl::HDC mPresentDeviceContext;
};
} // namespace NV

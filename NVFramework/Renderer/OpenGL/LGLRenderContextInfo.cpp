/*
 * Holds the two device contexts of one window for the OpenGL renderer: one where the renderer sets
 * its pixel format and makes its context current, and one used only to present. Both are released
 * on destruction, each only if it was obtained.
 */
#include "Renderer/OpenGL/LGLRenderContextInfo.h"

namespace NV
{
LGLRenderContextInfo::LGLRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                           bool offscreen)
    : LRenderContextInfo(viewport, window, offscreen),
      mGLWindow(reinterpret_cast<Platform::Wgl::HWND>(window)),
      mGLDeviceContext(window ? LWglApi::Get().GetDC(mGLWindow) : nullptr),
      mPresentDeviceContext(LWglApi::Get().GetDC(mGLWindow))
{
}

LGLRenderContextInfo::~LGLRenderContextInfo()
{
    LWglApi& wgl = LWglApi::Get();
    if (mPresentDeviceContext)
        wgl.ReleaseDC(mGLWindow, mPresentDeviceContext);
    if (mGLDeviceContext)
        wgl.ReleaseDC(mGLWindow, mGLDeviceContext);
}

SizeT<std::int32_t> LGLRenderContextInfo::GetMaxSurfaceSize() const
{
    return maxSurfaceSize;
}

void LGLRenderContextInfo::SwapBuffers()
{
    // On the main plane the swap presents the frame. An offscreen context only gets the renderer's
    // glFlush.
    if (!offscreen)
        LWglApi::Get().wglSwapLayerBuffers(mPresentDeviceContext, Platform::Wgl::WGL_SWAP_MAIN_PLANE);
}
} // namespace NV

#pragma once
// LRenderContextInfo: one target that a renderer draws into, a window or a control's cached
// offscreen surface. It carries what persists between drawing passes on that target: the dirty
// region to present, the viewport, the render state and the stack of saved states. Each
// back-end derives its own context class and creates it through its InitRenderContextInfo.
//
// A context for a window holds the window's device context for its whole life and gives it
// back when it is destroyed. Device contexts come from the provider that the window host
// installs; without a provider a context has none, which is all a renderer that never presents
// needs.
#include "ObjectBase/LRefCountedObject.h"
#include "Renderer/NativeHandles.h"
#include "Renderer/RenderState.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/RectRegion.h"

#include <cstdint>
#include <vector>

namespace NV
{
// The window host's access to the drawing surfaces of its windows.
struct IDeviceContextProvider
{
    virtual ~IDeviceContextProvider() = default;
    // The window's device context, or null when the window has none.
    virtual DeviceContextHandle AcquireDeviceContext(WindowHandle window) = 0;
    virtual void ReleaseDeviceContext(WindowHandle window, DeviceContextHandle deviceContext) = 0;
};

class LRenderContextInfo : public LRefCountedObject
{
    // First, so that it is set before the device context is taken from it.
    IDeviceContextProvider* const mDeviceContextProvider;

public:
    LRenderContextInfo(const LRenderContextInfo&) = delete;
    LRenderContextInfo& operator=(const LRenderContextInfo&) = delete;
    ~LRenderContextInfo() override;

    // The largest offscreen surface the back-end can make.
    virtual SizeT<std::int32_t> GetMaxSurfaceSize() const = 0;

    // The provider that contexts made from now on take their device contexts from; null for
    // none. A context gives its device context back to the provider it took it from, so that
    // provider must outlive the context.
    static void SetDeviceContextProvider(IDeviceContextProvider* provider);
    static IDeviceContextProvider* GetDeviceContextProvider();

    const WindowHandle window;
    const bool offscreen;
    RectRegion dirtyRegion;
    RectT<std::int32_t> viewport;
    RenderState state;
    // Used as a stack, newest at the back; a vector keeps its storage from pass to pass.
    std::vector<RenderState> savedStates;
    const DeviceContextHandle deviceContext;

protected:
    LRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen);
};
} // namespace NV

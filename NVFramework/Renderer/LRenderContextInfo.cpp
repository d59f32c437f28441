/*
 * Builds each context around one process-wide provider: a context takes a device context only for
 * a window while a provider is installed, and destruction returns it to that same stored provider.
 */
#include "Renderer/LRenderContextInfo.h"

namespace NV
{
namespace
{
IDeviceContextProvider* sDeviceContextProvider = nullptr;
}

LRenderContextInfo::LRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                       bool offscreen)
    : mDeviceContextProvider(window ? sDeviceContextProvider : nullptr), window(window), offscreen(offscreen),
      viewport(viewport),
      deviceContext(mDeviceContextProvider ? mDeviceContextProvider->AcquireDeviceContext(window) : nullptr)
{
}

LRenderContextInfo::~LRenderContextInfo()
{
    // A non-null device context implies a stored provider, since the constructor acquires only
    // through one.
    if (deviceContext)
        mDeviceContextProvider->ReleaseDeviceContext(window, deviceContext);
}

void LRenderContextInfo::SetDeviceContextProvider(IDeviceContextProvider* provider)
{
    sDeviceContextProvider = provider;
}

IDeviceContextProvider* LRenderContextInfo::GetDeviceContextProvider()
{
    return sDeviceContextProvider;
}
} // namespace NV

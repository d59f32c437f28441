/*
 * Holds one process-wide function pointer through which the fonts reach the application's
 * renderer. The setter returns the old pointer so that a caller can restore it.
 */
#include "Renderer/ApplicationRenderer.h"

#include "Renderer/LRenderer.h"

namespace NV
{
namespace
{
ApplicationRendererGetter gGetter = nullptr;
}

ApplicationRendererGetter SetApplicationRendererGetter(ApplicationRendererGetter getter)
{
    const ApplicationRendererGetter previous = gGetter;
    gGetter = getter;
    return previous;
}

ConstRCPtr<LRenderer> GetApplicationRenderer()
{
    return gGetter != nullptr ? gGetter() : ConstRCPtr<LRenderer>();
}
} // namespace NV

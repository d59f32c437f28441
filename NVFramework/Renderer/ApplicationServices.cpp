/*
 * Keeps two process-wide getters, one for the application's renderer and one for the system font.
 * Each has a setter that returns the previous getter. Without an installed getter, the renderer is
 * empty and the font falls back to a fixed family name with 9.0 and 0.
 */
#include "Renderer/ApplicationServices.h"

#include "Renderer/LRenderer.h"

namespace NV
{
namespace
{
ApplicationRendererGetter gRendererGetter = nullptr;
SystemFontGetter gSystemFontGetter = nullptr;
} // namespace

ApplicationRendererGetter SetApplicationRendererGetter(ApplicationRendererGetter getter)
{
    const ApplicationRendererGetter previous = gRendererGetter;
    gRendererGetter = getter;
    return previous;
}

SystemFontGetter SetSystemFontGetter(SystemFontGetter getter)
{
    const SystemFontGetter previous = gSystemFontGetter;
    gSystemFontGetter = getter;
    return previous;
}

ConstRCPtr<LRenderer> GetApplicationRenderer()
{
    return gRendererGetter != nullptr ? gRendererGetter() : ConstRCPtr<LRenderer>();
}

SystemFontInfo GetApplicationSystemFont()
{
    if (gSystemFontGetter != nullptr)
        return gSystemFontGetter();
    return {StringT<wchar_t, char>(L"Segoe UI"), 9.0f, 0};
}
} // namespace NV

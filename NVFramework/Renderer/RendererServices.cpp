/*
 * Holds the three shell getters in file-local pointers. Each setter swaps in its argument and
 * returns the old one, so a test can put it back. Each query falls back to a built-in answer while
 * its pointer is null.
 */
#include "Renderer/RendererServices.h"

#include "Platform/Clock.h"
#include "Renderer/LRenderer.h"

namespace NV
{
namespace
{
ApplicationRendererGetter gRendererGetter = nullptr;
SystemFontGetter gSystemFontGetter = nullptr;
MillisecondClock gMillisecondClock = nullptr;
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

MillisecondClock SetMillisecondClock(MillisecondClock clock)
{
    const MillisecondClock previous = gMillisecondClock;
    gMillisecondClock = clock;
    return previous;
}

ConstRCPtr<LRenderer> GetApplicationRenderer()
{
    // Without a getter the answer is an empty pointer.
    return gRendererGetter != nullptr ? gRendererGetter() : ConstRCPtr<LRenderer>();
}

SystemFontInfo GetApplicationSystemFont()
{
    if (gSystemFontGetter != nullptr)
        return gSystemFontGetter();
    return {StringT<wchar_t, char>(L"Segoe UI"), 9.0f, 0};
}

std::uint32_t GetApplicationMilliseconds()
{
    // Falls back to the platform's 32-bit tick counter, which wraps the same way.
    return gMillisecondClock != nullptr ? gMillisecondClock() : Platform::TickCount32();
}
} // namespace NV

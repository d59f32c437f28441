#pragma once
// What the renderers, the fonts and the skin model need of the application shell, through getters
// the shell installs when it starts. Without them (programs and tests without a shell) there is no
// renderer, and the system font is the one Windows gives icon titles, "Segoe UI" at 9 points,
// regular, which the fonts map to an installed stand-in.
//
// The application's renderer is that of its first root window: it answers the fonts' line
// metrics. The system font is the one every control font is resolved from.
//
// The millisecond clock is the system's 32-bit millisecond counter, which wraps after about
// 49.7 days, so users compare two readings by their difference; the renderers stamp their cache
// purges with it. Tests install a clock of their own to step time.
//
// The rest of the shell, which the control tree and the root windows need, comes through the
// application services above (ControlBase/ApplicationServices.h).
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LRenderer;

struct SystemFontInfo
{
    StringT<wchar_t, char> family;
    float size = 0;
    // LFont style bits; bold when the system font's weight is at least 700.
    std::int32_t style = 0;
};

using ApplicationRendererGetter = ConstRCPtr<LRenderer> (*)();
using SystemFontGetter = SystemFontInfo (*)();
using MillisecondClock = std::uint32_t (*)();

// Each installs its getter (null: the built-in answer) and returns the previous one.
ApplicationRendererGetter SetApplicationRendererGetter(ApplicationRendererGetter getter);
SystemFontGetter SetSystemFontGetter(SystemFontGetter getter);
MillisecondClock SetMillisecondClock(MillisecondClock clock);

// The application's renderer; empty without a getter or a root window.
ConstRCPtr<LRenderer> GetApplicationRenderer();
SystemFontInfo GetApplicationSystemFont();
std::uint32_t GetApplicationMilliseconds();
} // namespace NV

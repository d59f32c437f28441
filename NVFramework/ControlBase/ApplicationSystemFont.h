#pragma once
// The application's system font, as the skin model sees it: the family, size and style of the
// system's icon-title font, from which every control font is resolved. The application shell
// installs the getter when it starts. Without one (programs and tests without a shell) the
// answer is the icon-title font of the Windows design, "Segoe UI" at 9 points, regular; the
// fonts map that family to an installed stand-in.
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
struct SystemFontInfo
{
    StringT<wchar_t, char> family;
    float size = 0;
    // LFont style bits; bold when the system font's weight is at least 700.
    std::int32_t style = 0;
};

using SystemFontGetter = SystemFontInfo (*)();

// Installs the getter (null: the built-in answer); returns the previous one.
SystemFontGetter SetSystemFontGetter(SystemFontGetter getter);
SystemFontInfo GetApplicationSystemFont();
} // namespace NV

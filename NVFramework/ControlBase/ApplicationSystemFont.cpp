/*
 * Keeps an installed getter in one file-scope pointer and falls back to a fixed answer when that
 * pointer is null.
 */
#include "ControlBase/ApplicationSystemFont.h"

namespace NV
{
namespace
{
SystemFontGetter gGetter = nullptr;
}

SystemFontGetter SetSystemFontGetter(SystemFontGetter getter)
{
    const SystemFontGetter previous = gGetter;
    gGetter = getter;
    return previous;
}

SystemFontInfo GetApplicationSystemFont()
{
    if (gGetter != nullptr)
        return gGetter();
    return {StringT<wchar_t, char>(L"Segoe UI"), 9.0f, 0};
}
} // namespace NV

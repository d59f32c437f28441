#pragma once
// The system's pointer shapes as cursor handles. The application's cursor service hands these
// out by name; the window host turns them into the shapes it can show (the up arrow and the
// help shape, which the display library lacks, as the arrow). A handle that is not one of these
// is the program's own cursor.
#include "Renderer/NativeHandles.h"

#include <cstdint>

namespace NV
{
enum class SystemCursor : std::int32_t
{
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    SizeAll,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    No,
    Hand,
    AppStarting,
    Help,
};
inline constexpr std::int32_t kSystemCursorCount = 14;

CursorHandle GetSystemCursorHandle(SystemCursor cursor);
// True with the shape when the handle is one of the system's.
bool GetSystemCursor(CursorHandle handle, SystemCursor& cursor);
} // namespace NV

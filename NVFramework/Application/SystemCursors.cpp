/*
 * Each system shape's handle is the address of its own byte in a static array, so a handle turns
 * back into a shape by its offset from the array's start.
 */
#include "Application/SystemCursors.h"

namespace NV
{
namespace
{
// One distinct address per shape.
char gTokens[kSystemCursorCount];
} // namespace

CursorHandle GetSystemCursorHandle(SystemCursor cursor)
{
    const auto index = static_cast<std::int32_t>(cursor);
    if (index < 0 || index >= kSystemCursorCount)
        return nullptr;
    return reinterpret_cast<CursorHandle>(&gTokens[index]);
}

bool GetSystemCursor(CursorHandle handle, SystemCursor& cursor)
{
    const auto token = reinterpret_cast<std::uintptr_t>(handle);
    const auto first = reinterpret_cast<std::uintptr_t>(&gTokens[0]);
    // A null handle or a program cursor's handle lies outside the array; one byte per shape makes
    // the offset the index, e.g. first + 3 gives Cross.
    if (token < first || token >= first + kSystemCursorCount)
        return false;
    cursor = static_cast<SystemCursor>(token - first);
    return true;
}
} // namespace NV

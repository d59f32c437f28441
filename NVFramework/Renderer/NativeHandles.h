#pragma once
// The native objects a renderer draws for, seen from above the platform layer: a window, the
// drawing surface of a window that a render context keeps for presenting, and a pointer shape
// (cursor). All are opaque, pointer-sized handles; only the window host knows what they point
// at, and a null handle means "none".
namespace NV
{
struct LNativeWindow;
struct LNativeDeviceContext;
struct LNativeCursor;

using WindowHandle = LNativeWindow*;
using DeviceContextHandle = LNativeDeviceContext*;
using CursorHandle = LNativeCursor*;
} // namespace NV

#pragma once
// The native objects a renderer draws for, seen from above the platform layer: a window, and
// the drawing surface of a window that a render context keeps for presenting. Both are opaque,
// pointer-sized handles; only the window host knows what they point at, and a null handle means
// "none".
namespace NV
{
struct LNativeWindow;
struct LNativeDeviceContext;

using WindowHandle = LNativeWindow*;
using DeviceContextHandle = LNativeDeviceContext*;
} // namespace NV

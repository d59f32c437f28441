#pragma once
// The application's window creators, shared by every application class: the main window with
// its saved placement, further root windows from a control descriptor or around a control, and
// a root window run modally. The rules they follow (the main window's style, fitting a placement
// into its bounds, and FitRectIntoArea of Utilities/Graphics/Geometry.h for every window) are pure
// functions, so that their tables can be checked without a display.
//
// Rectangles are x, y, width, height in screen pixels.
#include "Application/LRootWindow.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <functional>

namespace NV
{
class LControl;
class LFrameworkApp;

namespace ApplicationPlatform
{
// --- Rules ---------------------------------------------------------------------------------------
// A main control's layout is of fixed size when its minimum is not zero and equals its maximum
// on both axes, or when all four limits refer to other controls.
bool IsFixedSizeLayout(const LLayoutDescriptor& layout);
// Caption, system menu and minimise box (0xCA0000); a sizing border when the size is not fixed
// (0xCE0000), and a maximise box too when there is no maximum size (0xCF0000).
std::uint32_t MainWindowStyle(const LLayoutDescriptor& layout);
// Pop-up with caption; the system menu with any of the three flags; a box for each of minimise
// and maximise; a sizing border when resizable.
std::uint32_t RootWindowStyle(bool resizable, bool systemMenu, bool minimizeBox, bool maximizeBox);
// A restored main window into its bounds (a work area): cut to the bounds' size where it is
// larger, then moved inside as FitRectIntoArea moves a window, so that on an axis where it is
// larger its left or top edge is the bounds'.
RectT<std::int32_t> FitWindowInBounds(const RectT<std::int32_t>& window, const RectT<std::int32_t>& bounds);

// A layout's rectangle (at 96 DPI) at a DPI as the placement of controls makes it: times
// (dpi + dpi) / 192, its edges snapped to whole pixels (ToIntRect).
RectT<std::int32_t> ScaleLayoutRect(const RectT<double>& rect, std::uint32_t dpi);
// The DPI the main window takes, its layout's rectangle being layoutRect at 96 DPI: the
// desktop's while the window with its frame (the sizes the frame adds across and down) fits the
// work area; else the largest quarter step of 96 below the desktop's at which it fits, never
// less than 96 (a screen too small even then gets the window at 96 DPI, and a desktop below 96
// keeps its own).
std::uint32_t FitMainWindowDpi(std::uint32_t desktopDpi, const RectT<double>& layoutRect,
                               const SizeT<std::int32_t>& frame, const SizeT<std::int32_t>& workArea);

// --- Creators ------------------------------------------------------------------------------------
// The main window for the application's main control, titled, with the saved placement of the
// profile section restored into the bounds (with a saved placement of 44 bytes the work area of
// the screen it is on, else the work area workArea gives) and initialised with the renderer type. Its size is
// the layout's at the DPI FitMainWindowDpi gives for the work area of the display it opens on (the saved
// place's), which the window answers from then on. The host's result, or
// E_FAIL when the window cannot be made. A skin without the main control raises "Runtime Error".
NVRESULT CreateMainWindow(LFrameworkApp& app, std::int32_t rendererType, const StringT<wchar_t, char>& title,
                          const StringT<wchar_t, char>& profileSection,
                          const std::function<RectT<std::int32_t>()>& workArea);
// A root window built from a top-level descriptor; the empty root window when it cannot be
// made. A null descriptor raises "Runtime Error". Root windows open inside the work area of
// their screen, frame included (FitRectIntoArea).
RCPtr<LRootWindow> CreateRootWindow(LFrameworkApp& app, const RCPtr<LControlDescriptor>& descriptor,
                                    bool topLevel, bool systemMenu, bool minimizeBox, bool maximizeBox);
// A root window around a control: the new window's index in the application's list, or E_FAIL.
// A top-level window for a control without descriptor raises "Runtime Error".
std::int32_t CreateRootWindow(LFrameworkApp& app, const RCPtr<LControl>& control, bool topLevel,
                              bool systemMenu, bool minimizeBox, bool maximizeBox);
// The control's root window, owned by the active one, run as a modal loop: the loop's result,
// or E_FAIL when the window cannot be made.
std::int32_t RunModalRootWindow(LFrameworkApp& app, const RCPtr<LControl>& control, bool systemMenu);
// The root window's native modal loop, the holder (when given) holding the root window as its
// modal child for the loop's length: the loop's result, or E_FAIL without a native window.
std::int32_t RunHeldModalLoop(const RCPtr<LRootWindow>& holder, const RCPtr<LRootWindow>& rootWindow);
} // namespace ApplicationPlatform
} // namespace NV

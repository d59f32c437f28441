#pragma once
// IWindowOSServices: everything a root window asks of the native window that shows it. The
// native window host implements it and owns the root window; the root window keeps a plain
// pointer, which it forgets when it releases its self references, and from then on does without.
//
// Rectangles are (left or x, top or y, width, height). Results are the framework's result codes
// unless an operation says otherwise; operations that need the native window answer E_FAIL when
// it does not exist (any more).
#include "Platform/NVResult.h"
#include "Renderer/NativeHandles.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class IWindowOSServices
{
public:
    // The window's title (and that of the frame it sits in, when it is a child of one).
    virtual NVRESULT SetTitle(const StringT<wchar_t, char>& text) = 0;
    // The whole client area is to be repainted, erasing it.
    virtual NVRESULT Invalidate() = 0;
    // The rectangle (client coordinates) is to be repainted, without erasing.
    virtual NVRESULT InvalidateRect(const RectT<std::int32_t>& rect) = 0;
    // The client rectangle; left unchanged when the window's rectangle is inverted.
    virtual NVRESULT GetClientRect(RectT<std::int32_t>& rect) = 0;
    virtual NVRESULT ScreenToClient(PointT<std::int32_t>& clientPoint,
                                    const PointT<std::int32_t>& screenPoint) = 0;
    virtual NVRESULT ClientToScreen(PointT<std::int32_t>& screenPoint,
                                    const PointT<std::int32_t>& clientPoint) = 0;
    // Moves and sizes the window, z-order unchanged, so that its client area is the rectangle
    // (screen position of the client origin, client width and height).
    virtual NVRESULT SetWindowRect(const RectT<std::int32_t>& rect) = 0;
    // Shows or hides the window with a show command; 1 when it was visible before, else 0.
    virtual std::int32_t Show(std::int32_t command) = 0;
    // Invalidates, erases and repaints at once.
    virtual NVRESULT Redraw() = 0;
    virtual NVRESULT BringToTop() = 0;
    virtual NVRESULT SetTopMost(bool topMost) = 0;
    // Ends the window's modal loop with the result, or, when it runs none, destroys the window.
    virtual NVRESULT EndModalLoop(std::int32_t result) = 0;
    // Runs the window modally until EndModalLoop; the result it was ended with.
    virtual std::int32_t RunModalLoop() = 0;
    virtual bool IsModal() = 0;
    // Whether the window counts as the active one (the main window also when nothing is).
    virtual bool IsActive() = 0;
    // Whether the window has the keyboard focus.
    virtual bool HasFocus() = 0;
    virtual NVRESULT SetFocus() = 0;
    // Shows the pointer shape over the window; the previous one.
    virtual CursorHandle SetCursor(CursorHandle cursor) = 0;
    // The pointer in client coordinates.
    virtual NVRESULT GetCursorPosition(PointT<std::int32_t>& point) = 0;
    // The buttons held now: 0x1 left, 0x2 middle, 0x4 right.
    virtual std::uint32_t GetMouseButtons() = 0;
    virtual WindowHandle GetWindowHandle() = 0;
    // The parent or owner window; none for a top-level window without an owner.
    virtual WindowHandle GetParentWindow() = 0;
    virtual NVRESULT SetWindowState(bool flag, std::int32_t value) = 0;
    // The DPI of the monitor that holds the window.
    virtual NVRESULT GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) = 0;

protected:
    ~IWindowOSServices() = default;
};
} // namespace NV

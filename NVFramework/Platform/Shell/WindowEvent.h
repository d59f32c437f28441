#pragma once
// WindowEvent: what the display library reports about one window, in the framework's terms: the
// pointer's buttons as 1 left, 2 middle, 4 right; keys as virtual-key codes with the twelve-bit
// modifier mask (Ctrl 0x1, left 0x2, right 0x4; Shift 0x8, 0x10, 0x20; Alt 0x40, 0x80, 0x100;
// Windows key 0x200, 0x400, 0x800); wheel movement in steps (fractions where the device has
// them); text as UTF-8. The message loop hands each one to the handler of its window.
#include <cstdint>
#include <string>

namespace NV::Platform
{
enum class WindowEventKind : std::int32_t
{
    Shown,
    Hidden,
    // The picture was lost and must be shown again.
    Exposed,
    // x, y: the client area's new place on the screen.
    Moved,
    // x, y: the client area's new size.
    Resized,
    Minimized,
    Maximized,
    Restored,
    PointerEntered,
    PointerLeft,
    FocusGained,
    FocusLost,
    // The close button of the frame.
    CloseRequested,
    // Another program destroyed the window: it is gone from the display, and nothing asked of it
    // shows any more.
    DestroyedElsewhere,
    // Displays were added, removed or changed.
    DisplayChanged,
    // x, y: the pointer in client coordinates; buttons: those held.
    PointerMoved,
    // x, y, button, clicks (2 for the second press of a double click).
    ButtonPressed,
    ButtonReleased,
    // wheelX, wheelY: steps (positive away from the user and to the right), already turned back
    // when the device reports flipped movement.
    Wheel,
    // virtualKey (0 for a key without one), modifiers, repeat.
    KeyPressed,
    KeyReleased,
    // text: what the keyboard typed.
    Text,
    // Files dragged from another program: a begin, one event per file (text: its path), a
    // completion; x, y the pointer in client coordinates.
    DropBegin,
    DropFile,
    DropComplete,
};

struct WindowEvent
{
    WindowEventKind kind = WindowEventKind::Shown;
    std::uint32_t windowId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t button = 0;
    std::int32_t clicks = 0;
    std::uint32_t buttons = 0;
    float wheelX = 0.0f;
    float wheelY = 0.0f;
    std::int32_t virtualKey = 0;
    // For keys all twelve bits; for the pointer and text the same state (the receiver keeps what
    // it needs).
    std::uint32_t modifiers = 0;
    bool repeat = false;
    // The key that selects a keyboard's third level (AltGr) is held.
    bool altGr = false;
    std::string text;
};

// The virtual-key codes of the keys the translation names.
inline constexpr std::int32_t VK_BACK = 0x08;
inline constexpr std::int32_t VK_TAB = 0x09;
inline constexpr std::int32_t VK_RETURN = 0x0D;
inline constexpr std::int32_t VK_SHIFT = 0x10;
inline constexpr std::int32_t VK_CONTROL = 0x11;
inline constexpr std::int32_t VK_MENU = 0x12;
inline constexpr std::int32_t VK_ESCAPE = 0x1B;
inline constexpr std::int32_t VK_F10 = 0x79;
} // namespace NV::Platform

/*
 * Turns the display library's events into the layer's WindowEvent records, and its keys and
 * modifier flags into virtual-key numbers and a modifier mask. TranslateWindowEvent clears the
 * record, lets X11Desktop claim a destroyed-window event first, then fills the record by event
 * type. It returns false for types it does not map and for mouse events synthesized from touch.
 * Keys are mapped by keycode where the keycode is known and by scancode position otherwise, so
 * keys of non-US layouts still get a value. Mouse buttons are reduced to left, middle and right as
 * the bits 1, 2 and 4.
 */
#include "Platform/Shell/EventTranslation.h"

#include "Platform/SdlLibrary.h"
#include "Platform/Shell/X11Desktop.h"
#include <iterator>

namespace NV::Platform
{
namespace
{
struct KeyEntry
{
    SDL_Keycode key;
    std::int32_t virtualKey;
};

// Keys that are not letters, digits or function keys.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},        {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE},  {SDLK_SPACE, 0x20},
    {SDLK_PAUSE, 0x13},         {SDLK_CAPSLOCK, 0x14},     {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},      {SDLK_END, 0x23},          {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},          {SDLK_UP, 0x26},           {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},          {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},        {SDLK_HELP, 0x2F},         {SDLK_APPLICATION, 0x5D},
    {SDLK_NUMLOCKCLEAR, 0x90},  {SDLK_SCROLLLOCK, 0x91},   {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},    {SDLK_LCTRL, VK_CONTROL},  {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},       {SDLK_RALT, VK_MENU},      {SDLK_LGUI, 0x5B},
    {SDLK_RGUI, 0x5C},          {SDLK_KP_0, 0x60},         {SDLK_KP_1, 0x61},
    {SDLK_KP_2, 0x62},          {SDLK_KP_3, 0x63},         {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65},          {SDLK_KP_6, 0x66},         {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68},          {SDLK_KP_9, 0x69},         {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B},       {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},     {SDLK_SEMICOLON, 0xBA},    {SDLK_EQUALS, 0xBB},
    {SDLK_COMMA, 0xBC},         {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF},         {SDLK_BACKQUOTE, 0xC0},    {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC},     {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

struct ScancodeEntry
{
    SDL_Scancode scancode;
    std::int32_t virtualKey;
};

// The US keyboard's punctuation keys by position, for layouts whose symbols there have no
// virtual key of their own.
constexpr ScancodeEntry kPunctuation[] = {
    {SDL_SCANCODE_SEMICOLON, 0xBA},    {SDL_SCANCODE_EQUALS, 0xBB},      {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},        {SDL_SCANCODE_PERIOD, 0xBE},      {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
};

// Button ids other than left, middle and right give 0, which makes TranslateWindowEvent drop that
// press or release.
std::uint32_t ButtonBit(std::uint8_t button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_RIGHT:
        return 4;
    default:
        return 0;
    }
}

// Held buttons as the same 1, 2 and 4 bits, so left and right held together give 5; buttons beyond
// the three are not reported.
std::uint32_t ButtonsFromState(std::uint32_t state)
{
    return ((state & SDL_BUTTON_LMASK) != 0 ? 1u : 0u) | ((state & SDL_BUTTON_MMASK) != 0 ? 2u : 0u) |
           ((state & SDL_BUTTON_RMASK) != 0 ? 4u : 0u);
}

// The pointer now, relative to the window's client area.
void PointerInWindow(std::uint32_t windowId, std::int32_t& x, std::int32_t& y)
{
    int screenX = 0;
    int screenY = 0;
    Sdl().SDL_GetGlobalMouseState(&screenX, &screenY);
    int left = 0;
    int top = 0;
    // An unknown window id leaves the offset at 0,0, so the screen position comes back unchanged.
    if (SDL_Window* window = Sdl().SDL_GetWindowFromID(windowId))
        Sdl().SDL_GetWindowPosition(window, &left, &top);
    // A pointer at 500,300 over a window at 100,50 gives 400,250.
    x = screenX - left;
    y = screenY - top;
}

// The window id is set before the switch, so every mapped kind carries it. SDL_WINDOWEVENT_RESIZED
// is not mapped, so a new size reaches the record only through SIZE_CHANGED, with the width in x
// and the height in y.
bool TranslateWindowChange(const SDL_WindowEvent& window, WindowEvent& out)
{
    out.windowId = window.windowID;
    switch (window.event)
    {
    case SDL_WINDOWEVENT_SHOWN:
        out.kind = WindowEventKind::Shown;
        return true;
    case SDL_WINDOWEVENT_HIDDEN:
        out.kind = WindowEventKind::Hidden;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        out.kind = WindowEventKind::Exposed;
        return true;
    case SDL_WINDOWEVENT_MOVED:
        out.kind = WindowEventKind::Moved;
        out.x = window.data1;
        out.y = window.data2;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.kind = WindowEventKind::Resized;
        out.x = window.data1;
        out.y = window.data2;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.kind = WindowEventKind::Minimized;
        return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
        out.kind = WindowEventKind::Maximized;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        out.kind = WindowEventKind::Restored;
        return true;
    case SDL_WINDOWEVENT_ENTER:
        out.kind = WindowEventKind::PointerEntered;
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        out.kind = WindowEventKind::PointerLeft;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.kind = WindowEventKind::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.kind = WindowEventKind::FocusLost;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        out.kind = WindowEventKind::CloseRequested;
        return true;
    // A window moving to another display; a change of the displays themselves arrives as
    // SDL_DISPLAYEVENT instead, with window id 0.
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        out.kind = WindowEventKind::DisplayChanged;
        return true;
    default:
        return false;
    }
}
} // namespace

// Earlier checks win: on a layout whose key at the US Q place types a, the keycode gives 'A' and
// the scancode is never consulted.
std::int32_t VirtualKeyFromLibrary(SDL_Keycode key, SDL_Scancode scancode)
{
    // Letter keycodes are the small ASCII letters and the result is the capital, so SDLK_q gives
    // 'Q'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    // F1 to F12 give 0x70 to 0x7B, and F13 to F24 continue at 0x7C, so the 24 keys form one run;
    // F3 gives 0x72.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return 0x7C + (key - SDLK_F13);
    // Linear scan where the first match wins; Return and keypad Enter, and each left and right
    // modifier pair, share one value.
    for (const KeyEntry& entry : kKeys)
    {
        if (entry.key == key)
            return entry.virtualKey;
    }
    // A layout's own letters and symbols: the key's place on a US keyboard.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // The same values as the punctuation entries above, but chosen by the key's position; reached
    // only when the keycode matched nothing.
    for (const ScancodeEntry& entry : kPunctuation)
    {
        if (entry.scancode == scancode)
            return entry.virtualKey;
    }
    return 0;
}

// Each side sets a bit shared by both sides plus one of its own: left Ctrl gives 0x3, both Ctrls
// 0x7, right Alt 0x140. Mode, Num Lock and Caps Lock add nothing here; AltGr goes to the record's
// altGr field instead.
std::uint32_t ModifiersFromLibrary(std::uint32_t mod)
{
    std::uint32_t mask = 0;
    if ((mod & KMOD_LCTRL) != 0)
        mask |= 0x1 | 0x2;
    if ((mod & KMOD_RCTRL) != 0)
        mask |= 0x1 | 0x4;
    if ((mod & KMOD_LSHIFT) != 0)
        mask |= 0x8 | 0x10;
    if ((mod & KMOD_RSHIFT) != 0)
        mask |= 0x8 | 0x20;
    if ((mod & KMOD_LALT) != 0)
        mask |= 0x40 | 0x80;
    if ((mod & KMOD_RALT) != 0)
        mask |= 0x40 | 0x100;
    if ((mod & KMOD_LGUI) != 0)
        mask |= 0x200 | 0x400;
    if ((mod & KMOD_RGUI) != 0)
        mask |= 0x200 | 0x800;
    return mask;
}

bool TranslateWindowEvent(const SDL_Event& event, WindowEvent& out)
{
    // Cleared first, even when false is returned, so no field of an earlier translation stays in a
    // record the caller reuses.
    out = WindowEvent();
    // Asked before the type switch: when it claims the event, whatever its type, the record gets
    // DestroyedElsewhere with the id it set.
    if (X11Desktop::IsWindowDestroyedEvent(event, out.windowId))
    {
        out.kind = WindowEventKind::DestroyedElsewhere;
        return true;
    }
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        return TranslateWindowChange(event.window, out);
    case SDL_DISPLAYEVENT:
        out.kind = WindowEventKind::DisplayChanged;
        out.windowId = 0;
        return true;
    case SDL_MOUSEMOTION:
        // Motion the library synthesizes from touch input is dropped, as are such button and wheel
        // events below.
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        out.kind = WindowEventKind::PointerMoved;
        out.windowId = event.motion.windowID;
        out.x = event.motion.x;
        out.y = event.motion.y;
        out.buttons = ButtonsFromState(event.motion.state);
        out.modifiers = ModifiersFromLibrary(Sdl().SDL_GetModState());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || ButtonBit(event.button.button) == 0)
            return false;
        out.kind = event.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::ButtonPressed
                                                     : WindowEventKind::ButtonReleased;
        out.windowId = event.button.windowID;
        out.x = event.button.x;
        out.y = event.button.y;
        out.button = ButtonBit(event.button.button);
        out.clicks = event.button.clicks;
        // The held set comes from the library's current mouse state, because the button event
        // names only the one button.
        out.buttons = ButtonsFromState(Sdl().SDL_GetMouseState(nullptr, nullptr));
        out.modifiers = ModifiersFromLibrary(Sdl().SDL_GetModState());
        return true;
    case SDL_MOUSEWHEEL:
    {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        out.kind = WindowEventKind::Wheel;
        out.windowId = event.wheel.windowID;
        // With a flipped direction the deltas are negated, so one sign always means one scrolling
        // direction; the precise fields keep fractional steps.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.wheelX = sign * event.wheel.preciseX;
        out.wheelY = sign * event.wheel.preciseY;
        out.x = event.wheel.mouseX;
        out.y = event.wheel.mouseY;
        out.modifiers = ModifiersFromLibrary(Sdl().SDL_GetModState());
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = event.type == SDL_KEYDOWN ? WindowEventKind::KeyPressed : WindowEventKind::KeyReleased;
        out.windowId = event.key.windowID;
        out.virtualKey = VirtualKeyFromLibrary(event.key.keysym.sym, event.key.keysym.scancode);
        out.modifiers = ModifiersFromLibrary(event.key.keysym.mod);
        // AltGr is read from the mode bit, which the modifier mask leaves out.
        out.altGr = (event.key.keysym.mod & KMOD_MODE) != 0;
        out.repeat = event.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        out.kind = WindowEventKind::Text;
        out.windowId = event.text.windowID;
        out.text = event.text.text;
        // A text event carries no modifiers, so both values come from the state at translation
        // time.
        out.modifiers = ModifiersFromLibrary(Sdl().SDL_GetModState());
        out.altGr = (Sdl().SDL_GetModState() & KMOD_MODE) != 0;
        return true;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPCOMPLETE:
        out.kind = event.type == SDL_DROPBEGIN  ? WindowEventKind::DropBegin
                   : event.type == SDL_DROPFILE ? WindowEventKind::DropFile
                                                : WindowEventKind::DropComplete;
        out.windowId = event.drop.windowID;
        // Assigning a null pointer to a string is undefined, so a drop event without a file name
        // leaves the text empty.
        if (event.drop.file != nullptr)
            out.text = event.drop.file;
        // The drop record has no position of its own, so the pointer's current place in the window
        // is used.
        PointerInWindow(out.windowId, out.x, out.y);
        return true;
    default:
        return false;
    }
}
} // namespace NV::Platform

#pragma once
// The display library's events as WindowEvents, and its keys and modifier state as the
// framework's virtual keys and modifier mask. Private to the layer: it names the library's types.
#include "Platform/Shell/WindowEvent.h"

#include <SDL.h>

#include <cstdint>

namespace NV::Platform
{
// False for an event that concerns no single window (or none the framework reads); a display
// change is translated with window id 0, meaning every window.
bool TranslateWindowEvent(const SDL_Event& event, WindowEvent& out);
// 0 for a key without a virtual key. Letters, digits and punctuation follow the key's position on
// a US keyboard when the layout's own symbol has no virtual key.
std::int32_t VirtualKeyFromLibrary(SDL_Keycode key, SDL_Scancode scancode);
// The twelve-bit mask with side bits.
std::uint32_t ModifiersFromLibrary(std::uint32_t libraryModifiers);
} // namespace NV::Platform

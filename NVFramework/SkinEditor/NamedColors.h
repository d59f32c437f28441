#pragma once
// The named colours the colour selector offers: 141 entries in alphabetical order, each a name
// and a packed ARGB word. They are GDI+'s named colours, whose names and values differ from the
// web's in a few places ("Firebrick", "SeaShell", DarkSeaGreen 0xFF8FBC8B); every colour is
// opaque except "Transparent", white with alpha 0. Two pairs share a value: Aqua and Cyan,
// Fuchsia and Magenta. Written here, not taken from any platform header.
#include <cstdint>
#include <span>

namespace NV
{
struct NamedColor
{
    const wchar_t* name;
    std::uint32_t argb;
};

// The table in its order.
std::span<const NamedColor> GetNamedColors();
} // namespace NV

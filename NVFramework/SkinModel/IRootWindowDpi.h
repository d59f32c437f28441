#pragma once
// IRootWindowDpi: what the skin model needs of a root window to size fonts: the window's
// horizontal and vertical DPI. The root window keeps the two values once known; while either is
// 0 it asks its native window host and keeps the answer, and without a host it answers 96 and 96
// without keeping them. Resolving a font scales its base size by (horizontal + vertical) / 192.
#include <cstdint>

namespace NV
{
class IRootWindowDpi
{
public:
    virtual void GetDpi(std::uint32_t& horizontal, std::uint32_t& vertical) = 0;

protected:
    ~IRootWindowDpi() = default;
};
} // namespace NV

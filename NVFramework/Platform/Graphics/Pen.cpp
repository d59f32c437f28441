/*
 * Checks a pen's width and unit before making it; a rejected call leaves out unchanged.
 */
#include "Platform/Graphics/Pen.h"

#include <cmath>

namespace NV::Platform
{
NVRESULT Pen::Create(NVDWORD argb, float width, Unit unit, std::unique_ptr<Pen>& out)
{
    if (!std::isfinite(width) || width < 0 || (unit != Unit::World && unit != Unit::Pixel))
        return E_INVALIDARG;
    out.reset(new Pen(argb, width, unit));
    return S_OK;
}
} // namespace NV::Platform

/*
 * Builds a stencil whose bounds cover its whole size, from (0, 0) to (width, height), and hands it
 * out reference-counted through Create.
 */
#include "Renderer/LStencil.h"

namespace NV
{
LStencil::LStencil(const SizeT<std::int32_t>& size) : mSize(size), mBounds{0, 0, size.width, size.height} {}

RCPtr<LStencil> LStencil::Create(const SizeT<std::int32_t>& size)
{
    return MakeRC<LStencil>(size);
}
} // namespace NV

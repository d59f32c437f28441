#pragma once
// Small helpers shared by the OpenGL renderer's resources.
#include <cstdint>

namespace NV
{
// The smallest power of two not below n, at most 16384 (textures larger than that are not
// asked for); 0 for n not above 0.
std::int32_t NextPowerOfTwo(std::int32_t n);
// Reads glGetError until it is clear: GL errors are not reported, but a stale one must not be
// mistaken for the outcome of a later call.
void DrainGLErrors();
} // namespace NV

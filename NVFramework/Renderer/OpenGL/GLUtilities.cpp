#include "Renderer/OpenGL/GLUtilities.h"

#include <GL/gl.h>

namespace NV
{
std::int32_t NextPowerOfTwo(std::int32_t n)
{
    constexpr std::int32_t kLargest = 0x4000;
    if (n <= 0)
    {
        return 0;
    }
    std::int32_t power = 1;
    while (power < n && power < kLargest)
    {
        power *= 2;
    }
    return power;
}

void DrainGLErrors()
{
    // A bounded loop: without a current context some drivers answer an error for ever.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}
} // namespace NV

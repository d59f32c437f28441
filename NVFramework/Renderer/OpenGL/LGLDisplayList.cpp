/*
 * Manages a range of GL display-list names, taken lazily by the first Begin. mBase stays -1 until
 * then and is the sentinel every method tests. Begin and End bracket the compilation of one list,
 * Call replays a run of them, and the destructor deletes the whole range.
 */
#include "Renderer/OpenGL/LGLDisplayList.h"

#include "Renderer/OpenGL/GLUtilities.h"

#include <GL/gl.h>

namespace NV
{
RCPtr<LGLDisplayList> LGLDisplayList::Create(std::int32_t count)
{
    if (count == 0)
    {
        return RCPtr<LGLDisplayList>::Null;
    }
    return MakeRC<LGLDisplayList>(count);
}

LGLDisplayList::LGLDisplayList(std::int32_t count) : mCount(count) {}

LGLDisplayList::~LGLDisplayList()
{
    // The names are deleted only when GL still reports the base as a list.
    if (mBase != -1 && glIsList(static_cast<GLuint>(mBase)))
    {
        glDeleteLists(static_cast<GLuint>(mBase), mCount);
    }
    DrainGLErrors();
    mBase = -1;
}

NVRESULT LGLDisplayList::Begin(std::int32_t index)
{
    if (mBase == -1)
    {
        // glGenLists answers 0 on failure, and a count not above 0 is treated the same way. The
        // range then stays unnamed, and later calls answer E_FAIL.
        const GLuint base = mCount > 0 ? glGenLists(mCount) : 0;
        if (base == 0)
        {
            return E_FAIL;
        }
        mBase = static_cast<std::int32_t>(base);
    }
    // An index outside the range would compile into a list that another range owns.
    if (index < 0 || index >= mCount)
    {
        return E_INVALIDARG;
    }
    if (!glIsList(static_cast<GLuint>(mBase)))
    {
        return E_FAIL;
    }
    glNewList(static_cast<GLuint>(mBase + index), GL_COMPILE);
    DrainGLErrors();
    return S_OK;
}

NVRESULT LGLDisplayList::End()
{
    if (mBase == -1 || !glIsList(static_cast<GLuint>(mBase)))
    {
        return E_FAIL;
    }
    glEndList();
    DrainGLErrors();
    return S_OK;
}

NVRESULT LGLDisplayList::Call(std::int32_t first, std::int32_t count)
{
    if (mBase == -1)
    {
        return E_FAIL;
    }
    // The sum is widened to 64 bits so that first + count cannot overflow. For example, first 2
    // and count 3 with mCount 4 gives 5 > 4, which is rejected.
    if (first < 0 || count < 0 || static_cast<std::int64_t>(first) + count > mCount)
    {
        return E_INVALIDARG;
    }
    for (std::int32_t i = first; i < first + count; ++i)
    {
        if (!glIsList(static_cast<GLuint>(mBase + i)))
        {
            return E_FAIL;
        }
        glCallList(static_cast<GLuint>(mBase + i));
        DrainGLErrors();
    }
    return S_OK;
}
} // namespace NV

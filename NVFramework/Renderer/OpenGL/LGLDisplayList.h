#pragma once
// LGLDisplayList: a range of GL display lists that records drawing commands once and replays
// them. The names are taken on the first Begin and kept until destruction; recording into a list
// again replaces it. A range that got no names answers E_FAIL, and the commands issued meanwhile
// simply take effect. Needs the renderer's GL context current.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"

#include <cstdint>

namespace NV
{
class LGLDisplayList : public virtual LRefCountedObject
{
public:
    // A new range of count lists without names yet; count 0 answers the shared empty pointer.
    static RCPtr<LGLDisplayList> Create(std::int32_t count);

    explicit LGLDisplayList(std::int32_t count);
    ~LGLDisplayList() override;

    // Starts compiling list index of the range (names are taken on the first call): 0, E_FAIL
    // without names, E_INVALIDARG for an index outside the range.
    NVRESULT Begin(std::int32_t index);
    // Ends the recording: 0 or E_FAIL without names.
    NVRESULT End();
    // Replays lists first to first + count - 1: 0, E_FAIL without names or for a list GL does
    // not know, E_INVALIDARG for lists outside the range.
    NVRESULT Call(std::int32_t first, std::int32_t count);

    std::int32_t GetBaseName() const { return mBase; }
    std::int32_t GetCount() const { return mCount; }

private:
    std::int32_t mBase = -1;
    std::int32_t mCount = 0;
};
} // namespace NV

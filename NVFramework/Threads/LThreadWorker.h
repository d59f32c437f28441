#pragma once
// LThreadWorker: one job for a worker thread. The owner hands it, with its parameters, to a
// RetriggerableThreader or a thread pool, which calls Run on the worker thread.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"

namespace NV
{
class LThreadWorker : public virtual LRefCountedObject
{
public:
    virtual NVRESULT Run(const RCPtr<LRefCountedObject>& parameters) = 0;
};
} // namespace NV

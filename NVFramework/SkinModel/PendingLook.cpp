/*
 * Keeps the pending look in one function-local static slot, built on first use; setting, clearing
 * and reading all share that pointer.
 */
#include "SkinModel/PendingLook.h"

namespace NV
{
namespace
{
ConstRCPtr<LRefCountedObject>& Slot()
{
    static ConstRCPtr<LRefCountedObject> slot;
    return slot;
}
} // namespace

void SetPendingLook(const ConstRCPtr<LRefCountedObject>& look)
{
    Slot() = look;
}

void ClearPendingLook()
{
    Slot() = nullptr;
}

const ConstRCPtr<LRefCountedObject>& GetPendingLook()
{
    return Slot();
}
} // namespace NV

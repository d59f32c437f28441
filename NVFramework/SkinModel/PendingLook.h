#pragma once
// The descriptor storage's pending-look slot: while a reader is building a look, the process-wide
// slot holds it, and no look handle can be made (LLookDescriptor::Create answers the empty
// handle), so that nothing binds to a look whose elements are still being read.
//
// UI thread only, like the rest of the skin model.
#include "ObjectBase/RCPtr.h"

namespace NV
{
void SetPendingLook(const ConstRCPtr<LRefCountedObject>& look);
void ClearPendingLook();
// The look under construction; empty when the slot is free.
const ConstRCPtr<LRefCountedObject>& GetPendingLook();
} // namespace NV

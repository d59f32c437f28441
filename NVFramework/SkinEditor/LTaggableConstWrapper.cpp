/*
 * Wraps a constant counted object so its text is that object's, or an empty text when none is
 * held.
 */
#include "SkinEditor/LTaggableConstWrapper.h"

namespace NV
{
RCPtr<LTaggableConstWrapper> LTaggableConstWrapper::Create(const ConstRCPtr<LRefCountedObject>& object)
{
    return MakeRC<LTaggableConstWrapper>(object);
}

StringT<wchar_t, char> LTaggableConstWrapper::ToString() const
{
    return mObject ? mObject->ToString() : StringT<wchar_t, char>();
}
} // namespace NV

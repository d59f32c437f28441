#include "ObjectBase/LRefCountedObject.h"

#include "ObjectBase/Exception.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/TypeName.h"
#include "Utilities/Storage/StringT.h"

#include <typeinfo>

namespace NV
{
namespace
{
constexpr const char* kSource = "NVFramework/ObjectBase/RefCountedObject";
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace RefCountedLine
{
constexpr int kUndo = 170;
constexpr int kCreateCopy = 288;
constexpr int kSetUnshareable = 31;
} // namespace RefCountedLine
} // namespace

StringT<wchar_t, char> LRefCountedObject::ToString() const
{
    const std::string name = "class " + Platform::TypeName(typeid(*this));
    return StringT<wchar_t, char>("LRefCountedObject::ToString() not overridden. Returning TypeName: ") +
           StringT<wchar_t, char>(name.c_str());
}

void LRefCountedObject::Undo()
{
    ThrowLogicError(ErrorText(kLogicError, "Undo() not implemented for RefCountedObject",
                              "NV::LRefCountedObject::Undo", kSource, RefCountedLine::kUndo));
}

std::int32_t LRefCountedObject::AddRef()
{
    return mRefCount.fetch_add(1) + 1;
}

std::int32_t LRefCountedObject::Release()
{
    const std::int32_t outside = mRefCount.load() - mSelfRefCount.load();
    if (outside == 1)
    {
        std::int32_t free = 0;
        if (mReleaseGuard.compare_exchange_strong(free, 1))
        {
            if (mSelfRefCount.load() > 0)
                ReleaseSelfReferences();
            // Someone took a new reference meanwhile, or a self reference stayed: the object
            // survives, so a later release must be able to run the step again.
            if (mRefCount.load() != 1)
            {
                std::int32_t taken = 1;
                mReleaseGuard.compare_exchange_strong(taken, 0);
            }
        }
    }
    const std::int32_t count = mRefCount.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

NVRESULT LRefCountedObject::ReleaseSelfReferences()
{
    return mSelfRefCount.load() == 0 && mRefCount.load() == 1 ? S_OK : E_FAIL;
}

RCPtr<LRefCountedObject> LRefCountedObject::CreateCopy() const
{
    ThrowLogicError(ErrorText(kLogicError, "CreateCopy() not implemented for RefCountedObject",
                              "NV::LRefCountedObject::CreateCopy", kSource, RefCountedLine::kCreateCopy));
}

void LRefCountedObject::SetUnshareable(bool unshareable)
{
    if (unshareable && mRefCount.load() > 1)
        ThrowRuntimeError(ErrorText(kRuntimeError, "", "NV::LRefCountedObject::SetUnshareable", kSource,
                                    RefCountedLine::kSetUnshareable));
    mShareable = !unshareable;
}
} // namespace NV

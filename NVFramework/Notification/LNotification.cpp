#include "Notification/LNotification.h"

#include "Notification/NotificationGlobals.h"
#include "Utilities/Storage/InternString.h"

#include <cwchar>

namespace NV
{
RCPtr<LNotification> LNotification::Create(const wchar_t* name, const RCPtr<LRefCountedObject>& payload)
{
    // Interning first also means that a null name never reaches a pooled object, which would
    // otherwise come back with the identifier it had before it was pooled.
    const wchar_t* id = InternString(name);
    if (!id)
        return RCPtr<LNotification>();

    RCPtr<LNotification> result;
    if (!NotificationGlobals::sPoolingEnabled.load())
    {
        result = RCPtr<LNotification>(new LNotification());
    }
    else
    {
        NotificationGlobals& globals = NotificationGlobals::Get();
        MutexLocker lock(GetFrameworkLock());
        if (globals.mPool.GetCount() == 0)
            result = RCPtr<LNotification>(new LNotification());
        else
            globals.mPool.RemoveLast(result); // the pool's reference moves to the result
    }
    result->mID = id;
    result->mPayload = payload;
    // A pooled object may still carry the queued mark of its last life (a receiver threw while
    // the queue delivered it); kept, it would refuse every queue it is posted to.
    result->SetQueued(false);
    return result;
}

void LNotification::SetPoolingEnabled(bool enabled)
{
    NotificationGlobals::sPoolingEnabled.store(enabled);
    if (!enabled)
    {
        // Each pooled object receives its last release with pooling off and is destroyed.
        NotificationGlobals& globals = NotificationGlobals::Get();
        MutexLocker lock(GetFrameworkLock());
        globals.mPool.SetCount(0);
    }
}

std::uint32_t LNotification::GetPooledCount()
{
    NotificationGlobals& globals = NotificationGlobals::Get();
    MutexLocker lock(GetFrameworkLock());
    return globals.mPool.GetCount();
}

bool LNotification::IsPoolingEnabled()
{
    return NotificationGlobals::sPoolingEnabled.load();
}

std::int32_t LNotification::Release()
{
    if (!mRecycling && GetRefCount() == 1)
    {
        mRecycling = true;
        mPayload = nullptr;
        if (NotificationGlobals::sPoolingEnabled.load())
        {
            NotificationGlobals& globals = NotificationGlobals::Get();
            MutexLocker lock(GetFrameworkLock());
            globals.mPool.Append(RCPtr<LNotification>(this));
            // The guard is cleared and this reference dropped before the lock is given up: once
            // it is, Create on another thread may hand the object out, and its new holder must
            // find it with a clear guard and a count of exactly one. With the pool's reference
            // held, this release cannot be the last.
            mRecycling = false;
            return LRefCountedObject::Release();
        }
        mRecycling = false;
    }
    return LRefCountedObject::Release();
}

bool LNotification::IsNamed(const wchar_t* text) const
{
    return mID != nullptr && text != nullptr && std::wcscmp(mID, text) == 0;
}
} // namespace NV

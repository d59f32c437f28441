/*
 * Keeps one process-wide manager behind mManagerLock and finds or creates named centers under that
 * lock. The user-interface thread drains every center's queue. Lookups and creation share one
 * lock, so any thread may ask for a center. Draining copies the center list first and runs
 * receivers without the lock held.
 */
#include "Notification/LNotificationCenterManager.h"

#include "Notification/NotificationGlobals.h"
#include "Platform/UserInterfaceThread.h"

namespace NV
{
RCPtr<LNotificationCenterManager> LNotificationCenterManager::Instance()
{
    NotificationGlobals& globals = NotificationGlobals::Get();
    MutexLocker lock(globals.mManagerLock);
    if (!globals.mManager)
        globals.mManager = RCPtr<LNotificationCenterManager>(new LNotificationCenterManager());
    return globals.mManager;
}

void LNotificationCenterManager::ReleaseInstance()
{
    NotificationGlobals& globals = NotificationGlobals::Get();
    RCPtr<LNotificationCenterManager> manager;
    {
        MutexLocker lock(globals.mManagerLock);
        // The pointer is moved out under the lock, but the manager is released when `manager`
        // leaves scope after the lock is freed. Teardown of the manager and its centers therefore
        // never runs while mManagerLock is held.
        manager = std::move(globals.mManager);
    }
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindCenterLocked(const StringT<wchar_t, char>& name)
{
    // This is a linear scan in append order, so with duplicate names the oldest center wins; the
    // caller must already hold mManagerLock.
    for (std::uint32_t i = 0; i < mCenters.GetCount(); ++i)
    {
        const RCPtr<LNotificationCenter>& center = *mCenters.GetAt(i);
        if (center->GetName() == name)
            return center;
    }
    return RCPtr<LNotificationCenter>();
}

RCPtr<LNotificationCenter> LNotificationCenterManager::FindCenter(const StringT<wchar_t, char>& name)
{
    MutexLocker lock(NotificationGlobals::Get().mManagerLock);
    return FindCenterLocked(name);
}

RCPtr<LNotificationCenter> LNotificationCenterManager::GetCenter(const StringT<wchar_t, char>& name)
{
    if (name.IsEmpty())
        return RCPtr<LNotificationCenter>();
    MutexLocker lock(NotificationGlobals::Get().mManagerLock);
    // The lookup and the creation happen under one hold of the lock, so two threads asking for the
    // same new name get the same center, not two.
    if (RCPtr<LNotificationCenter> center = FindCenterLocked(name))
        return center;
    RCPtr<LNotificationCenter> center = LNotificationCenter::Create(name);
    mCenters.Append(center);
    return center;
}

bool LNotificationCenterManager::ProcessAllQueues(bool postIdle)
{
    Platform::CheckUserInterfaceThread("LNotificationCenterManager::ProcessAllQueues");
    // The centers are drained without the lock: receivers may create centers meanwhile.
    RCPtrArray<LNotificationCenter, 1, 0> centers;
    {
        MutexLocker lock(NotificationGlobals::Get().mManagerLock);
        for (std::uint32_t i = 0; i < mCenters.GetCount(); ++i)
            centers.Append(*mCenters.GetAt(i));
    }
    bool pending = false;
    // The loop walks backwards so the newest center is drained first. It never stops early: every
    // center is drained, and one pending queue is enough to return true.
    for (std::uint32_t i = centers.GetCount(); i > 0; --i)
    {
        if (centers.GetAt(i - 1)->Get()->ProcessQueue(postIdle))
            pending = true;
    }
    return pending;
}

RCPtr<LNotificationCenter> GetNotificationDistributor()
{
    // For example, the first call creates both the manager and the "application" center; later
    // calls return that same center.
    return LNotificationCenterManager::Instance()->GetCenter(StringT<wchar_t, char>(L"application"));
}
} // namespace NV

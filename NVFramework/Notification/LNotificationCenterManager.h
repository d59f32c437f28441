#pragma once
// LNotificationCenterManager: the process's notification centers, created by name on first use
// and kept until the manager goes, and the idle-time drain of all their queues. One instance per
// process, created by the first Instance call; the framework application creates it (and the
// "application" center) early at start-up and drops it when it is destroyed.
//
// Creating the manager and its centers is locked, so the first call may come from any thread.
// Draining belongs to the user-interface thread.
#include "Notification/LNotificationCenter.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class LNotificationCenterManager : public virtual LRefCountedObject
{
public:
    // The manager, created on the first call (and again after ReleaseInstance).
    static RCPtr<LNotificationCenterManager> Instance();
    // Empties the process's pointer to the manager, which releases it and with it its centers.
    static void ReleaseInstance();

    // The center registered under the name, created and appended when missing; the empty
    // pointer for an empty name.
    RCPtr<LNotificationCenter> GetCenter(const StringT<wchar_t, char>& name);
    // The first center, oldest first, with the same name (case-sensitive), or the empty pointer.
    RCPtr<LNotificationCenter> FindCenter(const StringT<wchar_t, char>& name);
    // Drains every center's queue, newest center first, as ProcessQueue(postIdle) does; true when
    // any of them still holds notifications.
    bool ProcessAllQueues(bool postIdle);

private:
    RCPtr<LNotificationCenter> FindCenterLocked(const StringT<wchar_t, char>& name);

    RCPtrArray<LNotificationCenter, 1, 0> mCenters;
};

// The "application" center, created by the first call; never empty. Workers queue their reports
// to the user interface on it.
RCPtr<LNotificationCenter> GetNotificationDistributor();
} // namespace NV

#include "Notification/NotificationGlobals.h"

#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "Platform/ProcessExit.h"
#include "Utilities/Storage/InternString.h"

namespace NV
{
NotificationGlobals& NotificationGlobals::Get()
{
    static NotificationGlobals* const globals = []
    {
        auto* made = new NotificationGlobals();
        // Emptied by the exit sequence once the framework's threads have stopped working.
        Platform::ProcessExit::AddStep([made] { made->Clear(); });
        return made;
    }();
    return *globals;
}

NotificationGlobals::NotificationGlobals()
{
    MutexLocker lock(GetFrameworkLock());
    InternString(NID_IDLE);
}

void NotificationGlobals::Clear()
{
    RCPtr<LNotificationCenterManager> manager;
    {
        MutexLocker lock(mManagerLock);
        manager = std::move(mManager);
    }
    manager = nullptr;

    sPoolingEnabled.store(false);
    {
        MutexLocker lock(GetFrameworkLock());
        mPool.SetCount(0);
    }
    // Releasing a distributor may make it unregister and look for itself in the registry, so
    // each entry is taken out before it is released.
    for (;;)
    {
        RCPtr<LNotificationDistributor> distributor;
        {
            MutexLocker lock(GetFrameworkLock());
            if (mDistributorsInUse.GetCount() == 0)
                break;
            mDistributorsInUse.RemoveLast(distributor);
        }
    }
}
} // namespace NV

#include "Notification/LNotificationCenter.h"

namespace NV
{
RCPtr<LNotificationCenter> LNotificationCenter::Create(const StringT<wchar_t, char>& name)
{
    RCPtr<LNotificationCenter> center(new LNotificationCenter(name));
    if (!center->GetDistributor() && center->GetPostingReceiver())
    {
        center->SetDistributor(NotificationDistributorRCPtr(center.Get()));
        center->AddSelfReference();
    }
    return center;
}

NVRESULT LNotificationCenter::ReleaseSelfReferences()
{
    NotifyClientsOfShutdown();
    return LNotificationQueue::ReleaseSelfReferences();
}
} // namespace NV

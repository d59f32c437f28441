/*
 * Creates centers whose queue delivers back to the center itself, queues named notifications on a
 * center, and shuts a center down. Shutdown warns the clients first, then lets the queue drop its
 * self references.
 */
#include "Notification/LNotificationCenter.h"

namespace NV
{
RCPtr<LNotificationCenter> LNotificationCenter::Create(const StringT<wchar_t, char>& name)
{
    RCPtr<LNotificationCenter> center(new LNotificationCenter(name));
    // The center becomes its own distributor only when none is set yet and the queue has a posting
    // receiver. The extra self reference books that self-held pointer.
    if (!center->GetDistributor() && center->GetPostingReceiver())
    {
        center->SetDistributor(NotificationDistributorRCPtr(center.Get()));
        center->AddSelfReference();
    }
    return center;
}

NVRESULT QueueOnCenter(const RCPtr<LNotificationCenter>& center, const wchar_t* name,
                       const RCPtr<LRefCountedObject>& payload)
{
    if (!center || !name || !*name)
        return E_INVALIDARG;
    const RCPtr<LNotification> notification = LNotification::Create(name, payload);
    if (!notification)
        return E_OUTOFMEMORY;
    return center->LNotificationQueue::PostNotification(notification);
}

NVRESULT LNotificationCenter::ReleaseSelfReferences()
{
    NotifyClientsOfShutdown();
    return LNotificationQueue::ReleaseSelfReferences();
}
} // namespace NV

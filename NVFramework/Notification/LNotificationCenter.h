#pragma once
// LNotificationCenter: a named distributor that owns a queue delivering to itself. Threads that
// report to the user interface queue notifications on a center; its receivers register with it
// as with any distributor and are called on the user-interface thread when the center manager
// drains the queues at idle time.
//
// Both PostNotification operations are inherited; QueueOnCenter below is the way to queue, and
// center->LNotificationDistributor::PostNotification(n) posts at once.
#include "Notification/LNotificationDistributor.h"
#include "Notification/LNotificationQueue.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class LNotificationCenter : public LNotificationDistributor, public LNotificationQueue
{
public:
    // A new center whose queue delivers to the center itself (booked as a self reference).
    static RCPtr<LNotificationCenter> Create(const StringT<wchar_t, char>& name);

    const StringT<wchar_t, char>& GetName() const { return mName; }

    // At its last outside release a center tells its clients it is going away (they unregister),
    // then shuts its queue down, which drops its references to itself.
    NVRESULT ReleaseSelfReferences() override;

private:
    explicit LNotificationCenter(const StringT<wchar_t, char>& name) : mName(name) {}

    StringT<wchar_t, char> mName;
};

// Creates a notification of that name and payload and queues it on the center, for delivery on
// the user-interface thread. E_INVALIDARG without a center or a name, E_OUTOFMEMORY when the
// notification cannot be made; otherwise the queue's answer.
NVRESULT QueueOnCenter(const RCPtr<LNotificationCenter>& center, const wchar_t* name,
                       const RCPtr<LRefCountedObject>& payload = RCPtr<LRefCountedObject>());
} // namespace NV

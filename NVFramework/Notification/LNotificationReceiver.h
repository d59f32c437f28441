#pragma once
// LNotificationReceiver: what a distributor calls. A receiver registers with a distributor for
// one identifier at a time (LNotificationDistributor::RegisterForNotification) and is then called
// on the posting thread for every synchronous post of that identifier. In practice receivers are
// LNotificationClients, which keep track of their registrations; the posting receiver of a
// notification queue is the other kind.
#include "Notification/LNotification.h"

namespace NV
{
class LNotificationDistributor;
using NotificationDistributorRCPtr = RCPtr<LNotificationDistributor>;

class LNotificationReceiver : public virtual LRefCountedObject
{
public:
    // The distributor ignores the result.
    virtual NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                                    const ConstNotificationRCPtr& notification) = 0;
    // The distributor ends this receiver's registration for the identifier (it is going away).
    virtual NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id) = 0;
};
} // namespace NV

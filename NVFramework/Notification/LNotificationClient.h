#pragma once
// LNotificationClient: a receiver that keeps track of its registrations, so it can remove them
// all at once and, above all, so that they never keep it alive. Every registration it makes
// holds a counted reference to it and is booked as one of its self references; when its last
// outside holder lets go, it unregisters everywhere and is destroyed.
//
// Subclasses override OnNotification (usually routing it through an LNotificationHandler). The
// default answer to a distributor going away is to unregister from it.
#include "Notification/LNotificationDistributor.h"
#include "Notification/LNotificationReceiver.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/Array.h"

#include <atomic>
#include <cstdint>

namespace NV
{
class LNotificationClient : public LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // Unregisters everywhere, then gives the base answer.
    NVRESULT ReleaseSelfReferences() override;

    // The identifier of the name, or null when the distributor is empty or the name null or
    // empty (nothing is registered then).
    [[nodiscard]] const wchar_t* RegisterHandler(const NotificationDistributorRCPtr& distributor,
                                                 const wchar_t* name, std::uint32_t flags = 0);
    // 1 when this client holds no registration at all; E_INVALIDARG for an empty distributor or a
    // null name; otherwise the distributor's answer (0 removed, 1 not registered).
    NVRESULT UnregisterHandler(const NotificationDistributorRCPtr& distributor, const wchar_t* name);
    // The number of registrations removed.
    std::int32_t UnregisterFromAll();

    std::int32_t GetRegistrationCount() const { return mRegistrationCount.load(); }

private:
    void AddDistributor(LNotificationDistributor* distributor);
    void RemoveDistributor(LNotificationDistributor* distributor);

    std::atomic<std::int32_t> mRegistrationCount{0};
    // The distributors this client is registered with, each once. Not counted: the registrations
    // keep them alive. The lock is held only around changes to the array, never across a call
    // to a distributor, so it nests inside every other notification lock.
    Array<LNotificationDistributor*> mDistributors;
    Mutex mDistributorsLock;
};
} // namespace NV

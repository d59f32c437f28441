/*
 * Tracks a receiver's registrations so they can be removed together and never keep it alive. Each
 * successful registration adds a self reference and bumps mRegistrationCount, and the distributor
 * goes into an uncounted, duplicate-free list. Unregistering reverses one registration.
 * UnregisterFromAll drops all the self references and then empties the list one distributor at a
 * time. The final outside release triggers that full cleanup before the base release runs.
 */
#include "Notification/LNotificationClient.h"

#include "Utilities/Storage/InternString.h"

namespace NV
{
NVRESULT LNotificationClient::OnNotification(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr&)
{
    // The default ignores every notification and reports success.
    return S_OK;
}

NVRESULT LNotificationClient::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                     const wchar_t* id)
{
    // The default removes only the registration for this identifier, through the same bookkeeping
    // as an explicit unregister.
    return UnregisterHandler(distributor, id);
}

NVRESULT LNotificationClient::ReleaseSelfReferences()
{
    UnregisterFromAll();
    return LNotificationReceiver::ReleaseSelfReferences();
}

void LNotificationClient::AddDistributor(LNotificationDistributor* distributor)
{
    MutexLocker lock(mDistributorsLock);
    for (std::uint32_t i = 0; i < mDistributors.GetCount(); ++i)
    {
        // Comparison is by address, so each distributor is listed at most once however many names
        // are registered with it.
        if (*mDistributors.GetAt(i) == distributor)
            return;
    }
    mDistributors.Append(distributor);
}

void LNotificationClient::RemoveDistributor(LNotificationDistributor* distributor)
{
    MutexLocker lock(mDistributorsLock);
    for (std::uint32_t i = 0; i < mDistributors.GetCount(); ++i)
    {
        if (*mDistributors.GetAt(i) == distributor)
        {
            mDistributors.RemoveItems(i, 1);
            return;
        }
    }
}

const wchar_t* LNotificationClient::RegisterHandler(const NotificationDistributorRCPtr& distributor,
                                                    const wchar_t* name, std::uint32_t flags)
{
    const wchar_t* id = InternString(name);
    if (!distributor || !id)
        return nullptr;
    const NVRESULT result =
        distributor->RegisterForNotification(RCPtr<LNotificationReceiver>(this), id, flags);
    // A result of 0 is a new registration, counted and booked as a self reference. A result of 1
    // only records the distributor. Any other result records nothing, yet the identifier is still
    // returned.
    if (result == 0)
    {
        AddSelfReference();
        ++mRegistrationCount;
    }
    if (result == 0 || result == 1)
        AddDistributor(distributor.Get());
    return id;
}

NVRESULT LNotificationClient::UnregisterHandler(const NotificationDistributorRCPtr& distributor,
                                                const wchar_t* name)
{
    // This check comes before the argument checks, so a client with no registrations gets 1 even
    // for an empty distributor.
    if (mRegistrationCount.load() == 0)
        return 1;
    if (!distributor || !name)
        return E_INVALIDARG;
    // The registration's reference may be the one that keeps this client alive; it goes away
    // when this hold is released, after the bookkeeping below.
    RCPtr<LNotificationClient> hold(this);
    const RCPtr<LNotificationReceiver> self(this);
    const NVRESULT result = distributor->UnregisterForNotification(self, name);
    if (result == 0)
    {
        RemoveSelfReference();
        --mRegistrationCount;
        // The distributor stays listed while this client still has other names registered with it.
        if (!distributor->IsClientRegistered(self))
            RemoveDistributor(distributor.Get());
    }
    return result;
}

std::int32_t LNotificationClient::UnregisterFromAll()
{
    const std::int32_t count = mRegistrationCount.load();
    if (count <= 0)
        return 0;
    // The self references are dropped first, one per registration; for example, a count of 3 gives
    // three removals. The hold taken next keeps the object alive through the loop.
    for (std::int32_t i = 0; i < count; ++i)
        RemoveSelfReference();
    RCPtr<LNotificationClient> hold(this);
    const RCPtr<LNotificationReceiver> self(this);
    std::int32_t total = 0;
    for (;;)
    {
        RCPtr<LNotificationDistributor> distributor;
        {
            MutexLocker lock(mDistributorsLock);
            const std::uint32_t n = mDistributors.GetCount();
            // The last entry is taken and removed under the lock, and UnregisterClient is called
            // with the lock free, matching the lock rule on mDistributors.
            if (n == 0)
                break;
            // Counted before the lock is given up: the registrations' references to it are
            // about to go.
            distributor = RCPtr<LNotificationDistributor>(*mDistributors.GetAt(n - 1));
            mDistributors.RemoveItems(n - 1, 1);
        }
        const std::int32_t removed = distributor->UnregisterClient(self);
        // Negative results are left out of the total.
        if (removed > 0)
            total += removed;
    }
    // The count is zeroed no matter how many registrations the distributors reported removing.
    mRegistrationCount.store(0);
    return total;
}
} // namespace NV

#pragma once
// LNotificationDistributor: the publishing side. Receivers register with it per identifier; it
// keeps one client pool per identifier and a synchronous post calls the pool's receivers on the
// posting thread, newest registration first, with no lock held during a call, so a receiver may
// post, register or unregister from inside its call.
//
// Ownership: each registration holds a counted reference to its receiver, and the distributor
// takes one counted reference to itself per registration (plus one while it is in the process's
// registry of distributors in use). All of these are booked as self references, so a
// registration never keeps a distributor alive once its last outside holder lets go: a
// distributor class that wants to go away then calls NotifyClientsOfShutdown from its
// ReleaseSelfReferences.
//
// Locks, when several are held, are taken in the order distributor lock, pool lock, framework
// lock. The distributor lock covers the pool list and the registration count; each pool's lock
// covers its registrations, their flags and awaited notifications, and the serving indexes.
#include "Notification/LNotificationReceiver.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <cstdint>

namespace NV
{
class LNotificationDistributor : public virtual LRefCountedObject
{
public:
    class LNotificationRegisteredClientInfo;
    class LNotificationClientPool;

    // Registration flag: the registration is called only with the notification that a queued
    // post stored as its awaited one; every other notification of the identifier passes it by.
    static constexpr std::uint32_t kAwaitedOnly = 1;

    LNotificationDistributor();
    ~LNotificationDistributor() override;

    // 0 for a new registration; 1 when the receiver was registered already (its flags are then
    // replaced) or the name is null or empty; E_INVALIDARG for an empty receiver.
    [[nodiscard]] NVRESULT RegisterForNotification(const RCPtr<LNotificationReceiver>& receiver,
                                                   const wchar_t* name, std::uint32_t flags = 0);
    // 0 when removed; 1 when there was no registration; E_INVALIDARG for an empty receiver or a
    // null or empty name.
    NVRESULT UnregisterForNotification(const RCPtr<LNotificationReceiver>& receiver, const wchar_t* name);
    // Synchronous post on the calling thread: 0 when the pool had registrations, 1 when there
    // was no pool or it was empty, E_INVALIDARG for an empty notification.
    NVRESULT PostNotification(const ConstNotificationRCPtr& notification);
    RCPtr<LNotificationClientPool> FindClientPool(const wchar_t* id);
    NVRESULT GetClientFlags(const RCPtr<LNotificationReceiver>& receiver, const wchar_t* name,
                            std::uint32_t& flags);
    bool IsClientRegistered(const RCPtr<LNotificationReceiver>& receiver);
    // The number of registrations removed, or E_INVALIDARG for an empty receiver.
    std::int32_t UnregisterClient(const RCPtr<LNotificationReceiver>& receiver);
    // Calls OnDistributorGoingAway for every registration; a client answers by unregistering.
    NVRESULT NotifyClientsOfShutdown();

    std::int32_t GetRegistrationCount();

private:
    RCPtr<LNotificationClientPool> FindPoolLocked(const wchar_t* id);

    Mutex mLock;
    RCPtrArray<LNotificationClientPool, 1, 0> mPools;
    std::int32_t mRegistrationCount = 0;
};

// One registration: the receiver, the notification an awaited-only registration waits for, and
// the registration flags. The last two change only under the pool's lock.
class LNotificationDistributor::LNotificationRegisteredClientInfo : public LRefCountedObject
{
public:
    LNotificationRegisteredClientInfo(const RCPtr<LNotificationReceiver>& receiver, std::uint32_t flags)
        : mReceiver(receiver), mFlags(flags)
    {
    }

    const RCPtr<LNotificationReceiver> mReceiver;
    ConstNotificationRCPtr mAwaitedNotification;
    std::uint32_t mFlags;
};

// The registrations of one identifier, oldest first.
//
// The serving index (the registration a running dispatch is calling) lets receivers unregister
// during a dispatch without any remaining registration being skipped or called twice. It is kept
// per thread: a post of the same identifier from inside a handler shares it with the dispatch it
// interrupts (which then continues below the nested one's last call), while dispatches of the
// same pool on two threads each keep their own.
class LNotificationDistributor::LNotificationClientPool : public LRefCountedObject
{
public:
    explicit LNotificationClientPool(const wchar_t* id) : mID(id) {}

    // 0, or E_INVALIDARG for an empty receiver. A receiver has at most one registration per
    // pool: adding it again replaces its flags and keeps its place.
    NVRESULT AddClient(const RCPtr<LNotificationReceiver>& receiver, std::uint32_t flags);
    // The index of the receiver's registration, or -1.
    std::int32_t FindClient(const LNotificationReceiver* receiver);
    // The receiver of the registration at the index; empty past the end.
    RCPtr<LNotificationReceiver> GetClient(std::int32_t index);
    // Calls every registration, newest first: 1 when the pool was empty, else 0.
    NVRESULT Dispatch(const NotificationDistributorRCPtr& distributor,
                      const ConstNotificationRCPtr& notification);
    // Delivers to the registration at one index and returns the index below which a walk
    // continues: the count when the index is not below it, the index itself when an awaited-only
    // registration was passed by, else the serving index after the call. A walk starts at
    // count - 1 and continues at result - 1 until below 0.
    std::int32_t DispatchToIndex(const NotificationDistributorRCPtr& distributor, std::int32_t index,
                                 const ConstNotificationRCPtr& notification);

    const wchar_t* GetID() const { return mID; }
    std::int32_t GetCount();
    // The OR of the flags of every registration added or updated; removals clear no bits.
    std::uint32_t GetFlags();

private:
    friend class LNotificationDistributor;
    friend class LNotificationQueue;

    struct ServingFrame
    {
        const void* thread = nullptr;
        std::int32_t index = 0;
        std::int32_t depth = 0;
        ServingFrame* next = nullptr;
    };
    class ServingScope;

    // Removes the receiver's registration, shifting the serving indexes above it; false when it
    // had none.
    bool RemoveClient(const LNotificationReceiver* receiver);
    bool GetClientFlags(const LNotificationReceiver* receiver, std::uint32_t& flags);
    // Stores the notification as the awaited one of every awaited-only registration.
    void SetAwaitedNotification(const ConstNotificationRCPtr& notification);
    RCPtr<LNotificationRegisteredClientInfo> GetRegistration(std::int32_t index);
    std::int32_t FindClientLocked(const LNotificationReceiver* receiver);
    // One delivery step at index i (below the count); returns as DispatchToIndex does.
    std::int32_t DeliverAt(ServingFrame& frame, const NotificationDistributorRCPtr& distributor,
                           std::int32_t i, const ConstNotificationRCPtr& notification);

    std::uint32_t mFlags = 0;
    const wchar_t* const mID;
    RCPtrArray<LNotificationRegisteredClientInfo, 1, 0> mRegistrations;
    ServingFrame* mServing = nullptr;
    Mutex mLock;
};
} // namespace NV

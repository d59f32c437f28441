#pragma once
// LNotificationQueue: hands notifications from any thread to the user-interface thread. A
// queued post stores the notification in a ring; the user-interface thread drains the ring at
// idle time (ProcessQueue), posting each notification synchronously through the queue's target
// distributor. The ring never drops a notification; all queues share one lock.
//
// The posting receiver lets code that expects a receiver feed the queue: its OnNotification
// queues a copy of the notification, so the caller may reuse or release its own at once. It
// holds a counted reference back to the queue, booked as one of the queue's self references.
//
// Notification centers, root windows and the status bar are notification queues.
#include "Notification/LNotificationDistributor.h"
#include "Notification/LNotificationReceiver.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/RCPtrQueue.h"

#include <cstdint>

namespace NV
{
class LNotificationQueue : public virtual LRefCountedObject
{
public:
    class LPostingReceiver;

    // The ring's first size: it holds one notification less before it grows.
    static constexpr std::uint32_t kInitialSlots = 256;

    LNotificationQueue();
    ~LNotificationQueue() override;

    // Queues the notification for delivery through the target distributor: the pending count
    // after the write (1 or more); E_INVALIDARG for an empty notification or one that is queued
    // already; E_FAIL without a target distributor.
    NVRESULT PostNotification(const ConstNotificationRCPtr& notification);
    // Delivers the notifications pending at entry (later ones wait for the next drain) and, when
    // asked, posts the idle notification; true when notifications are pending afterwards.
    // Re-entered from a receiver, it delivers nothing and may only post the idle notification.
    bool ProcessQueue(bool postIdle);
    // Drops every pending notification; true when notifications are pending afterwards.
    bool ClearQueue();
    // Sets the target distributor once: S_OK, or E_FAIL when one is set already or the queue has
    // been shut down.
    NVRESULT SetDistributor(const NotificationDistributorRCPtr& distributor);
    // Empties the queue and drops the target distributor and the posting receiver; queued posts
    // then give E_FAIL.
    void Shutdown();
    // A queue that its last outside holder lets go shuts itself down, which frees it from its
    // posting receiver's reference.
    NVRESULT ReleaseSelfReferences() override;

    RCPtr<LPostingReceiver> GetPostingReceiver() const { return mPostingReceiver; }
    NotificationDistributorRCPtr GetDistributor() const;
    std::uint32_t GetPendingCount() const { return mRing.GetCount(); }
    // Whether a notification of that identifier waits for delivery (any thread).
    bool IsPending(const wchar_t* id) const;
    std::uint32_t GetSlotCount() const { return mRing.GetSlotCount(); }

private:
    // Steps shared by queued posts and the posting receiver: marks awaited-only registrations and
    // writes the notification to the ring.
    NVRESULT Enqueue(const NotificationDistributorRCPtr& target, const ConstNotificationRCPtr& notification);
    // The posting receiver's work: queues a new notification with the same identifier and payload.
    NVRESULT QueueCopy(const ConstNotificationRCPtr& notification);

    bool mDraining = false;
    RCPtrQueue<LNotification, kInitialSlots, Mutex> mRing;
    // Read by posting threads, so changed and copied under the queue lock.
    NotificationDistributorRCPtr mTarget;
    RCPtr<LPostingReceiver> mPostingReceiver;
    RCPtr<LNotification> mIdleNotification;
};

class LNotificationQueue::LPostingReceiver : public LNotificationReceiver
{
public:
    explicit LPostingReceiver(LNotificationQueue* queue) : mQueue(queue) {}

    // Queues a copy with the same identifier and payload; the distributor argument is ignored.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification) override;
    // Nothing to do: E_FAIL.
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;

private:
    friend class LNotificationQueue;

    RCPtr<LNotificationQueue> mQueue;
};
} // namespace NV

/*
 * Collects notifications posted from any thread and delivers them later, on the user interface
 * thread, through one target distributor. A post marks the notification queued, records it for the
 * pool's awaited-only registrations, and pushes it onto a ring guarded by the global queue lock.
 * The first pending notification also triggers a wake-up hook. ProcessQueue drains what was
 * pending at its start into the target's synchronous PostNotification, then may post an idle
 * notification. SetDistributor must run once before posts succeed; Shutdown detaches the target
 * and the posting receiver and unbooks their self references.
 */
#include "Notification/LNotificationQueue.h"

#include "Notification/NotificationGlobals.h"
#include "Notification/NotificationNames.h"
#include "Platform/UserInterfaceThread.h"

#include <cwchar>
#include <utility>

namespace NV
{
namespace
{
bool IsSameObject(const LNotificationDistributor* distributor, const LNotificationQueue* queue)
{
    // Both sides convert to the shared LRefCountedObject base, so this is true when the queue is
    // its own target distributor.
    return static_cast<const LRefCountedObject*>(distributor) == static_cast<const LRefCountedObject*>(queue);
}

// Clears the draining flag also when a receiver throws.
class DrainingScope
{
public:
    explicit DrainingScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~DrainingScope() { mFlag = false; }
    DrainingScope(const DrainingScope&) = delete;
    DrainingScope& operator=(const DrainingScope&) = delete;

private:
    bool& mFlag;
};
} // namespace

LNotificationQueue::LNotificationQueue()
    : mRing(&NotificationGlobals::Get().mQueueLock), mIdleNotification(LNotification::Create(NID_IDLE))
{
    // The receiver holds a counted reference back to the queue; the self reference booked next
    // accounts for it, and Shutdown undoes both.
    mPostingReceiver = RCPtr<LPostingReceiver>(new LPostingReceiver(this));
    AddSelfReference();
}

LNotificationQueue::~LNotificationQueue()
{
    // Resets the queued flag of anything left, so those notifications can be posted again.
    ClearQueue();
}

NotificationDistributorRCPtr LNotificationQueue::GetDistributor() const
{
    MutexLocker lock(NotificationGlobals::Get().mQueueLock);
    return mTarget;
}

NVRESULT LNotificationQueue::Enqueue(const NotificationDistributorRCPtr& target,
                                     const ConstNotificationRCPtr& notification)
{
    // The distributor's lock (pool lookup) and the pool's lock are given up before the queue
    // lock is taken by the ring.
    if (RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
            target->FindClientPool(notification->GetID()))
        pool->SetAwaitedNotification(notification);
    RCPtr<LNotification> writable(const_cast<LNotification*>(notification.Get()));
    const std::uint32_t pending = mRing.Enqueue(writable);
    // One wake-up for the first of several: the drain takes every notification pending then.
    if (pending == 1)
        if (const NotificationGlobals::QueueWakeUp wakeUp = NotificationGlobals::sQueueWakeUp.load())
            wakeUp();
    // The positive pending count is the result, so callers treat any non-negative value as
    // success.
    return static_cast<NVRESULT>(pending);
}

NVRESULT LNotificationQueue::PostNotification(const ConstNotificationRCPtr& notification)
{
    if (!notification || notification->IsQueued())
        return E_INVALIDARG;
    NotificationDistributorRCPtr target = GetDistributor();
    if (!target)
        return E_FAIL;
    // Two threads posting one object at once: only one of them queues it.
    bool expected = false;
    if (!notification->mQueued.compare_exchange_strong(expected, true))
        return E_INVALIDARG;
    return Enqueue(target, notification);
}

bool LNotificationQueue::ProcessQueue(bool postIdle)
{
    // Receivers run on the calling thread, so draining is confined to the user interface thread.
    Platform::CheckUserInterfaceThread("LNotificationQueue::ProcessQueue");
    NotificationDistributorRCPtr target = GetDistributor();
    if (!target)
        return mRing.GetCount() > 0;
    // A receiver that calls ProcessQueue during a drain skips draining and only posts the idle
    // notification.
    if (!mDraining)
    {
        DrainingScope draining(mDraining);
        // The count is read once: notifications queued by receivers during the drain wait for the
        // next call, which the return value signals.
        for (std::uint32_t n = mRing.GetCount(); n > 0; --n)
        {
            RCPtr<LNotification> notification = mRing.Dequeue();
            target->PostNotification(notification);
            // Only now: a receiver must not queue this very object again from inside its call.
            notification->SetQueued(false);
        }
    }
    if (postIdle)
        target->PostNotification(mIdleNotification);
    return mRing.GetCount() > 0;
}

bool LNotificationQueue::IsPending(const wchar_t* id) const
{
    if (id == nullptr)
        return false;
    // Matches by string content, unlike pool lookup, which compares pointers.
    return mRing.AnyOf(
        [id](const LNotification& notification)
        { return notification.GetID() != nullptr && std::wcscmp(notification.GetID(), id) == 0; });
}

bool LNotificationQueue::ClearQueue()
{
    // Drains only what was pending at the start; the result tells whether posts arrived meanwhile.
    for (std::uint32_t n = mRing.GetCount(); n > 0; --n)
        mRing.Dequeue()->SetQueued(false);
    return mRing.GetCount() > 0;
}

NVRESULT LNotificationQueue::SetDistributor(const NotificationDistributorRCPtr& distributor)
{
    MutexLocker lock(NotificationGlobals::Get().mQueueLock);
    // The target is set once, and after Shutdown the missing posting receiver refuses a new one.
    if (mTarget || !mPostingReceiver)
        return E_FAIL;
    mTarget = distributor;
    return S_OK;
}

void LNotificationQueue::Shutdown()
{
    ClearQueue();
    NotificationDistributorRCPtr target;
    {
        MutexLocker lock(NotificationGlobals::Get().mQueueLock);
        // Taken out under the lock so posts see no target from here on, while the reference is
        // dropped outside it.
        target = std::move(mTarget);
    }
    RCPtr<LNotificationQueue> back;
    // Moving the back reference out detaches the receiver: its later OnNotification calls return
    // S_FALSE.
    if (RCPtr<LPostingReceiver> receiver = std::move(mPostingReceiver))
        back = std::move(receiver->mQueue);
    // Each self reference is unbooked before its reference goes, so that no release in between
    // mistakes the remaining references for self references only.
    if (target && IsSameObject(target.Get(), this))
        RemoveSelfReference();
    target = nullptr;
    if (back)
        RemoveSelfReference();
    back = nullptr;
}

NVRESULT LNotificationQueue::ReleaseSelfReferences()
{
    Shutdown();
    return LRefCountedObject::ReleaseSelfReferences();
}

NVRESULT LNotificationQueue::QueueCopy(const ConstNotificationRCPtr& notification)
{
    // A fresh object is queued, not the delivered one, so the original stays unqueued and can be
    // posted again.
    RCPtr<LNotification> copy = LNotification::Create(notification->GetID(), notification->GetPayload());
    NotificationDistributorRCPtr target = GetDistributor();
    if (!copy || copy->IsQueued() || !target)
        return S_FALSE;
    copy->SetQueued(true);
    const NVRESULT result = Enqueue(target, copy);
    // A pending count becomes S_OK; errors pass through.
    return result < 0 ? result : S_OK;
}

NVRESULT LNotificationQueue::LPostingReceiver::OnNotification(const NotificationDistributorRCPtr&,
                                                              const ConstNotificationRCPtr& notification)
{
    // The local reference keeps the queue alive even if Shutdown clears mQueue during the call.
    RCPtr<LNotificationQueue> queue = mQueue;
    if (!queue || !notification)
        return S_FALSE;
    return queue->QueueCopy(notification);
}

NVRESULT LNotificationQueue::LPostingReceiver::OnDistributorGoingAway(const NotificationDistributorRCPtr&,
                                                                      const wchar_t*)
{
    return E_FAIL;
}
} // namespace NV

/*
 * Implements the distributor's per-identifier client pools and the register, unregister, post and
 * shutdown paths over them. A post finds the pool under the distributor lock, then Dispatch walks
 * its registrations from the newest down. It calls each receiver through DeliverAt with the pool
 * lock given up. A per-thread serving frame records the index being called, so RemoveClient can
 * shift it and the walk neither skips nor repeats a registration. Registering and unregistering
 * keep the registration count, the counted self references and the global in-use entry in step.
 */
#include "Notification/LNotificationDistributor.h"

#include "Notification/NotificationGlobals.h"
#include "Utilities/Storage/InternString.h"

namespace NV
{
namespace
{
// A distinct address per thread, naming the thread whose dispatch a serving frame belongs to.
const void* CurrentThreadTag()
{
    // thread_local gives each thread its own char, so its address differs between live threads;
    // nothing is ever stored in it.
    static thread_local char tag;
    return &tag;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Client pool

// Finds the calling thread's serving frame of the pool, or links in a new one, for the length of
// one dispatch (or one DispatchToIndex step).
class LNotificationDistributor::LNotificationClientPool::ServingScope
{
public:
    // A nested dispatch of this pool on the same thread (a handler posting again) finds the outer
    // frame and only deepens it, so both share one serving index; otherwise this scope's own frame
    // is linked at the head of the pool's list.
    explicit ServingScope(LNotificationClientPool& pool) : mPool(pool)
    {
        MutexLocker lock(mPool.mLock);
        const void* thread = CurrentThreadTag();
        for (ServingFrame* frame = mPool.mServing; frame; frame = frame->next)
        {
            if (frame->thread == thread)
            {
                mFrame = frame;
                break;
            }
        }
        if (!mFrame)
        {
            mOwn.thread = thread;
            mOwn.next = mPool.mServing;
            mPool.mServing = &mOwn;
            mFrame = &mOwn;
        }
        ++mFrame->depth;
    }

    ~ServingScope()
    {
        MutexLocker lock(mPool.mLock);
        // Only the scope that brings depth to 0 unlinks the frame; scopes on one thread end in
        // reverse order, so that is the first scope, whose mOwn the frame is.
        if (--mFrame->depth > 0)
            return;
        for (ServingFrame** link = &mPool.mServing; *link; link = &(*link)->next)
        {
            if (*link == mFrame)
            {
                *link = mFrame->next;
                break;
            }
        }
    }

    ServingScope(const ServingScope&) = delete;
    ServingScope& operator=(const ServingScope&) = delete;

    ServingFrame& Frame() { return *mFrame; }

private:
    LNotificationClientPool& mPool;
    // Storage for the frame when this scope is the first on its thread; it stays on that thread's
    // stack for the whole dispatch.
    ServingFrame mOwn;
    ServingFrame* mFrame = nullptr;
};

std::int32_t LNotificationDistributor::LNotificationClientPool::GetCount()
{
    MutexLocker lock(mLock);
    return static_cast<std::int32_t>(mRegistrations.GetCount());
}

std::uint32_t LNotificationDistributor::LNotificationClientPool::GetFlags()
{
    MutexLocker lock(mLock);
    return mFlags;
}

NVRESULT
LNotificationDistributor::LNotificationClientPool::AddClient(const RCPtr<LNotificationReceiver>& receiver,
                                                             std::uint32_t flags)
{
    if (!receiver)
        return E_INVALIDARG;
    MutexLocker lock(mLock);
    // all rebuilds the pool flags from every registration and is used only when an existing
    // registration's flags change, so bits held only by the old flags drop out: flags 1 and 0,
    // re-adding the first with 0, give mFlags 0.
    std::uint32_t all = 0;
    bool found = false;
    for (std::int32_t i = static_cast<std::int32_t>(mRegistrations.GetCount()) - 1; i >= 0; --i)
    {
        LNotificationRegisteredClientInfo* info = mRegistrations.GetAt(i)->Get();
        if (info->mReceiver.Get() == receiver.Get())
        {
            if (info->mFlags == flags)
                return 0;
            info->mFlags = flags;
            found = true;
        }
        // ORed after the update, so the replaced flags count.
        all |= info->mFlags;
    }
    if (found)
    {
        mFlags = all;
        return 0;
    }
    // A new receiver goes at the end, the newest, so the next dispatch calls it first.
    mRegistrations.Append(
        RCPtr<LNotificationRegisteredClientInfo>(new LNotificationRegisteredClientInfo(receiver, flags)));
    // ORing is enough here: adding cannot clear a bit.
    mFlags |= flags;
    return 0;
}

std::int32_t
LNotificationDistributor::LNotificationClientPool::FindClientLocked(const LNotificationReceiver* receiver)
{
    // Caller holds mLock; AddClient keeps one registration per receiver, so the first match is the
    // only one.
    for (std::int32_t i = static_cast<std::int32_t>(mRegistrations.GetCount()) - 1; i >= 0; --i)
    {
        if (mRegistrations.GetAt(i)->Get()->mReceiver.Get() == receiver)
            return i;
    }
    return -1;
}

std::int32_t
LNotificationDistributor::LNotificationClientPool::FindClient(const LNotificationReceiver* receiver)
{
    MutexLocker lock(mLock);
    return FindClientLocked(receiver);
}

bool LNotificationDistributor::LNotificationClientPool::RemoveClient(const LNotificationReceiver* receiver)
{
    // The registration (and with it the receiver's reference) is released after the lock is
    // given up: that release may be the receiver's last.
    RCPtr<LNotificationRegisteredClientInfo> removed;
    MutexLocker lock(mLock);
    const std::int32_t index = FindClientLocked(receiver);
    if (index < 0)
        return false;
    mRegistrations.RemoveItem(static_cast<std::uint32_t>(index), removed);
    // Each dispatch walks down from its serving index. Removing a lower entry shifts the served
    // one down, so its frame follows: serving 3, removing 1 moves it to 2 and the walk goes on at
    // 1, the old 2. Removing the served entry or one above leaves the index, and the walk still
    // continues with the next lower one.
    for (ServingFrame* frame = mServing; frame; frame = frame->next)
    {
        if (index < frame->index)
            --frame->index;
    }
    return true;
}

bool LNotificationDistributor::LNotificationClientPool::GetClientFlags(const LNotificationReceiver* receiver,
                                                                       std::uint32_t& flags)
{
    MutexLocker lock(mLock);
    const std::int32_t index = FindClientLocked(receiver);
    if (index < 0)
        return false;
    flags = mRegistrations.GetAt(static_cast<std::uint32_t>(index))->Get()->mFlags;
    return true;
}

void LNotificationDistributor::LNotificationClientPool::SetAwaitedNotification(
    const ConstNotificationRCPtr& notification)
{
    MutexLocker lock(mLock);
    // mFlags is an OR of registration flags, so without the awaited-only bit no registration can
    // take the notification.
    if (!(mFlags & kAwaitedOnly))
        return;
    for (std::int32_t i = static_cast<std::int32_t>(mRegistrations.GetCount()) - 1; i >= 0; --i)
    {
        LNotificationRegisteredClientInfo* info = mRegistrations.GetAt(static_cast<std::uint32_t>(i))->Get();
        // A later queued post replaces an awaited notification not yet delivered.
        if (info->mFlags & kAwaitedOnly)
            info->mAwaitedNotification = notification;
    }
}

std::int32_t LNotificationDistributor::LNotificationClientPool::DeliverAt(
    ServingFrame& frame, const NotificationDistributorRCPtr& distributor, std::int32_t i,
    const ConstNotificationRCPtr& notification)
{
    // Copied out so the registration and its receiver outlive a removal during the call.
    RCPtr<LNotificationRegisteredClientInfo> info;
    ConstNotificationRCPtr awaited; // released after the lock
    {
        MutexLocker lock(mLock);
        const auto count = static_cast<std::int32_t>(mRegistrations.GetCount());
        // The pool may have shrunk since the walk read its count; returning the count makes a walk
        // resume at count - 1, the newest remaining entry.
        if (i >= count)
            return count;
        info = *mRegistrations.GetAt(static_cast<std::uint32_t>(i));
        if (info->mFlags & kAwaitedOnly)
        {
            // Any other notification passes this registration by: returning i moves the walk to i
            // - 1 and leaves the serving index untouched.
            if (info->mAwaitedNotification != notification)
                return i;
            // Moving it out empties the awaited slot, so the same notification posted again passes
            // by; the reference is released at return, after both locks.
            awaited = std::move(info->mAwaitedNotification);
        }
        // Set under the lock so that RemoveClient, run by the receiver or another thread, shifts
        // it.
        frame.index = i;
    }
    RCPtr<LNotificationReceiver> receiver = info->mReceiver;
    // No lock is held here, so the receiver may register, unregister or post; a nested post of
    // this pool on this thread shares frame and leaves frame.index at its own last call.
    receiver->OnNotification(distributor, notification);
    MutexLocker lock(mLock);
    // Re-read under the lock, since removals or a nested dispatch may have moved it; the walk
    // continues just below.
    return frame.index;
}

NVRESULT
LNotificationDistributor::LNotificationClientPool::Dispatch(const NotificationDistributorRCPtr& distributor,
                                                            const ConstNotificationRCPtr& notification)
{
    // Read before the scope, so an empty pool returns 1 without linking a frame; each step
    // continues one below what DeliverAt returns.
    std::int32_t i = GetCount() - 1;
    if (i < 0)
        return 1;
    ServingScope scope(*this);
    while (i >= 0)
        i = DeliverAt(scope.Frame(), distributor, i, notification) - 1;
    return 0;
}

std::int32_t LNotificationDistributor::LNotificationClientPool::DispatchToIndex(
    const NotificationDistributorRCPtr& distributor, std::int32_t index,
    const ConstNotificationRCPtr& notification)
{
    if (index < 0)
        return index;
    // The frame is linked for this one step, or joins an enclosing dispatch's frame on this
    // thread.
    ServingScope scope(*this);
    return DeliverAt(scope.Frame(), distributor, index, notification);
}

RCPtr<LNotificationReceiver> LNotificationDistributor::LNotificationClientPool::GetClient(std::int32_t index)
{
    const RCPtr<LNotificationRegisteredClientInfo> info = GetRegistration(index);
    return info ? info->mReceiver : RCPtr<LNotificationReceiver>();
}

RCPtr<LNotificationDistributor::LNotificationRegisteredClientInfo>
LNotificationDistributor::LNotificationClientPool::GetRegistration(std::int32_t index)
{
    MutexLocker lock(mLock);
    // Out-of-range indexes, negatives included, give an empty pointer, which
    // NotifyClientsOfShutdown relies on when registrations vanish under it.
    if (index < 0 || index >= static_cast<std::int32_t>(mRegistrations.GetCount()))
        return RCPtr<LNotificationRegisteredClientInfo>();
    return *mRegistrations.GetAt(static_cast<std::uint32_t>(index));
}

// ---------------------------------------------------------------------------------------------
// Distributor

LNotificationDistributor::LNotificationDistributor() = default;
LNotificationDistributor::~LNotificationDistributor() = default;

RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::FindPoolLocked(const wchar_t* id)
{
    for (std::int32_t i = static_cast<std::int32_t>(mPools.GetCount()) - 1; i >= 0; --i)
    {
        const RCPtr<LNotificationClientPool>& pool = *mPools.GetAt(static_cast<std::uint32_t>(i));
        // A pointer comparison, so only an id at the same address as the pool's matches.
        if (pool->GetID() == id)
            return pool;
    }
    return RCPtr<LNotificationClientPool>();
}

RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::FindClientPool(const wchar_t* id)
{
    MutexLocker lock(mLock);
    return FindPoolLocked(id);
}

std::int32_t LNotificationDistributor::GetRegistrationCount()
{
    MutexLocker lock(mLock);
    return mRegistrationCount;
}

NVRESULT LNotificationDistributor::RegisterForNotification(const RCPtr<LNotificationReceiver>& receiver,
                                                           const wchar_t* name, std::uint32_t flags)
{
    if (!receiver)
        return E_INVALIDARG;
    // Pools are looked up by this pointer, so the name is interned before any lookup.
    const wchar_t* id = InternString(name);
    if (!id)
        return 1;

    MutexLocker lock(mLock);
    RCPtr<LNotificationClientPool> pool = FindPoolLocked(id);
    // The pool lock is taken inside the distributor lock, the order the header sets.
    const bool already = pool && pool->FindClient(receiver.Get()) >= 0;
    if (!already)
    {
        // Each new registration adds one reference to the distributor, booked as a self reference;
        // UnregisterForNotification undoes both.
        AddRef();
        AddSelfReference();
        // The first registration also enters the distributor into the global in-use list; the
        // reference that list holds is booked as a further self reference.
        if (++mRegistrationCount == 1)
        {
            MutexLocker frameworkLock(GetFrameworkLock());
            NotificationGlobals::Get().mDistributorsInUse.Append(RCPtr<LNotificationDistributor>(this));
            AddSelfReference();
        }
    }
    // Pools are created on first registration and never removed, even when they empty.
    if (!pool)
    {
        pool = RCPtr<LNotificationClientPool>(new LNotificationClientPool(id));
        mPools.Append(pool);
    }
    // Re-registration also comes here and only replaces the flags; with a non-null receiver
    // AddClient returns 0.
    pool->AddClient(receiver, flags);
    return already ? 1 : 0;
}

NVRESULT LNotificationDistributor::UnregisterForNotification(const RCPtr<LNotificationReceiver>& receiver,
                                                             const wchar_t* name)
{
    if (!receiver)
        return E_INVALIDARG;
    const wchar_t* id = InternString(name);
    if (!id)
        return E_INVALIDARG;

    // Dropping the references of the registration may leave only self references: this hold
    // keeps the object alive until the lock below has been given up, and its release then runs
    // the self-reference step if it is the last outside one.
    RCPtr<LNotificationDistributor> hold(this);
    // Declared before the lock so the registry's reference is dropped only after both locks are
    // given up.
    RCPtr<LNotificationDistributor> leavingRegistry;
    MutexLocker lock(mLock);
    RCPtr<LNotificationClientPool> pool = FindPoolLocked(id);
    if (!pool || !pool->RemoveClient(receiver.Get()))
        return 1;
    // Last registration gone: its registry self reference is unbooked before the entry leaves the
    // list.
    if (--mRegistrationCount == 0)
    {
        RemoveSelfReference();
        MutexLocker frameworkLock(GetFrameworkLock());
        auto& inUse = NotificationGlobals::Get().mDistributorsInUse;
        for (std::uint32_t i = 0; i < inUse.GetCount(); ++i)
        {
            if (inUse.GetAt(i)->Get() == this)
            {
                inUse.RemoveItem(i, leavingRegistry);
                break;
            }
        }
    }
    // Undoes this registration's AddRef and self reference, unbooking first.
    RemoveSelfReference();
    Release();
    return 0;
}

NVRESULT LNotificationDistributor::PostNotification(const ConstNotificationRCPtr& notification)
{
    if (!notification)
        return E_INVALIDARG;
    // FindClientPool gives up the distributor lock before Dispatch, so receivers can register or
    // unregister during the post; this reference keeps the pool alive.
    RCPtr<LNotificationClientPool> pool = FindClientPool(notification->GetID());
    if (!pool)
        return 1;
    return pool->Dispatch(NotificationDistributorRCPtr(this), notification);
}

NVRESULT LNotificationDistributor::GetClientFlags(const RCPtr<LNotificationReceiver>& receiver,
                                                  const wchar_t* name, std::uint32_t& flags)
{
    const wchar_t* id = InternString(name);
    // Every failure here, a null name included, is E_FAIL.
    if (!id)
        return E_FAIL;
    MutexLocker lock(mLock);
    RCPtr<LNotificationClientPool> pool = FindPoolLocked(id);
    if (!pool || !pool->GetClientFlags(receiver.Get(), flags))
        return E_FAIL;
    return S_OK;
}

bool LNotificationDistributor::IsClientRegistered(const RCPtr<LNotificationReceiver>& receiver)
{
    MutexLocker lock(mLock);
    for (std::int32_t i = static_cast<std::int32_t>(mPools.GetCount()) - 1; i >= 0; --i)
    {
        if (mPools.GetAt(static_cast<std::uint32_t>(i))->Get()->FindClient(receiver.Get()) >= 0)
            return true;
    }
    return false;
}

std::int32_t LNotificationDistributor::UnregisterClient(const RCPtr<LNotificationReceiver>& receiver)
{
    if (!receiver)
        return E_INVALIDARG;
    RCPtr<LNotificationDistributor> hold(this);
    MutexLocker lock(mLock);
    std::int32_t removed = 0;
    // UnregisterForNotification takes mLock again on this thread while it is held here;
    // unregistering removes no pools, so the indexes stay valid.
    for (std::int32_t i = static_cast<std::int32_t>(mPools.GetCount()) - 1; i >= 0; --i)
    {
        const wchar_t* id = mPools.GetAt(static_cast<std::uint32_t>(i))->Get()->GetID();
        // Only 0 counts; a pool without the receiver answers 1.
        if (id && UnregisterForNotification(receiver, id) == 0)
            ++removed;
    }
    return removed;
}

NVRESULT LNotificationDistributor::NotifyClientsOfShutdown()
{
    NotificationDistributorRCPtr self(this);
    // Unlike a post, the distributor lock stays held during each OnDistributorGoingAway call; a
    // receiver unregistering in answer takes it again on this thread.
    MutexLocker lock(mLock);
    for (std::int32_t p = static_cast<std::int32_t>(mPools.GetCount()) - 1; p >= 0; --p)
    {
        RCPtr<LNotificationClientPool> pool = *mPools.GetAt(static_cast<std::uint32_t>(p));
        // Walking down means a receiver removing its own registration shifts only entries already
        // visited.
        for (std::int32_t r = pool->GetCount() - 1; r >= 0; --r)
        {
            // Earlier answers may have removed more than their own registration.
            RCPtr<LNotificationRegisteredClientInfo> info = pool->GetRegistration(r);
            if (!info)
                continue;
            // Copied so the receiver survives its own unregistration during the call.
            RCPtr<LNotificationReceiver> receiver = info->mReceiver;
            receiver->OnDistributorGoingAway(self, pool->GetID());
        }
    }
    return S_OK;
}
} // namespace NV

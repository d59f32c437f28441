#pragma once
// RCPtrQueue<T, N, L>: a first-in first-out ring of counted pointers that never drops an entry.
// It starts with N slots and keeps one slot free, so it holds N - 1 entries before it grows; a
// write that finds it full first opens one more slot just before the oldest entry. The storage
// grows in steps of N slots, so a queue that keeps growing reallocates once per N entries.
//
// An optional lock L (a re-entrant NV::Mutex in every use) guards the ring; the notification
// queues all share one. Nothing is called out while it is held.
#include "ObjectBase/Exception.h"
#include "Platform/TypeName.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace NV
{
template <class T, std::uint32_t N, class L>
class RCPtrQueue
{
public:
    explicit RCPtrQueue(L* lock = nullptr) : mSlots(N, N), mLock(lock) {}

    RCPtrQueue(const RCPtrQueue&) = delete;
    RCPtrQueue& operator=(const RCPtrQueue&) = delete;

    // The pending count after the write.
    std::uint32_t Enqueue(const RCPtr<T>& item)
    {
        Guard guard(mLock);
        std::uint32_t slots = mSlots.GetCount();
        if (PendingLocked() == slots - 1)
        {
            // Full: open an empty slot at the tail, so the oldest entries move up by one and the
            // write position stays just below them.
            if (mHead > mTail)
                ++mHead;
            mSlots.InsertEmpty(mTail, 1);
            ++slots;
            mTail = (mTail + 1) % slots;
        }
        *mSlots.GetAt(mHead) = item;
        mHead = (mHead + 1) % slots;
        return PendingLocked();
    }

    // The oldest entry; raises "Runtime Error" when nothing is pending.
    RCPtr<T> Dequeue()
    {
        Guard guard(mLock);
        if (PendingLocked() < 1)
        {
            const std::string function = "NV::RCPtrQueue<class " + Platform::TypeName(typeid(T)) + "," +
                                         std::to_string(N) + ",class " + Platform::TypeName(typeid(L)) +
                                         ">::Dequeue";
            constexpr int kLine = 113; // the line number that the error text names
            ThrowRuntimeError(
                ErrorText(kRuntimeError, "", function, "NVFramework/Utilities/Storage/RCPtrQueue", kLine));
        }
        RCPtr<T> item;
        RCPtr<T>& slot = *mSlots.GetAt(mTail);
        std::swap(item, slot);
        mTail = (mTail + 1) % mSlots.GetCount();
        return item;
    }

    std::uint32_t GetCount() const
    {
        Guard guard(mLock);
        return PendingLocked();
    }

    // Whether a pending entry satisfies the predicate, oldest first; the predicate runs under
    // the lock, so it only looks at the entry.
    template <class Predicate>
    bool AnyOf(Predicate predicate) const
    {
        Guard guard(mLock);
        const std::uint32_t slots = mSlots.GetCount();
        for (std::uint32_t i = mTail; i != mHead; i = (i + 1) % slots)
        {
            const RCPtr<T>& item = *mSlots.GetAt(i);
            if (item && predicate(*item))
                return true;
        }
        return false;
    }

    std::uint32_t GetSlotCount() const
    {
        Guard guard(mLock);
        return mSlots.GetCount();
    }

private:
    class Guard
    {
    public:
        explicit Guard(L* lock) : mLock(lock)
        {
            if (mLock)
                mLock->Lock();
        }
        ~Guard()
        {
            if (mLock)
                mLock->Unlock();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        L* mLock;
    };

    std::uint32_t PendingLocked() const
    {
        return mHead >= mTail ? mHead - mTail : mHead + mSlots.GetCount() - mTail;
    }

    RCPtrArray<T, N, N> mSlots;
    std::uint32_t mHead = 0;
    std::uint32_t mTail = 0;
    L* mLock;
};
} // namespace NV

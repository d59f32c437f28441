#include "Utilities/Storage/RCPtrQueue.h"

#include "Threads/Mutex.h"

#include <gtest/gtest.h>

namespace
{
using namespace NV;

struct Item : public virtual LRefCountedObject
{
    explicit Item(int value) : mValue(value) {}
    int mValue;
};

using SmallQueue = RCPtrQueue<Item, 4, Mutex>;

// Enqueue and dequeue sequences that leave the ring in every position relative to its wrap
// point before it has to grow: the order must survive each growth.
TEST(RCPtrQueue, GrowsAtAnyPositionWithoutLosingOrder)
{
    for (int shift = 0; shift < 6; ++shift)
    {
        SCOPED_TRACE(shift);
        Mutex lock;
        SmallQueue queue(&lock);
        int written = 0;
        int read = 0;
        for (int i = 0; i < shift; ++i) // move head and tail round the ring
        {
            queue.Enqueue(RCPtr<Item>(new Item(written++)));
            EXPECT_EQ(queue.Dequeue()->mValue, read++);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(queue.Enqueue(RCPtr<Item>(new Item(written++))), static_cast<std::uint32_t>(i + 1));
        EXPECT_EQ(queue.GetSlotCount(), 4u); // holds one less than its slots
        for (int i = 0; i < 5; ++i)
            queue.Enqueue(RCPtr<Item>(new Item(written++)));
        EXPECT_EQ(queue.GetSlotCount(), 9u);
        EXPECT_EQ(queue.GetCount(), 8u);
        while (queue.GetCount() > 0)
            EXPECT_EQ(queue.Dequeue()->mValue, read++);
        EXPECT_EQ(read, written);
    }
}

TEST(RCPtrQueue, DequeueOfAnEmptyRingRaises)
{
    RCPtrQueue<Item, 4, Mutex> queue;
    RCPtr<Item> item(new Item(1));
    queue.Enqueue(item);
    EXPECT_EQ(item->GetRefCount(), 2);
    EXPECT_EQ(queue.Dequeue().Get(), item.Get());
    EXPECT_EQ(item->GetRefCount(), 1); // the slot let go of it
    try
    {
        queue.Dequeue();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Runtime Error : NV::RCPtrQueue<class (anonymous namespace)::Item,4,class NV::Mutex>::"
                     "Dequeue : NVFramework/Utilities/Storage/RCPtrQueue : Line 113");
    }
}
} // namespace

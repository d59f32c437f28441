#include "Utilities/Storage/ReuseAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
using namespace NV;

// A pooled class as the framework writes them: its memory comes from the pool in use.
struct Pooled
{
    using Pool = ReuseAllocator<Pooled, 4>;
    static Pool* sPool;

    explicit Pooled(int v = 0) : value(v) {}
    static void* operator new(std::size_t) { return sPool->GetBlock(); }
    static void operator delete(void* object) { sPool->PutBlock(object); }

    void* pointer = nullptr; // makes the object need pointer alignment
    int value;
};
Pooled::Pool* Pooled::sPool = nullptr;

struct ReuseAllocatorTest : public testing::Test
{
    Pooled::Pool pool;
    ReuseAllocatorTest() { Pooled::sPool = &pool; }
    ~ReuseAllocatorTest() override { Pooled::sPool = nullptr; }
};

TEST_F(ReuseAllocatorTest, AFreedBlockIsHandedOutAgainLastFreedFirst)
{
    Pooled* a = new Pooled(1);
    Pooled* b = new Pooled(2);
    Pooled* c = new Pooled(3);
    EXPECT_EQ(pool.GetBlocks().GetCount(), 3u);

    Pooled* bAddress = b;
    delete b;
    b = new Pooled(4);
    EXPECT_EQ(b, bAddress);
    EXPECT_EQ(b->value, 4);

    Pooled* addresses[] = {a, b, c};
    delete a;
    delete b;
    delete c;
    EXPECT_EQ(pool.GetFreeList().GetCount(), 3u);
    for (int i = 2; i >= 0; --i)
        EXPECT_EQ(new Pooled(i), addresses[i]);
    EXPECT_EQ(pool.GetBlocks().GetCount(), 3u);
    EXPECT_EQ(pool.GetFreeList().GetCount(), 0u);
    for (Pooled* p : addresses)
        delete p;
}

TEST_F(ReuseAllocatorTest, TheWordBeforeEachObjectIsItsIndex)
{
    std::vector<Pooled*> objects;
    for (int i = 0; i < 10; ++i)
    {
        objects.push_back(new Pooled(i));
        std::uint32_t index;
        std::memcpy(&index, reinterpret_cast<std::byte*>(objects.back()) - 4, 4);
        EXPECT_EQ(index, static_cast<std::uint32_t>(i));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(objects.back()) % alignof(std::max_align_t), 0u);
    }
    for (Pooled* p : objects)
        delete p;
}

TEST_F(ReuseAllocatorTest, AForeignAddressGoesBackToTheHeap)
{
    Pooled* ours = new Pooled;
    void* foreign = GetSystemAllocator().Allocate(sizeof(Pooled));
    pool.PutBlock(foreign); // a leak or a bad read shows under the address sanitizer
    EXPECT_EQ(pool.GetBlocks().GetCount(), 1u);
    EXPECT_EQ(pool.GetFreeList().GetCount(), 0u);

    pool.PutBlock(nullptr);
    delete ours;
    // A second return of the same block is ignored, so it is never handed out twice.
    pool.PutBlock(ours);
    EXPECT_EQ(pool.GetFreeList().GetCount(), 1u);
}

TEST_F(ReuseAllocatorTest, ListsHoldOneGranuleFromTheStart)
{
    ReuseAllocator<Pooled, 16> big(true);
    EXPECT_TRUE(big.IsLocked());
    EXPECT_EQ(big.GetBlocks().GetCapacity(), 16 * sizeof(void*));
    EXPECT_EQ(big.GetFreeList().GetCapacity(), 16 * sizeof(std::uint32_t));
    EXPECT_EQ(big.GetBlocks().GetCount(), 0u);

    // Warm-up grows the lists a granule at a time; draining keeps the room.
    std::vector<void*> blocks;
    for (int i = 0; i < 17; ++i)
        blocks.push_back(big.GetBlock());
    EXPECT_EQ(big.GetBlocks().GetCapacity(), 32 * sizeof(void*));
    for (void* block : blocks)
        big.PutBlock(block);
    EXPECT_EQ(big.GetFreeList().GetCapacity(), 32 * sizeof(std::uint32_t));
    // Blocks still in use and blocks on the free list are all freed with the pool (leak check).
    big.GetBlock();
}

TEST(ReuseAllocator, ALockedPoolServesSeveralThreads)
{
    ReuseAllocator<Pooled, 16> pool(true);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    constexpr int kHeld = 3;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    void* held[kHeld];
                    for (void*& block : held)
                    {
                        block = pool.GetBlock();
                        // Nobody else holds it: writing the whole room races with nobody.
                        std::memset(block, t, sizeof(Pooled));
                    }
                    for (void* block : held)
                        pool.PutBlock(block);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    const std::uint32_t blocks = pool.GetBlocks().GetCount();
    EXPECT_LE(blocks, static_cast<std::uint32_t>(kThreads * kHeld));
    EXPECT_EQ(pool.GetFreeList().GetCount(), blocks);
}
} // namespace

// The renderers' object cache: the order in which entries are handed out, which entry a miss
// on a full cache evicts (also across a wrap of the stamp), what a purge drops and keeps,
// resets, the saturating use count, ids standing for keys, and over random use that a slot
// never answers another key's object and that no object is leaked or released twice.
#include "Renderer/PurgableObjectCache.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <stdexcept>

namespace
{
// A cached object that knows the id it was made for and counts the live objects.
class LCachedThing : public NV::LRefCountedObject
{
public:
    LCachedThing(int id, int& live) : id(id), mLive(live) { ++mLive; }
    ~LCachedThing() override { --mLive; }

    const int id;

private:
    int& mLive;
};

// The caller's key: the id stands for the object (as an address does); the version is what
// changes when the object is replaced at the same address.
struct ThingKey
{
    int id = 0;
    int version = 0;
};

int IdOf(const ThingKey& key)
{
    return key.id;
}

using Cache = NV::PurgableObjectCache<LCachedThing, ThingKey, int, &IdOf, 8, &NV::GetBits<8, 4, int>>;

// Reaches the stamps, so that states which take billions of lookups can be set up directly.
class ProbeCache : public Cache
{
public:
    using Cache::Cache;
    Entry& At(std::uint32_t position) { return mEntries[position]; }
    void SetStamps(std::uint32_t stamp, std::uint32_t purgeMark)
    {
        mStamp = stamp;
        mPurgeMark = purgeMark;
    }
};

// Ids spaced like object addresses, one bucket apart.
int IdAt(int n)
{
    return n * 16;
}

class PurgableObjectCacheTest : public ::testing::Test
{
protected:
    // Looks the key up and, as a renderer does, fills an empty slot with a new object.
    LCachedThing* Use(Cache& cache, int id, bool reset = false)
    {
        NV::RCPtr<LCachedThing>& slot = cache.Lookup(ThingKey{id, 0}, reset);
        if (slot.IsNull())
            slot = NV::MakeRC<LCachedThing>(id, live);
        return slot.Get();
    }

    // Position of the entry assigned to an id, or -1.
    static int PositionOf(const Cache& cache, int id)
    {
        const Cache::Entry* entry = cache.FindEntry(id);
        return entry ? static_cast<int>(entry - &cache.GetEntry(0)) : -1;
    }

    int live = 0;
};

TEST_F(PurgableObjectCacheTest, HandsOutEntriesInOrderAndEvictsTheLeastRecentlyUsedWhenFull)
{
    Cache cache(256);
    for (int n = 0; n < 256; ++n)
        Use(cache, IdAt(n));
    for (int n = 0; n < 256; ++n)
    {
        const Cache::Entry& entry = cache.GetEntry(static_cast<std::uint32_t>(n));
        ASSERT_EQ(entry.id, IdAt(n));
        ASSERT_EQ(entry.useCount, 1u);
        ASSERT_EQ(entry.lastUse, static_cast<std::uint32_t>(n + 1));
    }
    EXPECT_EQ(cache.GetAssignedCount(), 256u);
    EXPECT_EQ(live, 256);

    // Using the first key again makes the second the oldest.
    LCachedThing* first = Use(cache, IdAt(0));
    EXPECT_EQ(first->id, IdAt(0));
    EXPECT_EQ(cache.GetEntry(0).useCount, 2u);

    NV::RCPtr<LCachedThing>& slot = cache.Lookup(ThingKey{IdAt(256), 0}, false);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_EQ(PositionOf(cache, IdAt(256)), 1);
    EXPECT_EQ(PositionOf(cache, IdAt(1)), -1);
    EXPECT_EQ(cache.GetEntry(1).useCount, 1u);
    EXPECT_EQ(cache.GetAssignedCount(), 256u);
    EXPECT_EQ(live, 255);
}

// Each case sets up a full cache of four entries and names the entry that a miss must take.
struct EvictionCase
{
    const char* name;
    std::uint32_t stamp;
    std::array<std::uint32_t, 4> lastUse;
    std::array<std::uint32_t, 4> useCount;
    std::array<bool, 4> filled;
    std::uint32_t evicted;
};

class EvictionTest : public PurgableObjectCacheTest, public ::testing::WithParamInterface<EvictionCase>
{
};

TEST_P(EvictionTest, AMissOnAFullCacheTakesTheExpectedEntry)
{
    const EvictionCase& c = GetParam();
    ProbeCache cache(4);
    for (int n = 0; n < 4; ++n)
        Use(cache, IdAt(n));
    cache.SetStamps(c.stamp, 0);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        cache.At(i).lastUse = c.lastUse[i];
        cache.At(i).useCount = c.useCount[i];
        if (!c.filled[i])
            cache.At(i).object = nullptr;
    }
    const int liveBefore = live;

    Use(cache, IdAt(9));

    EXPECT_EQ(PositionOf(cache, IdAt(9)), static_cast<int>(c.evicted));
    EXPECT_EQ(PositionOf(cache, IdAt(static_cast<int>(c.evicted))), -1);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        if (i != c.evicted)
        {
            EXPECT_EQ(PositionOf(cache, IdAt(static_cast<int>(i))), static_cast<int>(i));
        }
    }
    // The evicted object is released and the new one takes its place.
    EXPECT_EQ(live, liveBefore - (c.filled[c.evicted] ? 1 : 0) + 1);
    EXPECT_EQ(cache.GetEntry(c.evicted).useCount, 1u);
    EXPECT_EQ(cache.GetEntry(c.evicted).lastUse, c.stamp + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvictionTest,
    ::testing::Values(
        EvictionCase{"OldestLastUse", 10, {5, 3, 7, 6}, {1, 9, 1, 1}, {true, true, true, true}, 1},
        EvictionCase{"EqualAgeFewerUses", 10, {5, 3, 3, 6}, {1, 4, 2, 1}, {true, true, true, true}, 2},
        EvictionCase{
            "EqualAgeAndUsesLowerPosition", 10, {5, 3, 3, 6}, {1, 2, 2, 1}, {true, true, true, true}, 1},
        EvictionCase{
            "FreeEntryBeforeOlderOnes", 10, {5, 3, 7, 9}, {1, 1, 1, 1}, {true, true, true, false}, 3},
        EvictionCase{"FirstOfTwoFreeEntries", 10, {5, 9, 7, 9}, {1, 1, 1, 1}, {true, false, true, false}, 1},
        // The stamp has wrapped: 0xFFFFFFF0 is 21 lookups old, the small stamps are recent.
        EvictionCase{"AgeAcrossTheWrapOfTheStamp",
                     5,
                     {0xFFFFFFF0u, 2, 4, 3},
                     {9, 1, 1, 1},
                     {true, true, true, true},
                     0}),
    [](const ::testing::TestParamInfo<EvictionCase>& info) { return std::string(info.param.name); });

TEST_F(PurgableObjectCacheTest, PurgeDropsWhatWasNotUsedSinceThePreviousPurgeAndKeepsTheIds)
{
    Cache cache(16);
    for (int n = 0; n < 16; ++n)
        Use(cache, IdAt(n));
    cache.Purge(); // nothing is older than the first purge
    EXPECT_EQ(live, 16);
    EXPECT_EQ(cache.GetPurgeMark(), cache.GetStamp());

    for (int n = 0; n < 16; ++n)
    {
        if (n != 7)
            Use(cache, IdAt(n));
    }
    cache.Purge();
    EXPECT_EQ(live, 15);
    EXPECT_TRUE(cache.GetEntry(7).IsFree());
    EXPECT_EQ(cache.GetEntry(7).useCount, 0u);
    EXPECT_EQ(cache.GetEntry(7).lastUse, 0u);

    // A purged key still hits its entry and finds the slot empty; the lookup counts one use.
    NV::RCPtr<LCachedThing>& slot = cache.Lookup(ThingKey{IdAt(7), 0}, false);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_EQ(PositionOf(cache, IdAt(7)), 7);
    EXPECT_EQ(cache.GetEntry(7).useCount, 1u);

    // Still unfilled, entry 7 is the one a new key takes, although it is the youngest.
    Use(cache, IdAt(20));
    EXPECT_EQ(PositionOf(cache, IdAt(20)), 7);
    EXPECT_EQ(PositionOf(cache, IdAt(7)), -1);
    EXPECT_EQ(live, 16);
}

TEST_F(PurgableObjectCacheTest, PurgeKeepsWhatWasUsedAfterTheStampWrapped)
{
    ProbeCache cache(4);
    cache.SetStamps(0xFFFFFFF0u, 0xFFFFFFF0u);
    Use(cache, IdAt(0));
    Use(cache, IdAt(1));
    Use(cache, IdAt(2));
    cache.Purge();
    for (int n = 0; n < 20; ++n)
        Use(cache, IdAt(0));
    ASSERT_LT(cache.GetStamp(), 0x100u);

    cache.Purge();
    EXPECT_FALSE(cache.GetEntry(0).IsFree()); // used after the wrap
    EXPECT_TRUE(cache.GetEntry(1).IsFree());  // used only before the previous purge
}

TEST_F(PurgableObjectCacheTest, ResetOnAHitDropsTheObjectAndCountsAsAFreshUse)
{
    Cache cache(4);
    Use(cache, IdAt(0));
    Use(cache, IdAt(0));
    Use(cache, IdAt(1));
    ASSERT_EQ(cache.GetEntry(0).useCount, 2u);

    NV::RCPtr<LCachedThing>& slot = cache.Lookup(ThingKey{IdAt(0), 0}, true);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_EQ(live, 1);
    EXPECT_EQ(cache.GetEntry(0).useCount, 1u);
    EXPECT_EQ(cache.GetEntry(0).lastUse, cache.GetStamp());
    EXPECT_EQ(cache.GetAssignedCount(), 2u);
}

TEST_F(PurgableObjectCacheTest, UseCountSaturates)
{
    ProbeCache cache(2);
    Use(cache, IdAt(0));
    cache.At(0).useCount = 0xFFFFFFFEu;
    Use(cache, IdAt(0));
    Use(cache, IdAt(0));
    EXPECT_EQ(cache.GetEntry(0).useCount, 0xFFFFFFFFu);
}

TEST_F(PurgableObjectCacheTest, AKeyWithTheIdOfADiscardedOneFindsItsEntryUnlessReset)
{
    Cache cache(4);
    LCachedThing* old = Use(cache, IdAt(3));

    NV::RCPtr<LCachedThing>& same = cache.Lookup(ThingKey{IdAt(3), 2}, false);
    EXPECT_EQ(same.Get(), old);
    NV::RCPtr<LCachedThing>& reset = cache.Lookup(ThingKey{IdAt(3), 2}, true);
    EXPECT_TRUE(reset.IsNull());
    EXPECT_EQ(&same, &reset);
    EXPECT_EQ(cache.GetAssignedCount(), 1u);
}

TEST_F(PurgableObjectCacheTest, HeldObjectsOutliveEvictionAndTheCacheReleasesTheRestWhenDestroyed)
{
    NV::RCPtr<LCachedThing> held;
    {
        Cache cache(2);
        held = NV::RCPtr<LCachedThing>(Use(cache, IdAt(0)));
        Use(cache, IdAt(1));
        Use(cache, IdAt(2)); // evicts the first
        EXPECT_EQ(PositionOf(cache, IdAt(0)), -1);
        EXPECT_EQ(live, 3);
    }
    EXPECT_EQ(live, 1);
    EXPECT_EQ(held->id, IdAt(0));
    held = nullptr;
    EXPECT_EQ(live, 0);
}

TEST_F(PurgableObjectCacheTest, RandomUseNeverMixesUpKeysNorLosesObjects)
{
    constexpr std::uint32_t kCapacity = 8;
    Cache cache(kCapacity);
    std::mt19937 random(11);
    // Twenty ids, some sharing a bucket, for eight entries.
    std::uniform_int_distribution<int> idOf(0, 19);
    std::uniform_int_distribution<int> chance(0, 99);

    for (int step = 0; step < 20000; ++step)
    {
        const int id = (idOf(random) % 10) * 16 + (idOf(random) / 10) * 4096;
        const int roll = chance(random);
        if (roll < 3)
        {
            cache.Purge();
        }
        else
        {
            NV::RCPtr<LCachedThing>& slot = cache.Lookup(ThingKey{id, 0}, roll < 8);
            if (!slot.IsNull())
            {
                ASSERT_EQ(slot->id, id) << "step " << step;
            }
            ASSERT_EQ(&cache.FindEntry(id)->object, &slot);
            // Now and then the renderer leaves a slot empty (it could not build the object).
            if (slot.IsNull() && roll >= 15)
                slot = NV::MakeRC<LCachedThing>(id, live);
        }

        ASSERT_LE(cache.GetAssignedCount(), kCapacity);
        std::set<int> ids;
        int filled = 0;
        for (std::uint32_t i = 0; i < cache.GetAssignedCount(); ++i)
        {
            const Cache::Entry& entry = cache.GetEntry(i);
            ASSERT_TRUE(ids.insert(entry.id).second) << "two entries for one id, step " << step;
            ASSERT_EQ(cache.FindEntry(entry.id), &entry);
            filled += entry.IsFree() ? 0 : 1;
        }
        for (std::uint32_t i = cache.GetAssignedCount(); i < kCapacity; ++i)
            ASSERT_TRUE(cache.GetEntry(i).IsFree());
        ASSERT_EQ(live, filled) << "step " << step;
    }
}

TEST_F(PurgableObjectCacheTest, ACacheWithoutEntriesIsRefused)
{
    EXPECT_THROW(Cache(0), std::invalid_argument);
    Cache cache(3);
    EXPECT_THROW(cache.GetEntry(3), std::out_of_range);
}
} // namespace

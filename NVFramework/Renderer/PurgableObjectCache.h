#pragma once
// PurgableObjectCache: the fixed-size cache behind every renderer's store of expensive derived
// objects (pre-scaled bitmaps, paths, display lists, textures, glyph fonts), keyed by the
// caller's object. A lookup answers the object slot of the entry assigned to the key; the cache
// never builds objects itself, the renderer fills an empty slot. When every entry is taken, a
// miss evicts the least recently used entry (fewer uses breaking a tie), and a purge drops what
// has not been looked up since the previous purge.
//
// Recency is a lookup counter, not a clock, so eviction needs no time source and a lookup never
// allocates except for the index pair of a new id. Entries are told apart by id, not by key: a
// new object at the address of a discarded one shares its id and finds its entry, which is why
// owners pass their key's "changed" flag as the lookup's reset.
//
// Not locked: caches are used only on the thread that draws.
#include "ObjectBase/Exception.h"
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/HashedList.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace NV
{
template <class Object, class Id>
struct PurgableCacheEntry
{
    virtual ~PurgableCacheEntry() = default;
    // True while the entry holds no object: never filled, purged, reset or emptied by its owner.
    virtual bool IsFree() const { return object.IsNull(); }

    Id id{};
    RCPtr<Object> object;
    // The cache's stamp at the last lookup that answered this entry.
    std::uint32_t lastUse = 0;
    // Lookups that answered this entry since it was assigned, purged or reset; saturates.
    std::uint32_t useCount = 0;
};

template <class Object, class Key, class Id, auto GetId, unsigned HashBits, auto GetHash>
    requires std::is_convertible_v<std::invoke_result_t<decltype(GetId), const Key&>, Id> &&
             std::is_convertible_v<std::invoke_result_t<decltype(GetHash), const Id&>, std::uint32_t>
class PurgableObjectCache
{
public:
    using Entry = PurgableCacheEntry<Object, Id>;

private:
    static Id GetEntryID(Entry* const& entry) { return entry->id; }

public:
    using Index = HashedList<Entry*, Id, &PurgableObjectCache::GetEntryID, HashBits, GetHash>;

    // All entries free. A cache of no entries could answer no slot, so capacity 0 raises
    // "Invalid Argument".
    explicit PurgableObjectCache(std::uint32_t capacity) : mCapacity(capacity)
    {
        if (mCapacity == 0)
        {
            ThrowInvalidArgument(ErrorText(kInvalidArgument, "a cache needs at least one entry",
                                           "NV::PurgableObjectCache::PurgableObjectCache",
                                           "NVFramework/Renderer/PurgableObjectCache", __LINE__)
                                     .c_str());
        }
        mEntries = std::make_unique<Entry[]>(mCapacity);
    }
    PurgableObjectCache(const PurgableObjectCache&) = delete;
    PurgableObjectCache& operator=(const PurgableObjectCache&) = delete;

    // Releases the cached objects in entry order, then empties the index.
    virtual ~PurgableObjectCache()
    {
        for (std::uint32_t i = 0; i < mCapacity; ++i)
            mEntries[i].object = nullptr;
        mIndex.Clear();
    }

    // The object slot of the entry now assigned to the key; empty when the entry is new, was
    // purged or evicted, or when reset is set (the owner's key changed under the same id).
    // The reference stays valid for the life of the cache.
    RCPtr<Object>& Lookup(const Key& key, bool reset)
    {
        const Id id = GetId(key);
        Entry* entry = mIndex.Find(id, nullptr);
        if (entry)
        {
            if (reset)
                Empty(*entry);
        }
        else if (mIndex.GetCount() < mCapacity)
        {
            // Until the cache is full, entries are handed out in array order.
            entry = &mEntries[mIndex.GetCount()];
            Assign(*entry, id);
        }
        else
        {
            entry = &mEntries[FindVictim()];
            mIndex.Remove(entry->id);
            Assign(*entry, id);
        }
        if (entry->useCount < 0xFFFFFFFFu)
            ++entry->useCount;
        ++mStamp;
        entry->lastUse = mStamp;
        return entry->object;
    }

    // Drops every object not answered by a lookup since the previous purge. The entries keep
    // their ids, so the next lookup of such a key hits and finds its slot empty.
    void Purge()
    {
        for (std::uint32_t i = 0; i < mCapacity; ++i)
        {
            // Signed, so an entry used shortly before the stamp wrapped still counts as recent.
            if (static_cast<std::int32_t>(mEntries[i].lastUse - mPurgeMark) < 0)
                Empty(mEntries[i]);
        }
        mPurgeMark = mStamp;
    }

    std::uint32_t GetCapacity() const { return mCapacity; }
    std::uint32_t GetStamp() const { return mStamp; }
    std::uint32_t GetPurgeMark() const { return mPurgeMark; }
    // Ids assigned so far (at most the capacity).
    std::uint32_t GetAssignedCount() const { return mIndex.GetCount(); }
    // The entry at a position; raises "Out of Range" at or past the capacity.
    const Entry& GetEntry(std::uint32_t position) const
    {
        if (position >= mCapacity)
        {
            ThrowOutOfRange(ErrorText(kOutOfRange, "", "NV::PurgableObjectCache::GetEntry",
                                      "NVFramework/Renderer/PurgableObjectCache", __LINE__)
                                .c_str());
        }
        return mEntries[position];
    }
    // The entry assigned to an id, or null.
    const Entry* FindEntry(const Id& id) const { return mIndex.Find(id, nullptr); }

protected:
    static void Empty(Entry& entry)
    {
        entry.object = nullptr;
        entry.lastUse = 0;
        entry.useCount = 0;
    }

    void Assign(Entry& entry, const Id& id)
    {
        Empty(entry);
        entry.id = id;
        mIndex.Add(&entry);
    }

    // The first free entry; else the one unused for the most lookups, of those the one used the
    // fewest times, of those the first.
    std::uint32_t FindVictim() const
    {
        std::uint32_t bestAge = 0;
        std::uint32_t bestCount = 0xFFFFFFFFu;
        std::uint32_t best = 0;
        for (std::uint32_t i = 0; i < mCapacity; ++i)
        {
            const Entry& entry = mEntries[i];
            if (entry.IsFree())
                return i;
            // Unsigned difference: the age stays right across a wrap of the stamp.
            const std::uint32_t age = mStamp - entry.lastUse;
            if (age > bestAge || (age == bestAge && entry.useCount < bestCount))
            {
                bestAge = age;
                bestCount = entry.useCount;
                best = i;
            }
        }
        return best;
    }

    const std::uint32_t mCapacity;
    std::uint32_t mStamp = 0;
    std::uint32_t mPurgeMark = 0;
    std::unique_ptr<Entry[]> mEntries;
    Index mIndex;
};
} // namespace NV

#pragma once
// HashedList: an index of values by a key that each value carries, for the renderers' object
// caches (PurgableObjectCache.h) and their glyph lists. It has 2^HashBits buckets, each a
// counted array of counted (key, value) pairs, and holds at most one pair per key: adding a
// key that is present replaces its value. A bucket is searched from its newest pair to its
// oldest, since a renderer tends to ask again for what it has just added.
//
// Also the two hash helpers of the caches: GetBits, which picks a run of bits out of an id, and
// GetSelf, for a key that is its own id.
//
// Not locked: the caches live on the drawing thread.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/Pair.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace NV
{
// (value shifted right by Shift, arithmetically for a signed type) masked to its low Bits bits.
// GetBits<8, 4, int> takes bits 4 to 11, which for ids made from object addresses skips the low
// bits that alignment keeps at zero.
template <unsigned Bits, unsigned Shift, class T>
std::uint32_t GetBits(const T& value)
{
    static_assert(std::is_integral_v<T>, "ids that are hashed by their bits are integers");
    static_assert(Bits > 0 && Bits < 32, "a bucket number has at most 31 bits");
    static_assert(Shift < sizeof(T) * 8, "the shift stays inside the id");
    return static_cast<std::uint32_t>(value >> Shift) & ((std::uint32_t{1} << Bits) - 1);
}

// The id of a key that is its own id.
template <class T>
T GetSelf(const T& value)
{
    return value;
}

template <class Value, class Key, auto GetKey, unsigned HashBits, auto GetHash>
    requires std::is_convertible_v<std::invoke_result_t<decltype(GetKey), const Value&>, Key> &&
             std::is_convertible_v<std::invoke_result_t<decltype(GetHash), const Key&>, std::uint32_t>
class HashedList
{
    static_assert(HashBits >= 1 && HashBits <= 16, "between 2 and 65536 buckets");

public:
    using Record = LPair<Key, Value>;
    static constexpr std::uint32_t kBucketCount = std::uint32_t{1} << HashBits;

    HashedList() = default;
    // The pairs are counted objects: a copy would share them, and a change through one list
    // would show in the other without its count following.
    HashedList(const HashedList&) = delete;
    HashedList& operator=(const HashedList&) = delete;

    virtual std::uint32_t GetCount() const { return mCount; }

    virtual void Clear()
    {
        for (Bucket& bucket : mBuckets)
            bucket.SetCount(0);
        mCount = 0;
    }

    // True when the key was new; false when it was present and its value has been replaced.
    virtual bool Add(const Value& value)
    {
        const Key key = GetKey(value);
        Bucket& bucket = BucketOf(key);
        const std::int32_t at = IndexIn(bucket, key);
        if (at >= 0)
        {
            (*bucket.GetAt(static_cast<std::uint32_t>(at)))->second = value;
            return false;
        }
        bucket.Append(MakeRC<Record>(key, value));
        ++mCount;
        return true;
    }

    // The stored value, or fallback itself when the key is absent. The reference to a stored
    // value stays valid until its key is removed or replaced.
    virtual const Value& Find(const Key& key, const Value& fallback) const
    {
        const Bucket& bucket = BucketOf(key);
        const std::int32_t at = IndexIn(bucket, key);
        return at < 0 ? fallback : (*bucket.GetAt(static_cast<std::uint32_t>(at)))->second;
    }

    // True when the key was present and its pair has been removed.
    virtual bool Remove(const Key& key)
    {
        Bucket& bucket = BucketOf(key);
        const std::int32_t at = IndexIn(bucket, key);
        if (at < 0)
            return false;
        RCPtr<Record> removed;
        bucket.RemoveItem(static_cast<std::uint32_t>(at), removed);
        --mCount;
        return true;
    }

    virtual ~HashedList() = default;

    // The bucket of a key. The hash is reduced to the bucket range, so a hash function that
    // answers more bits than the list has can never index past the last bucket.
    static std::uint32_t BucketNumber(const Key& key)
    {
        return static_cast<std::uint32_t>(GetHash(key)) & (kBucketCount - 1);
    }

    // Pairs in a bucket, for tests of the spread of a hash.
    std::uint32_t GetBucketCount(std::uint32_t bucket) const
    {
        return bucket < kBucketCount ? mBuckets[bucket].GetCount() : 0;
    }

private:
    using Bucket = RCPtrArray<Record, 1, 0>;

    Bucket& BucketOf(const Key& key) { return mBuckets[BucketNumber(key)]; }
    const Bucket& BucketOf(const Key& key) const { return mBuckets[BucketNumber(key)]; }

    // Newest pair first; -1 when the key is not in the bucket.
    static std::int32_t IndexIn(const Bucket& bucket, const Key& key)
    {
        for (std::uint32_t i = bucket.GetCount(); i-- > 0;)
        {
            if ((*bucket.GetAt(i))->first == key)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    std::array<Bucket, kBucketCount> mBuckets;
    std::uint32_t mCount = 0;
};
} // namespace NV

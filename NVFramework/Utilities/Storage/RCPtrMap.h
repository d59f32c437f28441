#pragma once
// RCPtrMap<K, V, HashBits>: a map from counted objects, by identity, to counted values, over a
// HashedList of 2^HashBits buckets. The bucket comes from bits 4 upwards of the key's address,
// since the low bits of an object's address are the same for every object (alignment).
//
// The map holds a reference on each key and each value, so a key's address cannot be reused by
// another object while its pair is stored. Not locked.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/HashedList.h"

#include <cstdint>

namespace NV
{
template <class K, class V, unsigned HashBits>
class RCPtrMap
{
public:
    struct Entry
    {
        ConstRCPtr<K> key;
        RCPtr<V> value;
    };

    RCPtrMap() = default;
    RCPtrMap(const RCPtrMap&) = delete;
    RCPtrMap& operator=(const RCPtrMap&) = delete;

    std::uint32_t GetCount() const { return mList.GetCount(); }
    void Clear() { mList.Clear(); }

    // True when the key was new; false when its value has been replaced. An empty key is not
    // stored (false).
    bool Set(const ConstRCPtr<K>& key, const RCPtr<V>& value)
    {
        if (key.IsNull())
            return false;
        return mList.Add(Entry{key, value});
    }

    // The stored value, or the empty pointer when the key is absent.
    const RCPtr<V>& Find(const ConstRCPtr<K>& key) const
    {
        static const Entry absent{};
        return mList.Find(Identity(key.Get()), absent).value;
    }

    // True when the key was present and its pair has been removed.
    bool Remove(const ConstRCPtr<K>& key) { return mList.Remove(Identity(key.Get())); }

private:
    static std::uintptr_t Identity(const K* object) { return reinterpret_cast<std::uintptr_t>(object); }
    static std::uintptr_t KeyOf(const Entry& entry) { return Identity(entry.key.Get()); }

    HashedList<Entry, std::uintptr_t, &RCPtrMap::KeyOf, HashBits, &GetBits<HashBits, 4, std::uintptr_t>>
        mList;
};
} // namespace NV

#pragma once
// ReuseAllocator<T, N>: a per-class pool of memory blocks for objects that are made and
// destroyed at a high rate (MIDI capture payloads, thread-pool job parameters, event
// parameters). A pooled class takes its memory from GetBlock in its creation function and gives
// it back with PutBlock from its class-specific delete; after warm-up that costs two list
// operations and no heap call. The pool never returns a block to the heap while it lives: a freed
// block goes on a LIFO free list and is handed out again by the next request.
//
// Every block starts with a header whose last four bytes, the word just before the object, hold
// the block's index in the list of blocks. The header is as large as the heap's alignment, so the
// object is aligned as any heap object is.
//
// A pool built as locked guards its lists with a SpinEventLock and may be used from any thread;
// an unlocked pool serves one thread only. Objects must not outlive their pool.
#include "Threads/SpinEventLock.h"
#include "Utilities/Storage/ArrayBuffer.h"
#include "Utilities/Storage/SystemAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_set>

namespace NV
{
template <class T, std::uint32_t N>
class ReuseAllocator
{
public:
    // One block: the header, then room for one T.
    struct Buf
    {
        static constexpr std::size_t kHeaderSize = alignof(std::max_align_t);
        static constexpr std::size_t kIndexOffset = kHeaderSize - sizeof(std::uint32_t);
        static constexpr std::size_t kSize = kHeaderSize + sizeof(T);

        // Set while the block is handed out, so a second PutBlock of the same object is ignored.
        std::uint32_t inUse;

        void* Object() { return reinterpret_cast<std::byte*>(this) + kHeaderSize; }
        static Buf* FromObject(void* object)
        {
            return reinterpret_cast<Buf*>(static_cast<std::byte*>(object) - kHeaderSize);
        }
        std::uint32_t GetIndex() const
        {
            std::uint32_t index;
            std::memcpy(&index, reinterpret_cast<const std::byte*>(this) + kIndexOffset, sizeof index);
            return index;
        }
        void SetIndex(std::uint32_t index)
        {
            std::memcpy(reinterpret_cast<std::byte*>(this) + kIndexOffset, &index, sizeof index);
        }
    };
    static_assert(alignof(T) <= Buf::kHeaderSize, "the heap's alignment suits the pooled class");
    static_assert(Buf::kHeaderSize >= 2 * sizeof(std::uint32_t), "room for the flag and the index");

    using BlockList = ArrayBuffer<Buf*, N, 1600, 1, 8>;
    using FreeList = ArrayBuffer<std::uint32_t, N, 1600, 1, 8>;

    explicit ReuseAllocator(bool locked = false)
    {
        // Each list holds one granule of room from the start.
        mBlocks.SetCount(1);
        mBlocks.SetCount(0);
        mFree.SetCount(1);
        mFree.SetCount(0);
        if (locked)
            mLock = std::make_unique<SpinEventLock>();
    }
    ReuseAllocator(const ReuseAllocator&) = delete;
    ReuseAllocator& operator=(const ReuseAllocator&) = delete;

    // Frees every block, in use or not; no destructor of T runs.
    virtual ~ReuseAllocator()
    {
        for (std::uint32_t i = mBlocks.GetCount(); i-- > 0;)
            ::operator delete(*mBlocks.GetAt(i));
        mBlocks.SetCount(0);
        mFree.SetCount(0);
    }

    // Room for one T: the most recently freed block, else a new one. Raises std::bad_alloc when
    // no memory can be had, with the lists as they were and the lock free.
    void* GetBlock()
    {
        std::optional<SpinEventLock::Guard> guard;
        if (mLock)
            guard.emplace(*mLock);

        Buf* block;
        const std::uint32_t freeCount = mFree.GetCount();
        if (freeCount != 0)
        {
            block = *mBlocks.GetAt(*mFree.GetAt(freeCount - 1));
            mFree.Resize(freeCount - 1);
        }
        else
        {
            const std::uint32_t index = mBlocks.GetCount();
            block = static_cast<Buf*>(::operator new(Buf::kSize));
            try
            {
                mObjects.insert(block->Object());
                if (mBlocks.Append(block) < 0)
                    throw std::bad_alloc();
            }
            catch (...)
            {
                mObjects.erase(block->Object());
                mBlocks.Resize(index);
                ::operator delete(block);
                throw;
            }
            block->SetIndex(index);
        }
        block->inUse = 1;
        return block->Object();
    }

    // Gives an object's block back to the free list. An address that this pool did not hand out
    // goes to the system allocator; its bytes are never read.
    void PutBlock(void* object)
    {
        if (object == nullptr)
            return;
        {
            std::optional<SpinEventLock::Guard> guard;
            if (mLock)
                guard.emplace(*mLock);
            if (mObjects.count(object) != 0)
            {
                Buf* block = Buf::FromObject(object);
                const std::uint32_t index = block->GetIndex();
                if (index < mBlocks.GetCount() && *mBlocks.GetAt(index) == block)
                {
                    if (block->inUse != 0)
                    {
                        block->inUse = 0;
                        try
                        {
                            mFree.Append(index);
                        }
                        catch (const std::bad_alloc&)
                        {
                            // Called from a delete, which must not throw: the block stays off the
                            // free list and is freed with the pool.
                        }
                    }
                    return;
                }
            }
        }
        GetSystemAllocator().Free(object);
    }

    // The lists, for inspection.
    const BlockList& GetBlocks() const { return mBlocks; }
    const FreeList& GetFreeList() const { return mFree; }
    bool IsLocked() const { return mLock != nullptr; }

private:
    BlockList mBlocks;
    FreeList mFree;
    std::unique_ptr<SpinEventLock> mLock;
    // The object addresses of every block, so a foreign address is recognised without reading the
    // memory before it.
    std::unordered_set<const void*> mObjects;
};
} // namespace NV

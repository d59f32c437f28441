// A counting malloc family in front of the C library's: each block carries a header with the
// size asked for, its offset from the C library's block and whether it is booked, so that free
// and realloc book the right amount whatever the alignment asked for and whichever thread frees.
#include "HeapCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C"
{
    // The C library's own allocator entry points: every block this family hands out is one of
    // theirs, with room for the header ahead of the caller's bytes.
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* block, std::size_t size);
    void __libc_free(void* block);
}

namespace
{
// Lies directly before the caller's pointer. The alignas and the static_assert keep it at 16
// bytes, so the ordinary offset is 16 and the caller's bytes keep the C library block's alignment
// up to 16.
struct alignas(16) BlockHeader
{
    std::size_t size;
    std::uint32_t offset; // from the C library's block to the caller's
    std::uint32_t booked;
};
static_assert(sizeof(BlockHeader) == 16);

constinit std::atomic<std::int64_t> gInUse{0};
constinit std::atomic<std::int64_t> gPeak{0};
constinit std::atomic<HeapCounter::BookingHook> gHook{nullptr};

// A block made while the hook said no changes neither counter. The peak is raised by
// compare-exchange, and each failed try reloads it, so concurrent bookings leave the highest total
// reached. Relaxed order is enough because the figures are counts that order no other memory.
void Book(const BlockHeader& header, std::int64_t sign)
{
    if (!header.booked)
        return;
    const std::int64_t change = sign * static_cast<std::int64_t>(header.size);
    const std::int64_t now = gInUse.fetch_add(change, std::memory_order_relaxed) + change;
    std::int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

BlockHeader& HeaderOf(void* block)
{
    // Valid only for pointers this family handed out.
    return *(static_cast<BlockHeader*>(block) - 1);
}

bool BookedNow()
{
    const HeapCounter::BookingHook hook = gHook.load(std::memory_order_relaxed);
    return hook == nullptr || hook();
}

void* Hand(void* raw, std::size_t offset, std::size_t size, bool booked)
{
    if (!raw)
        return nullptr;
    // A null from the C library passes through without booking.
    void* block = static_cast<char*>(raw) + offset;
    BlockHeader& header = HeaderOf(block);
    header = BlockHeader{size, static_cast<std::uint32_t>(offset), booked ? 1u : 0u};
    Book(header, +1);
    return block;
}

void* Hand(void* raw, std::size_t offset, std::size_t size)
{
    return Hand(raw, offset, size, BookedNow());
}

void* AllocateAligned(std::size_t alignment, std::size_t size)
{
    // Alignments up to 16 are already met by the plain 16-byte offset.
    if (alignment <= alignof(BlockHeader))
        return Hand(__libc_malloc(size + sizeof(BlockHeader)), sizeof(BlockHeader), size);
    // The header records the offset in 32 bits.
    if (alignment > (std::size_t{1} << 30) || size > SIZE_MAX - alignment - sizeof(BlockHeader))
        return nullptr;
    void* raw = __libc_malloc(size + alignment + sizeof(BlockHeader));
    if (!raw)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds past the header up to the alignment. For example, start 0x1008 with alignment 64
    // gives 0x1018 + 63 = 0x1057, masked to 0x1040, an offset of 56. The extra alignment + 16
    // bytes asked for always cover that offset.
    const std::uintptr_t aligned = (start + sizeof(BlockHeader) + alignment - 1) & ~(alignment - 1);
    return Hand(raw, aligned - start, size);
}

bool IsPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}
} // namespace

namespace HeapCounter
{
std::int64_t InUse()
{
    return gInUse.load(std::memory_order_relaxed);
}

std::int64_t Peak()
{
    return gPeak.load(std::memory_order_relaxed);
}

void ResetPeak()
{
    gPeak.store(gInUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void SetBookingHook(BookingHook hook)
{
    gHook.store(hook, std::memory_order_relaxed);
}
} // namespace HeapCounter

extern "C"
{
    void* malloc(std::size_t size) noexcept
    {
        // Refuses sizes whose header would overflow size_t.
        if (size > SIZE_MAX - sizeof(BlockHeader))
            return nullptr;
        return Hand(__libc_malloc(size + sizeof(BlockHeader)), sizeof(BlockHeader), size);
    }

    void free(void* block) noexcept
    {
        if (!block)
            return;
        // A copy, since the header's memory goes back to the C library two lines below.
        const BlockHeader header = HeaderOf(block);
        Book(header, -1);
        __libc_free(static_cast<char*>(block) - header.offset);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        // Rejects a count times size that, with the header, overflows. The C library zeroes the
        // header too, and Hand then writes it.
        if (size != 0 && count > (SIZE_MAX - sizeof(BlockHeader)) / size)
            return nullptr;
        return Hand(__libc_calloc(1, count * size + sizeof(BlockHeader)), sizeof(BlockHeader), count * size);
    }

    void* realloc(void* block, std::size_t size) noexcept
    {
        if (!block)
            return malloc(size);
        if (size == 0)
        {
            free(block);
            return nullptr;
        }
        const BlockHeader old = HeaderOf(block);
        // A block with a larger offset is copied into a new plain block, keeping the smaller of
        // the two sizes. The result no longer keeps the old alignment.
        if (old.offset != sizeof(BlockHeader))
        {
            void* moved = malloc(size);
            if (!moved)
                return nullptr;
            std::memcpy(moved, block, std::min(size, old.size));
            free(block);
            return moved;
        }
        if (size > SIZE_MAX - sizeof(BlockHeader))
            return nullptr;
        void* raw =
            __libc_realloc(static_cast<char*>(block) - sizeof(BlockHeader), size + sizeof(BlockHeader));
        if (!raw)
            return nullptr;
        // The old booking is removed only once the C library's realloc has succeeded, so a failure
        // leaves the old block and its count as they were.
        Book(old, -1);
        // The block keeps the answer it was made with.
        return Hand(raw, sizeof(BlockHeader), size, old.booked != 0);
    }

    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        return IsPowerOfTwo(alignment) ? AllocateAligned(alignment, size) : nullptr;
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        return memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
    {
        // posix_memalign also requires a multiple of the pointer size, and leaves *result
        // untouched on failure.
        if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
            return EINVAL;
        void* block = AllocateAligned(alignment, size);
        if (!block)
            return ENOMEM;
        *result = block;
        return 0;
    }

    void* valloc(std::size_t size) noexcept
    {
        return AllocateAligned(4096, size);
    }

    void* pvalloc(std::size_t size) noexcept
    {
        // Rounds up to whole 4096-byte pages: 5000 becomes 8192.
        return AllocateAligned(4096, (size + 4095) & ~std::size_t{4095});
    }

    std::size_t malloc_usable_size(void* block) noexcept
    {
        // The size asked for, not what the C library's block could hold.
        return block ? HeaderOf(block).size : 0;
    }
}

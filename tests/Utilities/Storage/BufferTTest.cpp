/*
 * Exercises the growable byte buffers through their public interface: BufferT's capacity rules on
 * construction, SetSize and SetSizeExact, the range checks of Fill and Fill16, copying and
 * allocation failure, then the reference-counted LBufferT's Create, Clone and copy-on-share. The
 * capacity tables show that the first template argument acts as the rounding unit and the second
 * as the spare room a shrink may keep. Put sizes a buffer exactly and writes into its data, and
 * BufferBytes reads back GetSize bytes, so checks compare contents rather than blocks.
 */
#include "Utilities/Storage/BufferT.h"
#include "Utilities/Storage/LBufferT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace NV;

using TextBuffer = BufferT<1, 128>;
using ExactBytes = BufferT<1, 0>;
using Words = BufferT<4, 0>;
using PoolList = BufferT<64, 6400>;

// Reads only the logical contents, the first GetSize bytes, never the spare capacity.
std::vector<std::uint8_t> BufferBytes(const IBuffer& buffer)
{
    const auto* data = static_cast<const std::uint8_t*>(buffer.GetData());
    return std::vector<std::uint8_t>(data, data + buffer.GetSize());
}

// SetSizeExact makes the capacity the rounded size whatever the keep limit, so the copy that
// follows fits exactly.
void Put(IBuffer& buffer, std::vector<std::uint8_t> bytes)
{
    buffer.SetSizeExact(static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer.GetData()));
}

// The capacity after each SetSize step: growth is exactly R(n); a shrink keeps the block while
// the spare room stays within max(S, G - 1).
template <class Buffer>
void ExpectCapacities(Buffer& buffer, std::vector<std::pair<std::uint32_t, std::uint32_t>> steps)
{
    // Each pair is (requested size, expected capacity); the steps run in order on one buffer, so
    // each expectation depends on the capacity the previous step left.
    for (auto [size, capacity] : steps)
    {
        EXPECT_EQ(buffer.SetSize(size), size);
        EXPECT_EQ(buffer.GetSize(), size);
        EXPECT_EQ(buffer.GetCapacity(), capacity) << "after SetSize(" << size << ")";
        // A null data pointer is expected exactly when no block is held.
        EXPECT_EQ(buffer.GetData() == nullptr, capacity == 0);
    }
}

TEST(BufferT, ConstructorKeepsARequestedCapacityOnlyWithinTheKeepLimit)
{
    struct Case
    {
        std::uint32_t size, capacity, expected;
    } cases[] = {{10, 200, 10}, {10, 100, 100}, {10, 138, 138}, {10, 139, 10}, {10, 0, 10},
                 {10, 5, 10},   {0, 0, 0},      {0, 128, 128},  {0, 129, 0}};
    // With a keep limit of 128, a requested capacity survives only if it is at least the size and
    // at most 128 above it: 10/138 keeps 138, 10/139 falls back to 10, and 10/5 becomes 10.
    for (const Case& c : cases)
    {
        TextBuffer buffer(c.size, c.capacity, true);
        EXPECT_EQ(buffer.GetSize(), c.size);
        EXPECT_EQ(buffer.GetCapacity(), c.expected) << c.size << "/" << c.capacity;
        EXPECT_EQ(BufferBytes(buffer), std::vector<std::uint8_t>(c.size, 0));
    }
}

TEST(BufferT, SetSizeGrowsToTheRoundedSizeAndShrinksPastTheKeepLimit)
{
    TextBuffer text(10, 100);
    // From 300, SetSize(172) keeps 300 because the spare 128 is within the limit, while 171 leaves
    // 129 spare and reallocates to exactly 171; 42 does the same against 171.
    ExpectCapacities(text, {{300, 300}, {200, 300}, {172, 300}, {171, 171}, {150, 171}, {42, 42}, {0, 42}});

    Words words;
    // Words rounds to 4 and keeps at most 3 spare: 5 gives 8, 4 leaves 4 spare and shrinks, 1
    // keeps 4, and 0 drops the block.
    ExpectCapacities(words, {{5, 8}, {8, 8}, {4, 4}, {1, 4}, {0, 0}, {9, 12}});

    PoolList pool;
    // Rounding to 64: 100 gives 128; after 6500 gives 6528, 129 keeps it with 6399 spare, but 127
    // leaves 6401 and drops to 128.
    ExpectCapacities(pool, {{4, 64}, {100, 128}, {4, 128}, {6500, 6528}, {129, 6528}, {127, 128}});

    // Within the limit SetSize(0) keeps the block; with S 0 and G 1 it is released.
    TextBuffer small(100);
    ExpectCapacities(small, {{0, 100}});
    ExactBytes exact(3);
    ExpectCapacities(exact, {{0, 0}});
}

TEST(BufferT, SetSizeKeepsTheContents)
{
    Words buffer;
    Put(buffer, {1, 2, 3, 4, 5});
    buffer.SetSize(100);
    buffer.SetSize(3);
    // Both the grow and the shrink must carry the leading bytes over.
    EXPECT_EQ(BufferBytes(buffer), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(BufferT, SetSizeExactKeepsTheBlockOnlyWhenTheRoundedSizeIsUnchanged)
{
    Words buffer;
    Put(buffer, {1, 2, 3, 4, 5, 6, 7, 8});
    const void* block = buffer.GetData();
    // 6 rounds to 8 like the current capacity, so the same block stays; 9 rounds to 12 and
    // reallocates.
    EXPECT_EQ(buffer.SetSizeExact(6), 6u);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(BufferBytes(buffer), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));

    EXPECT_EQ(buffer.SetSizeExact(9), 9u);
    EXPECT_EQ(buffer.GetCapacity(), 12u);
    // SetSizeExact ignores the keep limit in both directions.
    EXPECT_EQ(buffer.SetSizeExact(1), 1u);
    EXPECT_EQ(buffer.GetCapacity(), 4u);
    EXPECT_EQ(buffer.SetSizeExact(0), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.SetSizeExact(0), 0u);
}

TEST(BufferT, FillWritesOnlyInsideTheSize)
{
    struct Case
    {
        std::uint32_t offset;
        // A length of -1 means up to the end of the size.
        std::int32_t length;
        NVRESULT result;
        std::vector<std::uint8_t> after;
    } cases[] = {
        {0, -1, S_OK, {9, 9, 9, 9}},
        {4, -1, S_OK, {1, 2, 3, 4}},
        {5, -1, E_INVALIDARG, {1, 2, 3, 4}},
        {2, 3, E_INVALIDARG, {1, 2, 3, 4}},
        {2, 2, S_OK, {1, 2, 9, 9}},
        {4, 0, S_OK, {1, 2, 3, 4}},
        {1, 0x7FFFFFFF, E_INVALIDARG, {1, 2, 3, 4}},
        {0xFFFFFFFF, 1, E_INVALIDARG, {1, 2, 3, 4}},
    };
    // Each case starts from a fresh four-byte buffer, so a rejected call must leave 1 2 3 4
    // untouched. An offset equal to the size is an accepted empty range, and 0xFFFFFFFF with
    // length 1 is rejected even though its 32-bit end wraps to 0.
    for (const Case& c : cases)
    {
        ExactBytes buffer;
        Put(buffer, {1, 2, 3, 4});
        EXPECT_EQ(buffer.Fill(9, c.offset, c.length), c.result) << c.offset << "," << c.length;
        EXPECT_EQ(BufferBytes(buffer), c.after) << c.offset << "," << c.length;
    }

    ExactBytes empty;
    // On an empty buffer, offset 0 is the end and valid, and offset 1 is past it.
    EXPECT_EQ(empty.Fill(9, 0, -1), S_OK);
    EXPECT_EQ(empty.Fill(9, 1, -1), E_INVALIDARG);
}

TEST(BufferT, Fill16WritesWholeUnitsAtAnyOffset)
{
    struct Case
    {
        std::uint32_t offset;
        // The count is in 16-bit units; -1 means as many whole units as fit after the offset.
        std::int32_t count;
        NVRESULT result;
        std::vector<std::uint8_t> after;
    } cases[] = {
        {1, -1, S_OK, {1, 0xAB, 0xCD, 4}},   {0, -1, S_OK, {0xAB, 0xCD, 0xAB, 0xCD}},
        {3, -1, S_OK, {1, 2, 3, 4}},         {4, -1, S_OK, {1, 2, 3, 4}},
        {5, -1, E_INVALIDARG, {1, 2, 3, 4}}, {2, 1, S_OK, {1, 2, 0xAB, 0xCD}},
        {3, 1, E_INVALIDARG, {1, 2, 3, 4}},  {0, 3, E_INVALIDARG, {1, 2, 3, 4}},
        {4, 0, S_OK, {1, 2, 3, 4}},          {0, 0x7FFFFFFF, E_INVALIDARG, {1, 2, 3, 4}},
    };
    const std::uint16_t value = 0xCDAB; // bytes AB CD in memory on this little-endian target
    // Offset 1 with -1 fits one unit into the three remaining bytes and leaves the last byte
    // alone. Offset 3 with -1 fits none and succeeds unchanged, while an explicit count of 1 there
    // needs two bytes and is rejected.
    for (const Case& c : cases)
    {
        ExactBytes buffer;
        Put(buffer, {1, 2, 3, 4});
        EXPECT_EQ(buffer.Fill16(value, c.offset, c.count), c.result) << c.offset << "," << c.count;
        EXPECT_EQ(BufferBytes(buffer), c.after) << c.offset << "," << c.count;
    }
}

TEST(BufferT, CopyHoldsTheSameBytesInAnExactBlock)
{
    TextBuffer source(0, 100);
    Put(source, {1, 2, 3});
    // The source's capacity is already 3 because Put sized it exactly; the copy must also get 3,
    // in a block of its own.
    TextBuffer copy(source);
    EXPECT_EQ(BufferBytes(copy), BufferBytes(source));
    EXPECT_EQ(copy.GetCapacity(), 3u);
    EXPECT_NE(copy.GetData(), source.GetData());

    TextBuffer assigned(50);
    assigned = source;
    EXPECT_EQ(BufferBytes(assigned), BufferBytes(source));
    // Assigning an empty buffer releases the block that was held.
    assigned = TextBuffer();
    EXPECT_EQ(assigned.GetData(), nullptr);
}

TEST(BufferT, ASizeBeyondThe32BitCapacityIsABadAllocation)
{
    Words buffer;
    // Rounding 0xFFFFFFFF up to a multiple of 4 does not fit in 32 bits, and the failure must
    // leave the empty buffer as it was.
    EXPECT_THROW(buffer.SetSize(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

using StringBuffer = LBufferT<1, 128>;

// Builds a counted buffer of exactly these bytes, writing through the data of the const-pointed
// buffer.
ConstRCPtr<LIBuffer> Counted(std::vector<std::uint8_t> bytes)
{
    ConstRCPtr<LIBuffer> buffer;
    StringBuffer::Create(buffer, static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer->GetData()));
    return buffer;
}

TEST(LBufferT, CreateGivesTheFirstReference)
{
    ConstRCPtr<LIBuffer> buffer;
    // Capacity 100 is kept since its 90 spare bytes are within 128; the single reference belongs
    // to the caller.
    StringBuffer::Create(buffer, 10, 100, true);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_TRUE(buffer->IsShareable());
    EXPECT_EQ(buffer->GetCapacity(), 100u);
    EXPECT_EQ(BufferBytes(*buffer), std::vector<std::uint8_t>(10, 0));
}

TEST(LBufferT, CloneCopiesFromTheOffsetAndZeroFillsTheRest)
{
    struct Case
    {
        std::uint32_t newSize, offset;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {3, 2, {3, 4, 0}}, {8, 9, std::vector<std::uint8_t>(8, 0)},
        {2, 0, {1, 2}},    {6, 0, {1, 2, 3, 4, 0, 0}},
        {2, 4, {0, 0}},    {0, 1, {}},
    };
    const ConstRCPtr<LIBuffer> source = Counted({1, 2, 3, 4});
    for (const Case& c : cases)
    {
        // Copies from the offset up to the smaller of the new size and the source's end, then
        // zero-fills. For example, 3 at offset 2 copies 3 and 4 and adds one zero, and an offset
        // past the end copies nothing.
        ConstRCPtr<LIBuffer> clone = source->Clone(c.newSize, c.offset);
        EXPECT_EQ(clone->GetRefCount(), 1);
        EXPECT_EQ(clone->GetCapacity(), c.newSize);
        EXPECT_EQ(BufferBytes(*clone), c.expected) << c.newSize << "," << c.offset;
    }
    // Cloning leaves the source unchanged.
    EXPECT_EQ(BufferBytes(*source), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(LBufferT, AnUnshareableBufferIsCopiedForItsSecondHolder)
{
    ConstRCPtr<LIBuffer> first;
    StringBuffer::Create(first, 3, 100);
    std::fill_n(static_cast<std::uint8_t*>(first->GetData()), 3, 7);
    // The pointer gives only const access, hence the const_cast.
    const_cast<LIBuffer*>(first.Get())->SetUnshareable(true);

    // Copying the pointer gives the second holder its own copy rather than a new reference: sized
    // exactly to 3 bytes and shareable again.
    ConstRCPtr<LIBuffer> second(first);
    ASSERT_NE(second.Get(), first.Get());
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(BufferBytes(*second), (std::vector<std::uint8_t>{7, 7, 7}));
    EXPECT_EQ(second->GetCapacity(), 3u);
    EXPECT_TRUE(second->IsShareable());
}
} // namespace

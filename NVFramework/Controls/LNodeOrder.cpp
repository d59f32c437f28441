/*
 * Keeps node numbers in blocks, with a Fenwick tree over the blocks' sizes, so that finding the
 * number at an index or the index of a number costs about log N plus a step within one block.
 * Every change starts with Forget, because the two remembered blocks hold raw pointers into block
 * vectors and first indexes that any insert or erase can make stale. An insert or erase touches
 * one block and updates the tree in place. A split, a join or a long run changes the list of
 * blocks; RenumberFrom then rewrites the blocks' places and rebuilds the whole tree. Freed blocks
 * are left empty and NewBlock hands them out again.
 */
#include "Controls/LNodeOrder.h"

#include <algorithm>
#include <utility>

namespace NV
{
std::uint32_t LNodeOrder::IndexOf(std::uint32_t id) const
{
    const Place& place = mPlaces[id];
    const std::uint32_t position = mBlocks[place.block].position;
    for (const Cached& cached : mCached)
    {
        // A zero count marks a slot Forget cleared, whose position may no longer match.
        if (cached.count != 0 && position == cached.position)
            return cached.start + place.offset;
    }
    // StartOf gives the sizes of all blocks before this one; the number's offset within its block
    // is added to that.
    return StartOf(position) + place.offset;
}

std::uint32_t LNodeOrder::AtElsewhere(std::uint32_t index)
{
    // Unsigned subtraction wraps an index below the start to a huge value, so one comparison tests
    // both ends of the block.
    const std::uint32_t within = index - mCached[1].start;
    if (within < mCached[1].count)
    {
        // The hit becomes the latest, so that going back and forth between two blocks keeps both
        // remembered.
        std::swap(mCached[0], mCached[1]);
        return mCached[0].ids[within];
    }
    // A walk over the nodes reaches the block after or before the one remembered.
    const Cached& last = mCached[0];
    if (last.count != 0)
    {
        if (index == last.start + last.count && last.position + 1 < mOrder.size())
        {
            Remember(last.position + 1, index);
            return mCached[0].ids[0];
        }
        if (index + 1 == last.start && last.position > 0)
        {
            const auto before = static_cast<std::uint32_t>(mBlocks[mOrder[last.position - 1]].ids.size());
            // The previous block starts its own size before the remembered block's start.
            Remember(last.position - 1, last.start - before);
            return mCached[0].ids[mCached[0].count - 1];
        }
    }
    std::uint32_t start = 0;
    const std::uint32_t position = Locate(index, start);
    Remember(position, start);
    return mCached[0].ids[index - start];
}

std::uint32_t LNodeOrder::Locate(std::uint32_t index, std::uint32_t& start) const
{
    // Down the Fenwick tree: the most blocks whose sizes add up to no more than the index.
    const auto blocks = static_cast<std::uint32_t>(mOrder.size());
    std::uint32_t step = 1;
    // This is the highest power of two not above the block count; each halving then tries to take
    // in that many more whole blocks.
    while (step * 2 <= blocks)
        step *= 2;
    std::uint32_t position = 0;
    std::uint32_t rest = index;
    for (; step > 0; step /= 2)
    {
        // mSums[position + step] is the total size of the step blocks after the first position
        // blocks. For example, with sizes 3, 5, 2 and index 4, step 2 skips (8 > 4) and step 1
        // takes block 0 (3 <= 4), which leaves place 1 with start 3.
        if (position + step <= blocks && mSums[position + step] <= rest)
        {
            position += step;
            rest -= mSums[position];
        }
    }
    start = index - rest;
    return position;
}

std::uint32_t LNodeOrder::StartOf(std::uint32_t position) const
{
    std::uint32_t sum = 0;
    // Each pass clears the lowest set bit, adding the tree entries that together cover blocks 0 ..
    // position - 1.
    for (std::uint32_t i = position; i > 0; i &= i - 1)
        sum += mSums[i];
    return sum;
}

void LNodeOrder::AddToSize(std::uint32_t position, std::int32_t delta)
{
    // The place is 0-based and the tree is 1-based. ~i + 1 is i's lowest set bit, which climbs to
    // every entry covering the place. The 64-bit sum lets a delta of -1 subtract.
    for (std::size_t i = position + 1; i < mSums.size(); i += i & (~i + 1))
        mSums[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(mSums[i]) + delta);
}

void LNodeOrder::RenumberFrom(std::uint32_t position)
{
    const std::size_t blocks = mOrder.size();
    for (std::size_t p = position; p < blocks; ++p)
        mBlocks[mOrder[p]].position = static_cast<std::uint32_t>(p);
    // Made in one pass: each entry passes its sum on to the entry that covers it.
    mSums.assign(blocks + 1, 0);
    for (std::size_t i = 1; i <= blocks; ++i)
    {
        mSums[i] += static_cast<std::uint32_t>(mBlocks[mOrder[i - 1]].ids.size());
        const std::size_t up = i + (i & (~i + 1));
        if (up <= blocks)
            mSums[up] += mSums[i];
    }
}

void LNodeOrder::NotePlaces(std::uint32_t block, std::uint32_t from)
{
    const std::vector<std::uint32_t>& ids = mBlocks[block].ids;
    // Numbers before the offset keep their places, because an insert or erase at the offset shifts
    // only the ones after it.
    for (auto offset = static_cast<std::uint32_t>(from); offset < ids.size(); ++offset)
        mPlaces[ids[offset]] = {block, offset};
}

void LNodeOrder::Remember(std::uint32_t position, std::uint32_t start)
{
    const std::vector<std::uint32_t>& ids = mBlocks[mOrder[position]].ids;
    mCached[1] = mCached[0];
    // The pointer stays good only while this block's vector is unchanged; Forget before every
    // change keeps that so.
    mCached[0] = {ids.data(), static_cast<std::uint32_t>(ids.size()), start, position};
}

std::uint32_t LNodeOrder::NewBlock()
{
    if (!mFreeBlocks.empty())
    {
        const std::uint32_t block = mFreeBlocks.back();
        mFreeBlocks.pop_back();
        return block;
    }
    mBlocks.emplace_back();
    return static_cast<std::uint32_t>(mBlocks.size() - 1);
}

void LNodeOrder::Insert(std::uint32_t index, std::uint32_t id)
{
    Forget();
    if (id >= mPlaces.size())
        mPlaces.resize(static_cast<std::size_t>(id) + 1);
    if (mOrder.empty())
    {
        const std::uint32_t block = NewBlock();
        mBlocks[block].ids.assign(1, id);
        mOrder.push_back(block);
        NotePlaces(block, 0);
        // This builds the tree for the first time, since mSums may still be empty here.
        RenumberFrom(0);
        mSize = 1;
        return;
    }
    std::uint32_t position = static_cast<std::uint32_t>(mOrder.size()) - 1;
    std::uint32_t offset = static_cast<std::uint32_t>(mBlocks[mOrder[position]].ids.size());
    // An index at or past the size appends to the end of the last block.
    if (index < mSize)
    {
        std::uint32_t start = 0;
        position = Locate(index, start);
        offset = index - start;
    }
    const std::uint32_t block = mOrder[position];
    std::vector<std::uint32_t>& ids = mBlocks[block].ids;
    ids.insert(ids.begin() + offset, id);
    NotePlaces(block, offset);
    AddToSize(position, 1);
    ++mSize;
    if (ids.size() > kMostInBlock)
        Split(position);
}

void LNodeOrder::Split(std::uint32_t position)
{
    const std::uint32_t second = NewBlock();
    std::vector<std::uint32_t>& ids = mBlocks[mOrder[position]].ids;
    // The upper half moves out: for 129 numbers, 64 stay and 65 go to the new block placed right
    // after.
    const std::size_t half = ids.size() / 2;
    mBlocks[second].ids.assign(ids.begin() + static_cast<std::ptrdiff_t>(half), ids.end());
    ids.resize(half);
    mOrder.insert(mOrder.begin() + position + 1, second);
    NotePlaces(second, 0);
    RenumberFrom(position + 1);
}

void LNodeOrder::InsertRun(std::uint32_t index, const std::vector<std::uint32_t>& ids)
{
    // A short run goes in number by number; a long one in blocks of its own, the block at the
    // index cut in two.
    if (ids.size() < kMostInBlock)
    {
        for (std::size_t k = 0; k < ids.size(); ++k)
            Insert(index + static_cast<std::uint32_t>(k), ids[k]);
        return;
    }
    Forget();
    const auto largest = *std::max_element(ids.begin(), ids.end());
    if (largest >= mPlaces.size())
        mPlaces.resize(static_cast<std::size_t>(largest) + 1);
    auto position = static_cast<std::uint32_t>(mOrder.size());
    if (index < mSize)
    {
        std::uint32_t start = 0;
        position = Locate(index, start);
        // An index inside a block cuts it, and its tail becomes a block of its own. Position then
        // points at the tail, so the new blocks go between the two parts.
        if (index > start)
        {
            const std::uint32_t tail = NewBlock();
            std::vector<std::uint32_t>& cut = mBlocks[mOrder[position]].ids;
            mBlocks[tail].ids.assign(cut.begin() + (index - start), cut.end());
            cut.resize(index - start);
            mOrder.insert(mOrder.begin() + position + 1, tail);
            NotePlaces(tail, 0);
            ++position;
        }
    }
    std::vector<std::uint32_t> made;
    // Blocks start half full, leaving room to grow before a split; for example, 300 numbers make
    // blocks of 64, 64, 64, 64 and 44.
    for (std::size_t from = 0; from < ids.size(); from += kMostInBlock / 2)
    {
        const std::uint32_t block = NewBlock();
        const std::size_t to = std::min(ids.size(), from + kMostInBlock / 2);
        mBlocks[block].ids.assign(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                  ids.begin() + static_cast<std::ptrdiff_t>(to));
        NotePlaces(block, 0);
        made.push_back(block);
    }
    mOrder.insert(mOrder.begin() + position, made.begin(), made.end());
    mSize += static_cast<std::uint32_t>(ids.size());
    // Starting one place earlier covers the block that was cut, whose size changed.
    RenumberFrom(position > 0 ? position - 1 : 0);
}

std::uint32_t LNodeOrder::Erase(std::uint32_t index)
{
    Forget();
    std::uint32_t start = 0;
    const std::uint32_t position = Locate(index, start);
    const std::uint32_t block = mOrder[position];
    std::vector<std::uint32_t>& ids = mBlocks[block].ids;
    const std::uint32_t offset = index - start;
    const std::uint32_t id = ids[offset];
    ids.erase(ids.begin() + offset);
    NotePlaces(block, offset);
    // The removed number's place is reset, so it no longer points into any block.
    mPlaces[id] = Place();
    AddToSize(position, -1);
    --mSize;
    AfterErase(position);
    return id;
}

void LNodeOrder::AfterErase(std::uint32_t position)
{
    const std::uint32_t block = mOrder[position];
    const std::size_t size = mBlocks[block].ids.size();
    if (size == 0)
    {
        mFreeBlocks.push_back(block);
        mOrder.erase(mOrder.begin() + position);
        RenumberFrom(position);
        return;
    }
    if (size >= kFewestInBlock)
        return;
    // Blocks left small by removals are joined, so that their number stays near the nodes' over a
    // full block's half.
    const auto sizeAt = [this](std::size_t p)
    {
        return mBlocks[mOrder[p]].ids.size();
    };
    constexpr std::size_t kJoined = kMostInBlock * 3 / 4;
    // For example, a block of 15 joins a next block of 80 (95 <= 96). If the next block holds 90,
    // it tries the previous one instead.
    if (position + 1 < mOrder.size() && size + sizeAt(position + 1) <= kJoined)
        Join(position);
    else if (position > 0 && sizeAt(position - 1) + size <= kJoined)
        Join(position - 1);
}

void LNodeOrder::Join(std::uint32_t first)
{
    const std::uint32_t kept = mOrder[first];
    const std::uint32_t gone = mOrder[first + 1];
    std::vector<std::uint32_t>& ids = mBlocks[kept].ids;
    const auto from = static_cast<std::uint32_t>(ids.size());
    ids.insert(ids.end(), mBlocks[gone].ids.begin(), mBlocks[gone].ids.end());
    mBlocks[gone].ids.clear();
    mFreeBlocks.push_back(gone);
    // Only the numbers that moved in get new places; the kept block's own numbers stay where they
    // are.
    NotePlaces(kept, from);
    mOrder.erase(mOrder.begin() + first + 1);
    RenumberFrom(first);
}

void LNodeOrder::Assign(const std::vector<std::uint32_t>& ids)
{
    Forget();
    for (const std::uint32_t block : mOrder)
    {
        mBlocks[block].ids.clear();
        mFreeBlocks.push_back(block);
    }
    mOrder.clear();
    mSums.assign(1, 0);
    mSize = 0;
    if (!ids.empty())
        InsertRun(0, ids);
}
} // namespace NV

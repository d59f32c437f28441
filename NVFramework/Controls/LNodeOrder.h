#pragma once
// LNodeOrder: the order of a tree view's nodes, each known by a number of its own (the node's
// link), so that the number at an index and the index of a number are both found in about log N
// steps, and a node inserted, removed or moved anywhere shifts at most a block's worth of numbers.
// A tree that moves a leaf from one end to the other of 100,000 nodes would otherwise move every
// node between, and so would every insert among them.
//
// The numbers lie in blocks of at most kMostInBlock, the blocks in order; a Fenwick tree over
// the blocks' sizes, by their places, gives each block's first index, and each number knows its
// block and its place there. The blocks of the last two indexes asked for are remembered, so that
// a walk over the nodes one index after the other (or before the other) finds each in a step.
//
// User-interface thread only, as the tree view.
#include <cstdint>
#include <vector>

namespace NV
{
class LNodeOrder
{
public:
    std::uint32_t Size() const { return mSize; }

    // The number at the index; the index must be below the size.
    std::uint32_t At(std::uint32_t index)
    {
        const std::uint32_t within = index - mCached[0].start;
        if (within < mCached[0].count)
            return mCached[0].ids[within];
        return AtElsewhere(index);
    }
    // The index of a number in the order.
    std::uint32_t IndexOf(std::uint32_t id) const;
    // The number at the index (at most the size); the numbers from there on move up by one.
    void Insert(std::uint32_t index, std::uint32_t id);
    // The numbers at the index (at most the size), in their order.
    void InsertRun(std::uint32_t index, const std::vector<std::uint32_t>& ids);
    // The number at the index taken out; the later ones move down by one. The index must be below
    // the size.
    std::uint32_t Erase(std::uint32_t index);
    // The order made anew from these numbers.
    void Assign(const std::vector<std::uint32_t>& ids);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // A block that would hold more is split in two; one left with fewer than kFewestInBlock is
    // joined to a neighbour when both fit in three quarters of a full one.
    static constexpr std::uint32_t kMostInBlock = 128;
    static constexpr std::uint32_t kFewestInBlock = 16;

    struct Block
    {
        std::vector<std::uint32_t> ids;
        // The block's place among the blocks in order.
        std::uint32_t position = 0;
    };
    struct Place
    {
        std::uint32_t block = kNone;
        std::uint32_t offset = 0;
    };

    std::uint32_t AtElsewhere(std::uint32_t index);
    // The block place holding the index (below the size) and its first index.
    std::uint32_t Locate(std::uint32_t index, std::uint32_t& start) const;
    // The sum of the sizes of the blocks before the place.
    std::uint32_t StartOf(std::uint32_t position) const;
    void AddToSize(std::uint32_t position, std::int32_t delta);
    // The Fenwick tree and the blocks' places made again after blocks came or went.
    void RenumberFrom(std::uint32_t position);
    // The places of the block's numbers from the offset on.
    void NotePlaces(std::uint32_t block, std::uint32_t from);
    // The block at the place remembered as the one asked for last, the one before it kept second.
    void Remember(std::uint32_t position, std::uint32_t start);
    void Forget() { mCached[0].count = mCached[1].count = 0; }
    std::uint32_t NewBlock();
    void Split(std::uint32_t position);
    // The block at the place taken away (empty), or joined with a neighbour when small.
    void AfterErase(std::uint32_t position);
    void Join(std::uint32_t first);

    std::vector<Block> mBlocks;
    std::vector<std::uint32_t> mFreeBlocks;
    // The blocks' numbers in order.
    std::vector<std::uint32_t> mOrder;
    // Fenwick tree over the sizes of the blocks in order (1-based).
    std::vector<std::uint32_t> mSums;
    std::vector<Place> mPlaces;
    std::uint32_t mSize = 0;
    // The blocks the last indexes asked for lay in, the latest first: their numbers, their count,
    // their first index and their place. A tree's work often goes back and forth between the
    // rows in view and a node further down.
    struct Cached
    {
        const std::uint32_t* ids = nullptr;
        std::uint32_t count = 0;
        std::uint32_t start = 0;
        std::uint32_t position = 0;
    };
    Cached mCached[2];
};
} // namespace NV

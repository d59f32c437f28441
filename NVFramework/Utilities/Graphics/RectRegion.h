#pragma once
// RectRegion: a set of integer rectangles (right and bottom exclusive), kept pairwise disjoint
// by the operations that add to it, for the dirty areas of painting: what a render context has
// to present, what a look may draw in, what the control tree has invalidated. A paint pass
// makes and drops many small regions, so their rectangles come from one process-wide pool of
// 512 preallocated nodes, reused first in, first out, with the heap as the fallback.
//
// A region is used by one thread at a time; the pool is shared and locked.
#include "Threads/Mutex.h"
#include "Utilities/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>

namespace NV
{
struct RectRegionNode
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    RectRegionNode* next = nullptr;
};

// The nodes of every region. Tests make pools of their own; regions use `Shared`.
class RectNodePool
{
public:
    static constexpr std::uint32_t kSlots = 512;

    RectNodePool() = default;
    RectNodePool(const RectNodePool&) = delete;
    RectNodePool& operator=(const RectNodePool&) = delete;
    ~RectNodePool();

    // A zeroed node: a free slot of the block (allocated on the first request), else the heap.
    RectRegionNode* Take();
    // Back into the ring of free slots when it is a slot of the block, else to the heap.
    void Return(RectRegionNode* node);

    bool IsSlot(const RectRegionNode* node) const;
    std::uint32_t GetLiveCount() const;
    std::uint32_t GetHighestCount() const;

    // The pool of the process; never destroyed, so regions with static storage may still
    // return their nodes while the process exits.
    static RectNodePool& Shared();

private:
    mutable Mutex mLock;
    std::unique_ptr<RectRegionNode[]> mBlock;
    std::array<std::uint32_t, kSlots> mRing{}; // free slot indices, from mRingHead on
    std::uint32_t mRingHead = 0;
    std::uint32_t mFreeCount = 0;
    std::uint32_t mLive = 0;
    std::uint32_t mHighest = 0;
};

class RectRegion
{
public:
    RectRegion() = default;
    RectRegion(const RectRegion&) = delete; // copies are made with CopyFrom
    RectRegion& operator=(const RectRegion&) = delete;
    ~RectRegion();

    // Ignores an empty rectangle (left >= right or top >= bottom); otherwise takes out of the
    // region whatever the rectangle covers and puts the rectangle at the front.
    void AddRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // The rectangle's edges rounded by adding 0.5 and truncating; then AddRect.
    void AddRectD(const RectT<double>& rect);
    void Clear();
    // The smallest rectangle around every rectangle; false with (0, 0, 0, 0) when empty.
    bool GetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) const;
    std::uint32_t GetRectCount() const;
    void Offset(std::int32_t dx, std::int32_t dy);
    // Copies of the other region's rectangles at the front, unsplit: the result may overlap.
    void CopyFrom(const RectRegion& other);
    // Every rectangle that overlaps R keeps here its parts outside R; its part inside R goes to
    // the front of `inside`, or back to the pool when `inside` is null.
    void SplitByRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     RectRegion* inside);
    void SplitByRegion(const RectRegion& other, RectRegion* inside);
    void Intersect(const RectRegion& other);
    // Rewrites the region into horizontal bands, each band's rectangles ordered by left edge
    // and merged where they touch, and equal rectangles of touching bands merged. The covered
    // area does not change.
    void Normalize();
    // True when the rectangle, moved by the offset and limited to 0 .. 2^31 - 1 on both axes,
    // overlaps a rectangle of the region.
    bool HitTest(const RectT<double>& rect, const PointT<double>& offset) const;

    // The rectangles, front first.
    const RectRegionNode* GetHead() const { return mHead; }

private:
    void PushFront(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void PushFront(RectRegionNode* node);

    RectRegionNode* mHead = nullptr;
};
} // namespace NV

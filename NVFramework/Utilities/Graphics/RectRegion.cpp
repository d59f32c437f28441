/*
 * Implements the shared node pool and the region operations built on it. The pool hands out nodes
 * under one mutex: a 512-node block is made on the first Take, and free slot indices sit in a
 * ring, so slots are reused in the order they were returned, with heap nodes once the ring is
 * empty. A region is a singly linked list of such nodes, prepended by PushFront. SplitByRect is
 * the core step: AddRect, SplitByRegion and Intersect all cut existing rectangles with it.
 * Normalize rebuilds the list into bands and merges neighbours.
 */
#include "Utilities/Graphics/RectRegion.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace NV
{
namespace
{
using Node = RectRegionNode;

// Half-open spans [a1, a2) and [b1, b2).
bool SpansOverlap(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2)
{
    // Half-open test. [0,10) and [10,20) give 0 <= 10 but 10 < 10 fails, so they do not overlap.
    // [5,10) and [0,6) pass the first clause, since 0 < 5 and 5 < 6.
    return (b1 < a1 && a1 < b2) || (a1 <= b1 && b1 < a2);
}

bool Overlaps(const Node& n, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return SpansOverlap(n.left, n.right, left, right) && SpansOverlap(n.top, n.bottom, top, bottom);
}

std::int32_t SaturatedAdd(std::int32_t value, std::int32_t delta)
{
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    // The sum is formed in 64 bits and clamped, so INT32_MAX + 1 stays INT32_MAX instead of
    // wrapping negative.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Node pool

RectNodePool::~RectNodePool() = default;

RectNodePool& RectNodePool::Shared()
{
    alignas(RectNodePool) static unsigned char storage[sizeof(RectNodePool)];
    // Placement new into static storage registers no destructor, so the pool outlives static
    // regions whose destructors still return nodes during exit.
    static RectNodePool* const pool = new (storage) RectNodePool();
    return *pool;
}

RectRegionNode* RectNodePool::Take()
{
    MutexLocker held(mLock);
    // Heap nodes count as live too, so mHighest records the peak of all outstanding nodes, not
    // only slots.
    ++mLive;
    mHighest = std::max(mHighest, mLive);
    if (!mBlock)
    {
        // The ring starts holding 0..511 in order, so the first takes walk the block front to
        // back.
        mBlock = std::make_unique<RectRegionNode[]>(kSlots);
        for (std::uint32_t i = 0; i < kSlots; ++i)
            mRing[i] = i;
        mRingHead = 0;
        mFreeCount = kSlots;
    }
    RectRegionNode* node = nullptr;
    if (mFreeCount == 0)
    {
        // Every slot is out; this node lives on the heap, and Return deletes it because its
        // address lies outside the block.
        node = new RectRegionNode();
    }
    else
    {
        // A reused slot still holds its old edges and next link, which the assignment just below
        // resets before it is handed out.
        node = &mBlock[mRing[mRingHead]];
        mRingHead = (mRingHead + 1) % kSlots;
        --mFreeCount;
        *node = RectRegionNode();
    }
    return node;
}

void RectNodePool::Return(RectRegionNode* node)
{
    if (!node)
        return;
    MutexLocker held(mLock);
    const bool slot = mBlock && node >= mBlock.get() && node < mBlock.get() + kSlots;
    if (slot && mFreeCount < kSlots)
    {
        // The index goes to the ring's tail. With head 5 and 3 free slots, it lands at index 8,
        // behind the slots returned earlier.
        mRing[(mRingHead + mFreeCount) % kSlots] = static_cast<std::uint32_t>(node - mBlock.get());
        ++mFreeCount;
    }
    else if (!slot)
    {
        delete node;
    }
    // Clamped at zero so an extra Return cannot wrap the unsigned counter.
    if (mLive > 0)
        --mLive;
}

bool RectNodePool::IsSlot(const RectRegionNode* node) const
{
    MutexLocker held(mLock);
    return mBlock && node >= mBlock.get() && node < mBlock.get() + kSlots;
}

std::uint32_t RectNodePool::GetLiveCount() const
{
    MutexLocker held(mLock);
    return mLive;
}

std::uint32_t RectNodePool::GetHighestCount() const
{
    MutexLocker held(mLock);
    return mHighest;
}

// ---------------------------------------------------------------------------------------------
// Region

RectRegion::~RectRegion()
{
    Clear();
}

void RectRegion::PushFront(RectRegionNode* node)
{
    node->next = mHead;
    mHead = node;
}

void RectRegion::PushFront(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    RectRegionNode* node = RectNodePool::Shared().Take();
    node->left = left;
    node->top = top;
    node->right = right;
    node->bottom = bottom;
    PushFront(node);
}

void RectRegion::AddRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    if (left >= right || top >= bottom)
        return;
    // Cuts out of the existing rectangles whatever the new one covers before it is added. Region
    // (0,0,10,10) plus (5,5,15,15) leaves (0,0,10,5) and (0,5,5,10), then adds the new rectangle.
    SplitByRect(left, top, right, bottom, nullptr);
    PushFront(left, top, right, bottom);
}

void RectRegion::AddRectD(const RectT<double>& rect)
{
    const std::int32_t left = TruncToInt32(rect.x + 0.5);
    const std::int32_t top = TruncToInt32(rect.y + 0.5);
    // The width is rounded, then added to the rounded left. For x 1.4 and width 2.7, left is 1 and
    // right is 1 + 3 = 4.
    AddRect(left, top, SaturatedAdd(TruncToInt32(rect.width + 0.5), left),
            SaturatedAdd(TruncToInt32(rect.height + 0.5), top));
}

void RectRegion::Clear()
{
    RectNodePool& pool = RectNodePool::Shared();
    while (mHead)
    {
        // Next is read first because Return may hand this node out again.
        RectRegionNode* next = mHead->next;
        pool.Return(mHead);
        mHead = next;
    }
}

bool RectRegion::GetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                           std::int32_t& bottom) const
{
    left = top = right = bottom = 0;
    if (!mHead)
        return false;
    left = mHead->left;
    top = mHead->top;
    right = mHead->right;
    bottom = mHead->bottom;
    for (const RectRegionNode* n = mHead->next; n; n = n->next)
    {
        left = std::min(left, n->left);
        top = std::min(top, n->top);
        right = std::max(right, n->right);
        bottom = std::max(bottom, n->bottom);
    }
    return true;
}

std::uint32_t RectRegion::GetRectCount() const
{
    std::uint32_t count = 0;
    for (const RectRegionNode* n = mHead; n; n = n->next)
        ++count;
    return count;
}

void RectRegion::Offset(std::int32_t dx, std::int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (RectRegionNode* n = mHead; n; n = n->next)
    {
        // Saturation can collapse a rectangle pushed past the limit. Left MAX-5 and right MAX-1
        // moved by 10 both become MAX, leaving an empty rectangle.
        n->left = SaturatedAdd(n->left, dx);
        n->right = SaturatedAdd(n->right, dx);
        n->top = SaturatedAdd(n->top, dy);
        n->bottom = SaturatedAdd(n->bottom, dy);
    }
}

void RectRegion::CopyFrom(const RectRegion& other)
{
    if (&other == this)
    {
        // Copying a region into itself doubles each rectangle once, not endlessly.
        std::vector<const RectRegionNode*> own;
        for (const RectRegionNode* n = mHead; n; n = n->next)
            own.push_back(n);
        for (const RectRegionNode* n : own)
            PushFront(n->left, n->top, n->right, n->bottom);
        return;
    }
    for (const RectRegionNode* n = other.mHead; n; n = n->next)
        PushFront(n->left, n->top, n->right, n->bottom);
}

void RectRegion::SplitByRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             RectRegion* inside)
{
    // The pieces a split makes go to the front; the rectangles it leaves alone keep their
    // order behind them. Walking a detached list visits each original rectangle once.
    RectRegionNode* rest = mHead;
    // Detaching the list lets PushFront collect new pieces in mHead while the old nodes are walked
    // through rest.
    mHead = nullptr;
    RectRegionNode* kept = nullptr;
    RectRegionNode** keptTail = &kept;
    while (rest)
    {
        RectRegionNode* n = rest;
        rest = rest->next;
        n->next = nullptr;
        if (!Overlaps(*n, left, top, right, bottom))
        {
            *keptTail = n;
            keptTail = &n->next;
            continue;
        }
        // The top and bottom strips take the full width and are cut first, then the left and right
        // strips take only the trimmed height, so no two pieces overlap.
        if (n->top < top)
        {
            PushFront(n->left, n->top, n->right, top);
            n->top = top;
        }
        if (bottom < n->bottom)
        {
            PushFront(n->left, bottom, n->right, n->bottom);
            n->bottom = bottom;
        }
        if (n->left < left)
        {
            PushFront(n->left, n->top, left, n->bottom);
            n->left = left;
        }
        if (right < n->right)
        {
            PushFront(right, n->top, n->right, n->bottom);
            n->right = right;
        }
        // The trimmed node itself is the part inside R; it is relinked, not copied.
        if (inside)
            inside->PushFront(n);
        else
            RectNodePool::Shared().Return(n);
    }
    // The pieces, then what was kept.
    RectRegionNode** tail = &mHead;
    // The kept list is appended behind the last piece, so unsplit rectangles keep their relative
    // order.
    while (*tail)
        tail = &(*tail)->next;
    *tail = kept;
}

void RectRegion::SplitByRegion(const RectRegion& other, RectRegion* inside)
{
    // Splitting by itself would change the very list being walked, so a copy is split against
    // instead.
    if (&other == this)
    {
        // Splitting by itself moves everything inside.
        RectRegion copy;
        copy.CopyFrom(other);
        SplitByRegion(copy, inside);
        return;
    }
    // Pieces cut by one rectangle of other are cut again by later ones.
    for (const RectRegionNode* n = other.mHead; n; n = n->next)
        SplitByRect(n->left, n->top, n->right, n->bottom, inside);
}

void RectRegion::Intersect(const RectRegion& other)
{
    RectRegion inside;
    SplitByRegion(other, &inside);
    Clear();
    // Nodes move by pointer; clearing inside.mHead stops its destructor from returning them to the
    // pool.
    mHead = inside.mHead;
    inside.mHead = nullptr;
}

void RectRegion::Normalize()
{
    std::vector<RectRegionNode*> nodes;
    for (RectRegionNode* n = mHead; n; n = n->next)
        nodes.push_back(n);
    if (nodes.size() < 2)
        return;
    const auto byTop = [](const RectRegionNode* a, const RectRegionNode* b)
    {
        return a->top < b->top;
    };
    // Stable, so rectangles with equal tops keep their list order.
    std::stable_sort(nodes.begin(), nodes.end(), byTop);

    // Bands: each run of equal tops is cut at its smallest bottom, or at the next band's top
    // when that comes first; the parts below go back into the list in top order.
    struct Band
    {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Band> bands;
    for (std::size_t i = 0; i < nodes.size();)
    {
        const std::int32_t bandTop = nodes[i]->top;
        std::size_t end = i;
        std::int32_t bandBottom = nodes[i]->bottom;
        while (end < nodes.size() && nodes[end]->top == bandTop)
            bandBottom = std::min(bandBottom, nodes[end++]->bottom);
        // Tops 0, 0 and 2 with bottoms 10 and 4 give a band bottom of min(10,4) = 4, capped to 2
        // by the next top. The lower parts (from 2 down) then join the band at top 2.
        if (end < nodes.size() && nodes[end]->top > bandTop && nodes[end]->top < bandBottom)
            bandBottom = nodes[end]->top;
        std::vector<RectRegionNode*> below;
        for (std::size_t k = i; k < end; ++k)
        {
            RectRegionNode* n = nodes[k];
            if (n->bottom <= bandBottom)
                continue;
            RectRegionNode* part = RectNodePool::Shared().Take();
            part->left = n->left;
            part->top = bandBottom;
            part->right = n->right;
            part->bottom = n->bottom;
            n->bottom = bandBottom;
            below.push_back(part);
        }
        for (RectRegionNode* part : below)
        {
            const auto at =
                std::upper_bound(nodes.begin() + static_cast<std::ptrdiff_t>(end), nodes.end(), part, byTop);
            nodes.insert(at, part);
        }
        // Bands are kept as indices; later inserts land at or past end, so the indices of earlier
        // bands stay valid.
        bands.push_back(Band{i, end});
        i = end;
    }

    // Within a band: ordered by left edge, neighbours that touch merged.
    std::vector<std::vector<RectRegionNode*>> rows;
    for (const Band& band : bands)
    {
        std::vector<RectRegionNode*> row(nodes.begin() + static_cast<std::ptrdiff_t>(band.begin),
                                         nodes.begin() + static_cast<std::ptrdiff_t>(band.end));
        std::stable_sort(row.begin(), row.end(),
                         [](const RectRegionNode* a, const RectRegionNode* b) { return a->left < b->left; });
        std::vector<RectRegionNode*> merged;
        for (RectRegionNode* n : row)
        {
            // All rectangles of a band share top and bottom, so joining touching edges keeps the
            // covered area exact.
            if (!merged.empty() && merged.back()->right == n->left)
            {
                merged.back()->right = n->right;
                RectNodePool::Shared().Return(n);
                continue;
            }
            merged.push_back(n);
        }
        rows.push_back(std::move(merged));
    }

    // Between touching bands: a rectangle with the same left and right as one of the band
    // above absorbs it.
    for (std::size_t b = 1; b < rows.size(); ++b)
    {
        std::vector<RectRegionNode*>& above = rows[b - 1];
        // Only the previous row is searched, and a match must touch it exactly. Since n stays in
        // rows[b] with its top raised, a column of equal rectangles merges through all its bands.
        for (RectRegionNode* n : rows[b])
        {
            const auto match =
                std::find_if(above.begin(), above.end(),
                             [&](const RectRegionNode* a)
                             { return a->bottom == n->top && a->left == n->left && a->right == n->right; });
            if (match == above.end())
                continue;
            n->top = (*match)->top;
            RectNodePool::Shared().Return(*match);
            above.erase(match);
        }
    }

    // The list is rebuilt band by band, top to bottom, each row left to right.
    mHead = nullptr;
    RectRegionNode** tail = &mHead;
    for (const auto& row : rows)
    {
        for (RectRegionNode* n : row)
        {
            *tail = n;
            tail = &n->next;
        }
    }
    *tail = nullptr;
}

bool RectRegion::HitTest(const RectT<double>& rect, const PointT<double>& offset) const
{
    constexpr double kLimit = 2147483647.0;
    constexpr double kEmpty = 2.220446049250313e-16; // 2^-52
    const double x = rect.x + offset.x;
    const double y = rect.y + offset.y;
    // The moved rectangle is clamped to 0 .. 2^31 - 1 before rounding, so the edges fit in int32.
    const double left = std::max(0.0, x);
    const double top = std::max(0.0, y);
    const double right = std::min(kLimit, x + rect.width);
    const double bottom = std::min(kLimit, y + rect.height);
    // Negated comparisons also treat a NaN extent as empty, and so return false.
    if (!(right - left > kEmpty) || !(bottom - top > kEmpty))
        return false;
    const std::int32_t l = RoundToInt32(left);
    const std::int32_t t = RoundToInt32(top);
    const std::int32_t r = RoundToInt32(right);
    const std::int32_t b = RoundToInt32(bottom);
    // Linear scan; the first overlapping rectangle ends it.
    for (const RectRegionNode* n = mHead; n; n = n->next)
    {
        if (Overlaps(*n, l, t, r, b))
            return true;
    }
    return false;
}
} // namespace NV

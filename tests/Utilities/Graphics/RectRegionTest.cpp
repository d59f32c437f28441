// Rectangle regions: what they cover, pixel by pixel, against a plain model; the shapes the
// split and the normalisation make; the hit test's limits; and the node pool's reuse order and
// heap fallback.
#include "Utilities/Graphics/RectRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace
{
using NV::RectRegion;
using Rect = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>; // left, top, right, bottom
using PixelSet = std::set<std::pair<int, int>>;

// Walks the node list from GetHead in list order, so tests that compare these vectors also check
// the order of the rectangles.
std::vector<Rect> RectsOf(const RectRegion& region)
{
    std::vector<Rect> rects;
    for (const NV::RectRegionNode* n = region.GetHead(); n; n = n->next)
        rects.emplace_back(n->left, n->top, n->right, n->bottom);
    return rects;
}

// A multiset drops the order but keeps duplicates, for checks where only the shape matters.
std::multiset<Rect> SetOf(const RectRegion& region)
{
    const auto rects = RectsOf(region);
    return {rects.begin(), rects.end()};
}

// Rectangles are half-open: left and top are covered, right and bottom are not, so an empty
// rectangle adds no pixel.
void Cover(PixelSet& pixels, const Rect& r)
{
    const auto [l, t, right, b] = r;
    for (int y = t; y < b; ++y)
        for (int x = l; x < right; ++x)
            pixels.emplace(x, y);
}

// The pixels a region covers; false when two of its rectangles share one.
bool PixelsOf(const RectRegion& region, PixelSet& pixels)
{
    std::size_t expected = 0;
    for (const Rect& r : RectsOf(region))
    {
        const auto [l, t, right, b] = r;
        // The summed areas exceed the set's size exactly when two rectangles share a pixel. The
        // set is added to, so callers pass an empty one.
        expected += static_cast<std::size_t>(right - l) * static_cast<std::size_t>(b - t);
        Cover(pixels, r);
    }
    return pixels.size() == expected;
}

Rect RandomRect(std::mt19937& random)
{
    // Corners from 0 to 16 and sizes from 0 to 8 keep every rectangle within 24 x 24, so overlaps
    // are common and some rectangles are empty.
    std::uniform_int_distribution<int> at(0, 16);
    std::uniform_int_distribution<int> size(0, 8);
    const int l = at(random);
    const int t = at(random);
    return Rect{l, t, l + size(random), t + size(random)};
}

void Add(RectRegion& region, const Rect& r)
{
    region.AddRect(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r));
}

TEST(RectRegion, AddingKeepsRectanglesDisjointAndCoversTheUnion)
{
    RectRegion region;
    region.AddRect(0, 0, 10, 10);
    // Two overlapping 10 x 10 squares are stored as three disjoint rectangles, not two.
    region.AddRect(5, 5, 15, 15);
    EXPECT_EQ(region.GetRectCount(), 3u);
    // Zero width, so nothing is added.
    region.AddRect(3, 3, 3, 20); // empty
    EXPECT_EQ(region.GetRectCount(), 3u);
    std::int32_t l, t, r, b;
    EXPECT_TRUE(region.GetBounds(l, t, r, b));
    EXPECT_EQ(Rect(l, t, r, b), Rect(0, 0, 15, 15));

    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial)
    {
        RectRegion many;
        PixelSet expected;
        for (int i = 0; i < 8; ++i)
        {
            const Rect rect = RandomRect(random);
            Add(many, rect);
            Cover(expected, rect);
        }
        PixelSet covered;
        // Disjointness is checked first, because a set filled by overlapping rectangles could
        // still equal the union.
        ASSERT_TRUE(PixelsOf(many, covered)) << "overlapping rectangles";
        ASSERT_EQ(covered, expected);
    }
}

TEST(RectRegion, SplitKeepsTheOutsideAndMovesTheInside)
{
    RectRegion region;
    RectRegion inside;
    region.AddRect(0, 0, 10, 10);
    // The 2 x 2 hole leaves full-width bands above and below it and two pieces beside it in the
    // middle band.
    region.SplitByRect(2, 2, 4, 4, &inside);
    EXPECT_EQ(SetOf(region),
              (std::multiset<Rect>{{0, 0, 10, 2}, {0, 4, 10, 10}, {0, 2, 2, 4}, {4, 2, 10, 4}}));
    EXPECT_EQ(RectsOf(inside), std::vector<Rect>{Rect(2, 2, 4, 4)});

    // Against the model: a split by a region conserves every pixel, inside or out.
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial)
    {
        RectRegion a;
        RectRegion b;
        for (int i = 0; i < 5; ++i)
        {
            Add(a, RandomRect(random));
            Add(b, RandomRect(random));
        }
        PixelSet pa, pb;
        ASSERT_TRUE(PixelsOf(a, pa));
        ASSERT_TRUE(PixelsOf(b, pb));
        RectRegion in;
        a.SplitByRegion(b, &in);
        PixelSet out, moved;
        ASSERT_TRUE(PixelsOf(a, out));
        ASSERT_TRUE(PixelsOf(in, moved));
        // Every original pixel ends up in exactly one of the two regions: none is lost and none is
        // duplicated.
        for (const auto& p : pa)
            ASSERT_EQ(moved.count(p) + out.count(p), 1u);
        for (const auto& p : moved)
            ASSERT_TRUE(pb.count(p));
        for (const auto& p : out)
            ASSERT_FALSE(pb.count(p));

        RectRegion c;
        // Intersecting the moved part with b again must change nothing, since all of it already
        // lies inside b.
        c.CopyFrom(in);
        c.Intersect(b);
        PixelSet again;
        ASSERT_TRUE(PixelsOf(c, again));
        ASSERT_EQ(again, moved);
    }
}

TEST(RectRegion, IntersectWithEmptyOrSelf)
{
    RectRegion region;
    region.AddRect(0, 0, 10, 10);
    region.AddRect(20, 0, 30, 10);
    // Intersecting a region with itself must leave it whole, even though source and target are one
    // object.
    region.Intersect(region);
    EXPECT_EQ(SetOf(region), (std::multiset<Rect>{{0, 0, 10, 10}, {20, 0, 30, 10}}));
    region.Intersect(RectRegion());
    EXPECT_EQ(region.GetRectCount(), 0u);
    // The outputs start at 1 to show that GetBounds writes zeros for an empty region.
    std::int32_t l = 1, t = 1, r = 1, b = 1;
    EXPECT_FALSE(region.GetBounds(l, t, r, b));
    EXPECT_EQ(Rect(l, t, r, b), Rect(0, 0, 0, 0));
}

TEST(RectRegion, NormalizeMakesMergedBands)
{
    struct Case
    {
        std::vector<Rect> added;
        std::vector<Rect> normalized;
    };
    // Side by side, stacked, and an L shape; each pair lists the rectangles added and the list
    // expected after Normalize.
    const Case cases[] = {
        {{{0, 0, 5, 10}, {5, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {{{0, 0, 10, 5}, {0, 5, 10, 10}}, {{0, 0, 10, 10}}},
        // An L shape: the top band is cut where the lower rectangle begins.
        {{{0, 0, 4, 10}, {4, 6, 10, 10}}, {{0, 0, 4, 6}, {0, 6, 10, 10}}},
    };
    for (const Case& c : cases)
    {
        RectRegion region;
        for (const Rect& r : c.added)
            Add(region, r);
        region.Normalize();
        EXPECT_EQ(RectsOf(region), c.normalized);
    }

    std::mt19937 random(13);
    for (int trial = 0; trial < 200; ++trial)
    {
        RectRegion region;
        for (int i = 0; i < 8; ++i)
            Add(region, RandomRect(random));
        PixelSet before;
        ASSERT_TRUE(PixelsOf(region, before));
        region.Normalize();
        PixelSet after;
        ASSERT_TRUE(PixelsOf(region, after));
        ASSERT_EQ(after, before);
        // Nothing left to merge: no two rectangles of one band touch side by side, and none
        // sits on top of an equally wide one.
        const auto rects = RectsOf(region);
        for (std::size_t i = 0; i < rects.size(); ++i)
        {
            for (std::size_t j = i + 1; j < rects.size(); ++j)
            {
                const auto [l1, t1, r1, b1] = rects[i];
                const auto [l2, t2, r2, b2] = rects[j];
                // Same band and touching edges would have merged into one rectangle.
                ASSERT_FALSE(t1 == t2 && b1 == b2 && (r1 == l2 || r2 == l1));
                // Same columns and touching vertically would have merged as well.
                ASSERT_FALSE(l1 == l2 && r1 == r2 && (b1 == t2 || b2 == t1));
            }
        }
    }
}

TEST(RectRegion, HitTestLimitsAndRounding)
{
    RectRegion region;
    region.AddRect(-20, -20, -10, -10);
    region.AddRect(10, 10, 20, 20);
    EXPECT_FALSE(region.HitTest({-18, -18, 4, 4}, {0, 0})); // wholly negative
    // The hit rectangle is x, y, width, height plus an offset: 0..4 moved by 8 covers 8..12, which
    // meets the rectangle starting at 10.
    EXPECT_TRUE(region.HitTest({0, 0, 4, 4}, {8, 8}));      // moved onto (10, 10)
    // A width far below one half rounds to zero, so the rectangle is empty and hits nothing,
    // though it lies inside 10..20.
    EXPECT_FALSE(region.HitTest({12, 12, 2.220446049250313e-16, 4}, {0, 0}));
    EXPECT_TRUE(region.HitTest({19.4, 12, 1, 1}, {0, 0}));  // 19 .. 20 after rounding
    EXPECT_FALSE(region.HitTest({19.6, 12, 1, 1}, {0, 0})); // 20 .. 21

    // Edges are rounded, then a rectangle is added.
    RectRegion rounded;
    rounded.AddRectD({1.5, 2.4, 3.5, 0.4});
    EXPECT_EQ(rounded.GetRectCount(), 0u); // height rounds to 0
    rounded.AddRectD({1.5, 2.4, 3.5, 1.6});
    // The expected rectangle matches rounding position and size on their own: x 1.5 becomes 2 and
    // width 3.5 becomes 4, giving right 6; y 2.4 becomes 2 and height 1.6 becomes 2, giving bottom
    // 4.
    EXPECT_EQ(RectsOf(rounded), std::vector<Rect>{Rect(2, 2, 6, 4)});
    // Offset moves all four edges: 2 - 2 = 0 and 2 + 5 = 7.
    rounded.Offset(-2, 5);
    EXPECT_EQ(RectsOf(rounded), std::vector<Rect>{Rect(0, 7, 4, 9)});
}

TEST(RectNodePool, ReusesSlotsFirstInFirstOutThenFallsBackToTheHeap)
{
    NV::RectNodePool pool;
    std::vector<NV::RectRegionNode*> taken;
    // The counts below assume kSlots is 512: taking every slot plus one more makes 513 live nodes.
    for (std::uint32_t i = 0; i < NV::RectNodePool::kSlots; ++i)
    {
        taken.push_back(pool.Take());
        ASSERT_TRUE(pool.IsSlot(taken.back()));
    }
    NV::RectRegionNode* extra = pool.Take();
    EXPECT_FALSE(pool.IsSlot(extra));
    EXPECT_EQ(pool.GetLiveCount(), 513u);
    pool.Return(extra); // to the heap, not into the ring
    EXPECT_EQ(pool.GetLiveCount(), 512u);

    // Returned slots go into the ring in this order and come back out in the same order.
    pool.Return(taken[5]);
    pool.Return(taken[9]);
    taken[5]->left = 42;
    EXPECT_EQ(pool.Take(), taken[5]);
    // Take clears the node, so the 42 written after its return is gone.
    EXPECT_EQ(taken[5]->left, 0); // handed out zeroed
    EXPECT_EQ(pool.Take(), taken[9]);
    // With the two returned slots taken again the ring is empty, so the next node comes from the
    // heap.
    NV::RectRegionNode* fromHeap = pool.Take();
    EXPECT_FALSE(pool.IsSlot(fromHeap));
    pool.Return(fromHeap);
    // The highest count is the peak number of live nodes, reached at 513 above; returns do not
    // lower it.
    EXPECT_EQ(pool.GetHighestCount(), 513u);
}
} // namespace

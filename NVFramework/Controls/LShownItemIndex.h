#pragma once
// LShownItemIndex: which of a list's items are not hidden, kept in a tree ordered by place, so
// that the number of shown items before a place, and the place of the k-th shown item, are found
// in log N steps however far down the list they are. The list box keeps it for the records it
// holds itself: an item added or removed anywhere, hidden, shown or exchanged with another is
// followed in log N, so that an application adding items above a scrolled view does not make it
// count every item again. Only a change the list box cannot follow item by item (records taken
// away together) makes it forget; it is made again from the flags when next asked for.
//
// The tree is a treap keyed by place: each node stands for one item and counts the items and the
// shown items below it, and a random priority kept in heap order keeps it balanced whatever the
// order of the inserts. The nodes live in one array and refer to each other by their slots.
//
// User-interface thread only, as the list box.
#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
class LShownItemIndex
{
public:
    // It counts exactly count items.
    bool IsKnown(std::uint32_t count) const { return mKnown && Size(mRoot) == count; }
    void Forget();

    // Made from each item's hidden flag, in linear time.
    template <class IsHidden>
    void Build(std::uint32_t count, IsHidden&& isHidden)
    {
        Forget();
        mNodes.reserve(count);
        // The nodes come in order of place; the right spine of the tree so far is kept, and each
        // new node takes down as its left subtree the part of the spine of lower priority.
        std::vector<std::uint32_t> spine;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint32_t node = NewNode(!isHidden(i));
            std::uint32_t below = kNone;
            while (!spine.empty() && mNodes[spine.back()].priority < mNodes[node].priority)
            {
                below = spine.back();
                spine.pop_back();
                Update(below);
            }
            mNodes[node].left = below;
            if (!spine.empty())
                mNodes[spine.back()].right = node;
            spine.push_back(node);
        }
        // The spine's nodes are complete from the bottom up; its top is the root.
        mRoot = spine.empty() ? kNone : spine.front();
        while (!spine.empty())
        {
            Update(spine.back());
            spine.pop_back();
        }
        mKnown = true;
    }

    // The item at index was hidden (-1) or shown (+1); the index is below the count.
    void Change(std::uint32_t index, std::int32_t delta);
    // An item added at index (at most the count); the items from there on move up by one.
    void Insert(std::uint32_t index, bool shown);
    // The item at index taken away (below the count); the later ones move down by one.
    void Erase(std::uint32_t index);

    // The number of shown items before the index (at most the count).
    std::uint32_t ShownBefore(std::uint32_t index) const;
    // The index of the shown item that has k shown items before it; the count when k is not below
    // the number of shown items.
    std::uint32_t ShownItemAt(std::uint32_t k) const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Node
    {
        std::uint32_t left = kNone;
        std::uint32_t right = kNone;
        // The items and the shown items in the subtree, this node's own included.
        std::uint32_t size = 1;
        std::uint32_t shown = 0;
        std::uint32_t priority = 0;
        bool own = false;
    };

    std::uint32_t Size(std::uint32_t node) const { return node == kNone ? 0 : mNodes[node].size; }
    std::uint32_t Shown(std::uint32_t node) const { return node == kNone ? 0 : mNodes[node].shown; }
    void Update(std::uint32_t node);
    std::uint32_t NewNode(bool shown);
    std::uint32_t NextPriority();
    // The first count items in one tree and the rest in the other.
    std::pair<std::uint32_t, std::uint32_t> Split(std::uint32_t node, std::uint32_t count);
    // Two trees, every item of the first before every item of the second, in one.
    std::uint32_t Merge(std::uint32_t first, std::uint32_t second);

    std::vector<Node> mNodes;
    // Slots of erased nodes, taken again by the next inserts.
    std::vector<std::uint32_t> mFree;
    std::uint32_t mRoot = kNone;
    // A fixed seed: the same changes give the same tree, run after run.
    std::uint32_t mSeed = 0x9E3779B9u;
    bool mKnown = false;
};
} // namespace NV

/*
 * Keeps an implicit treap over a list's items: one node per item in an array of slots, and each
 * node caches its subtree's item count and shown count. Insert and Erase cut the tree by place
 * with Split and join it back with Merge, and both recompute the cached counts of every node they
 * touch through Update. Change walks down from the root, adjusting shown counts without changing
 * the tree's shape. ShownBefore and ShownItemAt read those counts in a single descent. Erased
 * slots go to a free list that NewNode draws from first.
 */
#include "Controls/LShownItemIndex.h"

namespace NV
{
void LShownItemIndex::Forget()
{
    // The seed is left as it is, so a rebuild after forgetting draws fresh priorities.
    mKnown = false;
    mNodes.clear();
    mFree.clear();
    mRoot = kNone;
}

void LShownItemIndex::Update(std::uint32_t node)
{
    Node& n = mNodes[node];
    // The children must already be up to date, so callers fix the links first and update from the
    // bottom up. Example: a left size of 3 and a right size of 2 give a size of 6.
    n.size = 1 + Size(n.left) + Size(n.right);
    n.shown = (n.own ? 1 : 0) + Shown(n.left) + Shown(n.right);
}

std::uint32_t LShownItemIndex::NextPriority()
{
    // xorshift32: any spread of priorities keeps the tree balanced on average.
    mSeed ^= mSeed << 13;
    mSeed ^= mSeed >> 17;
    mSeed ^= mSeed << 5;
    return mSeed;
}

std::uint32_t LShownItemIndex::NewNode(bool shown)
{
    Node node;
    node.shown = shown ? 1 : 0;
    node.own = shown;
    node.priority = NextPriority();
    // A freed slot is reused before the array grows.
    if (!mFree.empty())
    {
        const std::uint32_t slot = mFree.back();
        mFree.pop_back();
        // Writing the whole node also resets the child links and counts left over from its erased
        // use.
        mNodes[slot] = node;
        return slot;
    }
    mNodes.push_back(node);
    return static_cast<std::uint32_t>(mNodes.size() - 1);
}

std::pair<std::uint32_t, std::uint32_t> LShownItemIndex::Split(std::uint32_t node, std::uint32_t count)
{
    if (node == kNone)
        return {kNone, kNone};
    const std::uint32_t left = mNodes[node].left;
    // The first count items lie wholly in the left subtree, so only that subtree is cut and this
    // node heads the second part. Example: with a left size of 3 and a count of 2, the first 2
    // items of the left subtree form the first tree.
    if (count <= Size(left))
    {
        const auto [first, second] = Split(left, count);
        mNodes[node].left = second;
        Update(node);
        return {first, node};
    }
    // This node and its left subtree go to the first part, and the right subtree gives the
    // remaining items. Example: with a left size of 3 and a count of 5, the right subtree gives 1
    // item.
    const auto [first, second] = Split(mNodes[node].right, count - Size(left) - 1);
    mNodes[node].right = first;
    Update(node);
    return {node, second};
}

std::uint32_t LShownItemIndex::Merge(std::uint32_t first, std::uint32_t second)
{
    if (first == kNone)
        return second;
    if (second == kNone)
        return first;
    // The higher priority becomes the root, which keeps heap order; on equal priorities the first
    // tree's root wins.
    if (mNodes[first].priority >= mNodes[second].priority)
    {
        const std::uint32_t right = Merge(mNodes[first].right, second);
        mNodes[first].right = right;
        Update(first);
        return first;
    }
    const std::uint32_t left = Merge(first, mNodes[second].left);
    mNodes[second].left = left;
    Update(second);
    return second;
}

void LShownItemIndex::Change(std::uint32_t index, std::int32_t delta)
{
    // Down the path to the item, each node on it counting one shown item more or less.
    std::uint32_t node = mRoot;
    while (node != kNone)
    {
        Node& n = mNodes[node];
        n.shown = static_cast<std::uint32_t>(static_cast<std::int64_t>(n.shown) + delta);
        const std::uint32_t before = Size(n.left);
        if (index < before)
        {
            node = n.left;
        }
        else if (index == before)
        {
            // The node's shown count was already changed above; its own flag follows the sign of
            // delta.
            n.own = delta > 0;
            return;
        }
        else
        {
            index -= before + 1;
            node = n.right;
        }
    }
}

void LShownItemIndex::Insert(std::uint32_t index, bool shown)
{
    const std::uint32_t node = NewNode(shown);
    // Items 0 .. index-1 end up before the new node, so it becomes item index. Example: index 2 in
    // a tree of 5 gives parts of 2 and 3, and the new node is item 2 of 6.
    const auto [first, second] = Split(mRoot, index);
    mRoot = Merge(Merge(first, node), second);
}

void LShownItemIndex::Erase(std::uint32_t index)
{
    const auto [first, rest] = Split(mRoot, index);
    // When index is at or past the count, gone is empty and the tree is rejoined unchanged.
    const auto [gone, second] = Split(rest, 1);
    if (gone != kNone)
        mFree.push_back(gone);
    mRoot = Merge(first, second);
}

std::uint32_t LShownItemIndex::ShownBefore(std::uint32_t index) const
{
    std::uint32_t shown = 0;
    std::uint32_t node = mRoot;
    while (node != kNone)
    {
        const Node& n = mNodes[node];
        const std::uint32_t before = Size(n.left);
        // The node at place before is not itself before index, so on equality only the left
        // subtree can hold counted items.
        if (index <= before)
        {
            node = n.left;
        }
        else
        {
            // The left subtree and this node lie wholly before index, so their shown counts are
            // added and the walk goes right with index reduced by before + 1.
            shown += Shown(n.left) + (n.own ? 1 : 0);
            index -= before + 1;
            node = n.right;
        }
    }
    return shown;
}

std::uint32_t LShownItemIndex::ShownItemAt(std::uint32_t k) const
{
    std::uint32_t place = 0;
    std::uint32_t node = mRoot;
    while (node != kNone)
    {
        const Node& n = mNodes[node];
        const std::uint32_t shownLeft = Shown(n.left);
        if (k < shownLeft)
        {
            node = n.left;
            continue;
        }
        k -= shownLeft;
        if (n.own)
        {
            // k reaching 0 at a shown node makes this node the wanted item; its place is the items
            // already skipped plus its left subtree.
            if (k == 0)
                return place + Size(n.left);
            --k;
        }
        place += Size(n.left) + 1;
        node = n.right;
    }
    // Falling off the tree means no more than k items are shown.
    return Size(mRoot);
}
} // namespace NV

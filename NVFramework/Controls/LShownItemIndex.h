#pragma once
// LShownItemIndex: which of a list's items are not hidden, counted by place in a binary indexed
// tree, so that the number of shown items before a place, and the place of the k-th shown item,
// are found in log N steps however far down the list they are. The list box keeps it for the
// records it holds itself: an item added or removed at the end, hidden, shown or exchanged with
// another is followed in log N; a change in the middle of the records makes it forget, and it is
// made again from the flags when next asked for.
//
// User-interface thread only, as the list box.
#include <cstdint>
#include <vector>

namespace NV
{
class LShownItemIndex
{
public:
    // It counts exactly count items.
    bool IsKnown(std::uint32_t count) const { return mKnown && mTree.size() == count; }
    void Forget()
    {
        mKnown = false;
        mTree.clear();
    }

    // Made from each item's hidden flag.
    template <class IsHidden>
    void Build(std::uint32_t count, IsHidden&& isHidden)
    {
        mTree.assign(count, 0);
        for (std::uint32_t i = 0; i < count; ++i)
            mTree[i] = isHidden(i) ? 0 : 1;
        // Each node adds itself to the node that covers it next.
        for (std::uint32_t i = 1; i <= count; ++i)
        {
            const std::uint32_t next = i + (i & (0u - i));
            if (next <= count)
                mTree[next - 1] += mTree[i - 1];
        }
        mKnown = true;
    }

    // The item at index was hidden (-1) or shown (+1).
    void Change(std::uint32_t index, std::int32_t delta)
    {
        const auto count = static_cast<std::uint32_t>(mTree.size());
        for (std::uint32_t i = index + 1; i <= count; i += i & (0u - i))
            mTree[i - 1] += delta;
    }

    // An item added after the last.
    void Append(bool shown)
    {
        const auto count = static_cast<std::uint32_t>(mTree.size());
        const std::uint32_t node = count + 1;
        const std::uint32_t from = node - (node & (0u - node));
        mTree.push_back((shown ? 1 : 0) + static_cast<std::int32_t>(ShownBefore(count) - ShownBefore(from)));
    }

    // The last item taken away: no other node covers it.
    void RemoveLast() { mTree.pop_back(); }

    // The number of shown items before the index (at most the count).
    std::uint32_t ShownBefore(std::uint32_t index) const
    {
        std::int64_t shown = 0;
        for (std::uint32_t i = index; i > 0; i &= i - 1)
            shown += mTree[i - 1];
        return static_cast<std::uint32_t>(shown);
    }

    // The index of the shown item that has k shown items before it; k must be below the number
    // of shown items.
    std::uint32_t ShownItemAt(std::uint32_t k) const
    {
        const auto count = static_cast<std::uint32_t>(mTree.size());
        std::uint32_t step = 1;
        while (step * 2 <= count && step * 2 > step)
            step *= 2;
        std::uint32_t place = 0;
        std::int64_t left = static_cast<std::int64_t>(k) + 1;
        for (; step > 0; step /= 2)
        {
            if (place + step <= count && mTree[place + step - 1] < left)
            {
                place += step;
                left -= mTree[place - 1];
            }
        }
        return place;
    }

private:
    std::vector<std::int32_t> mTree;
    bool mKnown = false;
};
} // namespace NV

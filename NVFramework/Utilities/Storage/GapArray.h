#pragma once
// GapArray<T>: an ordered sequence kept in one block with a gap of free slots at the place last
// changed. Reading an element costs one comparison more than a vector's; inserting or erasing
// moves only the elements between the gap and the place, so that changes made one after the
// other near each other (items removed from the front, from the end, or every other one going
// down a list) each cost a few moves instead of the whole tail's. Changes far apart cost what a
// vector's do.
//
// The slots of the gap hold default-made elements: an erased element is replaced by one at once,
// so that what it owned goes with it. References to elements stay valid until the next change.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace NV
{
template <class T>
class GapArray
{
public:
    std::size_t size() const { return mSlots.size() - GapLength(); }
    bool empty() const { return size() == 0; }

    T& operator[](std::size_t index) { return mSlots[Slot(index)]; }
    const T& operator[](std::size_t index) const { return mSlots[Slot(index)]; }

    // Room for count elements without a new block.
    void reserve(std::size_t count)
    {
        if (count > mSlots.size())
            Regrow(count);
    }

    // A new element at index (at most the size); the later ones move up one place.
    void insert(std::size_t index, T&& value)
    {
        if (GapLength() == 0)
            Regrow(std::max<std::size_t>(16, mSlots.size() * 2));
        MoveGapTo(index);
        mSlots[mGapStart++] = std::move(value);
    }

    // Removes the element at index (below the size); the later ones move down one place.
    void erase(std::size_t index)
    {
        MoveGapTo(index);
        mSlots[mGapEnd++] = T();
    }

    void clear()
    {
        mSlots.clear();
        mGapStart = 0;
        mGapEnd = 0;
    }

    template <class F>
    void ForEach(F&& visit) const
    {
        for (std::size_t i = 0; i < mGapStart; ++i)
            visit(mSlots[i]);
        for (std::size_t i = mGapEnd; i < mSlots.size(); ++i)
            visit(mSlots[i]);
    }

private:
    std::size_t GapLength() const { return mGapEnd - mGapStart; }
    std::size_t Slot(std::size_t index) const { return index < mGapStart ? index : index + GapLength(); }

    void MoveGapTo(std::size_t index)
    {
        if (index < mGapStart)
        {
            const std::size_t count = mGapStart - index;
            std::move_backward(mSlots.begin() + static_cast<std::ptrdiff_t>(index),
                               mSlots.begin() + static_cast<std::ptrdiff_t>(mGapStart),
                               mSlots.begin() + static_cast<std::ptrdiff_t>(mGapEnd));
            mGapStart -= count;
            mGapEnd -= count;
        }
        else if (index > mGapStart)
        {
            const std::size_t count = index - mGapStart;
            std::move(mSlots.begin() + static_cast<std::ptrdiff_t>(mGapEnd),
                      mSlots.begin() + static_cast<std::ptrdiff_t>(mGapEnd + count),
                      mSlots.begin() + static_cast<std::ptrdiff_t>(mGapStart));
            mGapStart += count;
            mGapEnd += count;
        }
    }

    // A new block of the given number of slots, the gap at the end of the elements.
    void Regrow(std::size_t slots)
    {
        const std::size_t count = size();
        std::vector<T> grown;
        grown.reserve(slots);
        for (std::size_t i = 0; i < count; ++i)
            grown.push_back(std::move((*this)[i]));
        grown.resize(slots);
        mSlots = std::move(grown);
        mGapStart = count;
        mGapEnd = slots;
    }

    std::vector<T> mSlots;
    std::size_t mGapStart = 0;
    std::size_t mGapEnd = 0;
};
} // namespace NV

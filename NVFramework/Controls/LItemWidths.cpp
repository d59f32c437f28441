/*
 * Keeps a map from each width to the number of records with it, plus a total, while the revision
 * decides which marks still count.
 */
#include "Controls/LItemWidths.h"

namespace NV
{
void LItemWidths::UseAnew(bool hasRow, std::int32_t margin, LFont* font, const LRenderer* renderer)
{
    // Forget runs first, so marks counted under the old measuring stop counting.
    Forget();
    mHasRow = hasRow;
    mMargin = margin;
    mFont = ConstRCPtr<LFont>(font);
    mRenderer = renderer;
}

void LItemWidths::Forget()
{
    // The marks still name the old revision: they count nothing, and release nothing.
    ++mRevision;
    mCounts.clear();
    mCounted = 0;
    emptyWidth.reset();
}

void LItemWidths::Count(ItemWidthMark& mark, const void* data, std::int32_t width)
{
    // Releasing first stops a re-measured record from being counted twice.
    mark.Release();
    mark.mWidths = this;
    mark.mData = data;
    mark.mRevision = mRevision;
    mark.mWidth = width;
    ++mCounts[width];
    ++mCounted;
}

void LItemWidths::Uncount(std::int32_t width) noexcept
{
    const auto found = mCounts.find(width);
    if (found == mCounts.end())
        return;
    // A count that reaches zero leaves the map, so Widest, its last key, names only widths still
    // counted.
    if (--found->second == 0)
        mCounts.erase(found);
    --mCounted;
}
} // namespace NV

#pragma once
// LItemWidths: the widths of a list box's items, counted by width, so that the widest item is
// known at once however items come, change and go. Each item's record carries an
// ItemWidthMark: the width measured for its data, counted here for as long as the record is one
// of the list's items. A record that goes (erased, a tree's subtree with it) takes its width out
// of the count as it is destroyed; a record moved (swapped, sorted, shifted) keeps its count; a
// copy of a record (a row's, a caller's) counts nothing.
//
// What a width is measured with (the row's font and margin, the renderer) is noted with the
// counts: when it differs, every width counted is forgotten at once and measured again as it is
// asked for.
//
// User-interface thread only, as the list box.
#include "Renderer/LFont.h"

#include <cstdint>
#include <map>
#include <optional>

namespace NV
{
class LItemWidths;
class LRenderer;

class ItemWidthMark
{
public:
    ItemWidthMark() = default;
    // A copy is not one of the list's items: it counts nothing.
    ItemWidthMark(const ItemWidthMark&) noexcept {}
    // Records move as items are inserted, erased and sorted: moving a mark is kept cheap.
    ItemWidthMark(ItemWidthMark&& other) noexcept
        : mWidths(other.mWidths), mData(other.mData), mRevision(other.mRevision), mWidth(other.mWidth)
    {
        other.mWidths = nullptr;
    }
    // The record now holds a copy of another's fields: what it counted is no longer its width.
    ItemWidthMark& operator=(const ItemWidthMark& other) noexcept
    {
        if (this != &other)
            Release();
        return *this;
    }
    ItemWidthMark& operator=(ItemWidthMark&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            mWidths = other.mWidths;
            mData = other.mData;
            mRevision = other.mRevision;
            mWidth = other.mWidth;
            other.mWidths = nullptr;
        }
        return *this;
    }
    ~ItemWidthMark() { Release(); }

private:
    friend class LItemWidths;

    inline void Release() noexcept;

    LItemWidths* mWidths = nullptr;
    // The data object measured; only compared, never followed.
    const void* mData = nullptr;
    // The measuring the width was counted under (LItemWidths::mRevision).
    std::uint32_t mRevision = 0;
    std::int32_t mWidth = 0;
};

class LItemWidths
{
public:
    LItemWidths() = default;
    LItemWidths(const LItemWidths&) = delete;
    LItemWidths& operator=(const LItemWidths&) = delete;

    // What every width is measured with: whether there is a row at all, the row's margin and
    // font, and the renderer. Widths measured another way are forgotten.
    void Use(bool hasRow, std::int32_t margin, LFont* font, const LRenderer* renderer)
    {
        if (hasRow != mHasRow || margin != mMargin || font != mFont.Get() || renderer != mRenderer)
            UseAnew(hasRow, margin, font, renderer);
    }
    // Every width forgotten: the records' marks count nothing any more.
    void Forget();
    // The mark holds the width counted for this data under the current measuring.
    bool Knows(const ItemWidthMark& mark, const void* data) const
    {
        return mark.mWidths == this && mark.mRevision == mRevision && mark.mData == data;
    }
    std::int32_t WidthOf(const ItemWidthMark& mark) const { return mark.mWidth; }
    // The width counted for the record, in place of what its mark counted before.
    void Count(ItemWidthMark& mark, const void* data, std::int32_t width);
    // The widest counted; 0 when none is.
    std::int32_t Widest() const { return mCounts.empty() ? 0 : mCounts.rbegin()->first; }
    // The number of records whose width is counted.
    std::uint32_t Counted() const { return mCounted; }
    // The width of an empty text, once measured under the current measuring.
    std::optional<std::int32_t> emptyWidth;

private:
    friend class ItemWidthMark;

    void UseAnew(bool hasRow, std::int32_t margin, LFont* font, const LRenderer* renderer);
    void Uncount(std::int32_t width) noexcept;

    bool mHasRow = false;
    std::int32_t mMargin = 0;
    // Held, so that another font made at the same place is not taken for it.
    ConstRCPtr<LFont> mFont;
    const LRenderer* mRenderer = nullptr;
    // A mark of another revision counts nothing. Wrapping round would take four thousand million
    // changes of measuring.
    std::uint32_t mRevision = 1;
    std::map<std::int32_t, std::uint32_t> mCounts;
    std::uint32_t mCounted = 0;
};

inline void ItemWidthMark::Release() noexcept
{
    if (mWidths != nullptr && mRevision == mWidths->mRevision)
        mWidths->Uncount(mWidth);
    mWidths = nullptr;
}
} // namespace NV

#pragma once
// PolylineT and ColorRectListT: drawing data that the renderers turn into a prepared form (a
// path, a display list) and keep in a cache keyed by the object's address (GetHandle).
//
// Each carries a "changed" flag. The owner sets it when it edits the data in place (the setters
// below set it themselves); a renderer clears it when it rebuilds its prepared form. A new
// object, and every copy, starts changed: an object made at the address of a freed one shares
// that one's cache key, and must not be drawn with the prepared form the freed one left behind.
// The flag is mutable because renderers take the objects read-only.
#include "Utilities/Graphics/Geometry.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
template <class T>
class PolylineT
{
public:
    PolylineT() = default;
    PolylineT(std::vector<PointT<T>> points, T lineWidth) : mPoints(std::move(points)), mLineWidth(lineWidth)
    {
    }
    PolylineT(const PolylineT& other) : mPoints(other.mPoints), mLineWidth(other.mLineWidth) {}
    PolylineT& operator=(const PolylineT& other)
    {
        mPoints = other.mPoints;
        mLineWidth = other.mLineWidth;
        mChanged = true;
        return *this;
    }

    // The cache key: the object's address.
    static std::intptr_t GetHandle(const PolylineT& polyline)
    {
        return reinterpret_cast<std::intptr_t>(&polyline);
    }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(mPoints.size()); }
    const PointT<T>* GetData() const { return mPoints.data(); }
    const std::vector<PointT<T>>& GetPoints() const { return mPoints; }
    // For edits in place; the caller marks the change (SetChanged).
    std::vector<PointT<T>>& GetPoints() { return mPoints; }
    void SetPoints(std::vector<PointT<T>> points)
    {
        mPoints = std::move(points);
        mChanged = true;
    }

    // The pen width the outline operations draw with; not part of the prepared form.
    T GetLineWidth() const { return mLineWidth; }
    void SetLineWidth(T width) { mLineWidth = width; }

    bool IsChanged() const { return mChanged; }
    void SetChanged(bool changed = true) const { mChanged = changed; }

private:
    std::vector<PointT<T>> mPoints;
    T mLineWidth = 1;
    mutable bool mChanged = true;
};

template <class T>
class ColorRectListT
{
public:
    ColorRectListT() = default;
    ColorRectListT(const ColorRectListT& other)
        : mRects(other.mRects), mColors(other.mColors), mScaleX(other.mScaleX), mScaleY(other.mScaleY)
    {
    }
    ColorRectListT& operator=(const ColorRectListT& other)
    {
        mRects = other.mRects;
        mColors = other.mColors;
        mScaleX = other.mScaleX;
        mScaleY = other.mScaleY;
        mChanged = true;
        return *this;
    }

    static std::intptr_t GetHandle(const ColorRectListT& list)
    {
        return reinterpret_cast<std::intptr_t>(&list);
    }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(mRects.size()); }
    const RectT<T>& GetRect(std::uint32_t index) const { return mRects[index]; }
    // 0xAARRGGBB.
    std::uint32_t GetColor(std::uint32_t index) const { return mColors[index]; }
    void Add(const RectT<T>& rect, std::uint32_t argb)
    {
        mRects.push_back(rect);
        mColors.push_back(argb);
        mChanged = true;
    }
    void Clear()
    {
        mRects.clear();
        mColors.clear();
        mChanged = true;
    }

    // Rectangles are drawn with x and width times the horizontal factor, y and height times the
    // vertical one.
    T GetScaleX() const { return mScaleX; }
    T GetScaleY() const { return mScaleY; }
    void SetScale(T x, T y)
    {
        mScaleX = x;
        mScaleY = y;
        mChanged = true;
    }

    bool IsChanged() const { return mChanged; }
    void SetChanged(bool changed = true) const { mChanged = changed; }

private:
    std::vector<RectT<T>> mRects;
    std::vector<std::uint32_t> mColors;
    T mScaleX = 1;
    T mScaleY = 1;
    mutable bool mChanged = true;
};
} // namespace NV

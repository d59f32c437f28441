#pragma once
// Plain geometry of the drawing and control code: rectangles as x, y, width, height, points and
// sizes, in pixels with x to the right and y downwards. Integer geometry is 32-bit, as the
// system's own integer rectangles are; floating-point geometry is float or double. Nothing here
// normalises a negative width or height: the operations that need it say so.
//
// Also the one conversion of floating-point pixels to integers: half away from zero, saturated
// at the 32-bit range (and NaN taken as 0), so that no coordinate can overflow on the way.
#include <cmath>
#include <cstdint>
#include <limits>

namespace NV
{
template <class T>
struct PointT
{
    T x{};
    T y{};
    bool operator==(const PointT&) const = default;
};

template <class T>
struct SizeT
{
    T width{};
    T height{};
    bool operator==(const SizeT&) const = default;
};

template <class T>
struct RectT
{
    T x{};
    T y{};
    T width{};
    T height{};
    bool operator==(const RectT&) const = default;
};

// Clamps to the 32-bit range; NaN gives 0.
inline std::int32_t SaturateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (value <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= highest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Rounds half away from zero, saturated at the 32-bit range.
inline std::int32_t RoundToInt32(double value)
{
    return SaturateToInt32(std::round(value));
}

// Truncates toward zero, saturated at the 32-bit range.
inline std::int32_t TruncToInt32(double value)
{
    return SaturateToInt32(std::trunc(value));
}

// The coordinate range of the control tree: plus or minus 2^52, where every integer is still
// exact.
inline constexpr double kMaxCoordinate = 4503599627370496.0;

// Limits to the coordinate range; NaN gives 0.
inline double ClampCoordinate(double value)
{
    if (std::isnan(value))
        return 0.0;
    return value < -kMaxCoordinate ? -kMaxCoordinate : (value > kMaxCoordinate ? kMaxCoordinate : value);
}

// Rounds a coordinate half away from zero, as a double: 0.5 with the value's sign is added and
// the sum truncated, after limiting the value to the coordinate range. (This is not std::round
// for the largest double below 0.5, and every back-end must agree on it.)
inline double RoundCoordinate(double value)
{
    value = ClampCoordinate(value);
    return static_cast<double>(static_cast<std::int64_t>(value >= 0.0 ? value + 0.5 : value - 0.5));
}

// A window's rectangle moved into an area (a screen's work area), its size kept. On each axis
// where the rectangle fits, it lies inside the area, moved no further than it must; where it is
// larger than the area, its left or top edge is the area's, so that what is cut off is its right
// or bottom part, never its title bar and menus. Exact to the ends of the 32-bit range.
inline RectT<std::int32_t> FitRectIntoArea(const RectT<std::int32_t>& rect, const RectT<std::int32_t>& area)
{
    const auto fit = [](std::int64_t start, std::int64_t size, std::int64_t areaStart, std::int64_t areaSize)
    {
        if (size > areaSize || start < areaStart)
            return areaStart;
        return start + size > areaStart + areaSize ? areaStart + areaSize - size : start;
    };
    return {SaturateToInt32(static_cast<double>(fit(rect.x, rect.width, area.x, area.width))),
            SaturateToInt32(static_cast<double>(fit(rect.y, rect.height, area.y, area.height))), rect.width,
            rect.height};
}

// Floors an edge, forgiving one unit of rounding error above the integer: 2.9999999999999996
// lands on 3, not on 2.
inline double SnapEdge(double value)
{
    constexpr double epsilon = 2.220446049250313e-16; // 2^-52
    if (value >= 0.0)
        return std::trunc(value + value * epsilon);
    return std::trunc(value - (value * epsilon + 1.0));
}
} // namespace NV

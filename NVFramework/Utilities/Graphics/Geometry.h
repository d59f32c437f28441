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
} // namespace NV

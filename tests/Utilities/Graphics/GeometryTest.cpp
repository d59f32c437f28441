// The conversion of floating-point pixels to integers: half away from zero or truncated, never
// past the 32-bit range.
#include "Utilities/Graphics/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(Geometry, ConversionsRoundOrTruncateAndSaturate)
{
    struct Case
    {
        double value;
        std::int32_t rounded;
        std::int32_t truncated;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {2.5, 3, 2},
        {-2.5, -3, -2},
        {2.4999, 2, 2},
        {-0.5, -1, 0},
        {1e12, kMax, kMax},
        {-1e12, kMin, kMin},
        {2147483647.4, kMax, kMax},
        {std::nan(""), 0, 0},
        {INFINITY, kMax, kMax},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NV::RoundToInt32(c.value), c.rounded) << c.value;
        EXPECT_EQ(NV::TruncToInt32(c.value), c.truncated) << c.value;
    }
}
} // namespace

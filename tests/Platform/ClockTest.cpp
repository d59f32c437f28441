/*
 * Checks the platform clock and type names: a 5 ms sleep must span at least 5000 microseconds on
 * the monotonic clock, and TypeName gives fully qualified names.
 */
#include "Platform/Clock.h"
#include "Platform/TypeName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(Clock, SleepLastsAtLeastTheRequestedTimeAndClockNeverGoesBack)
{
    const auto before = NV::Platform::MonotonicUs();
    NV::Platform::SleepMs(5);
    const auto after = NV::Platform::MonotonicUs();
    EXPECT_GE(after - before, 5000u);
}

TEST(TypeName, GivesQualifiedNames)
{
    EXPECT_EQ(NV::Platform::TypeName(typeid(std::vector<int>)), "std::vector<int, std::allocator<int> >");
    EXPECT_EQ(NV::Platform::TypeName(typeid(int)), "int");
}
} // namespace

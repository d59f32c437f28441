// Thread names as the system keeps them: cut to 15 bytes, never inside a character, and seen
// under /proc as set.
#include "Platform/ThreadName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

namespace
{
using namespace NV::Platform;

TEST(ThreadName, LongNamesAreCutToWhatTheKernelKeepsAtACharacterBoundary)
{
    const struct
    {
        std::string name;
        std::string kept;
    } cases[] = {
        {"MidiInput", "MidiInput"},
        {"FifteenBytes123", "FifteenBytes123"},
        {"MidiCommBaseThreadPool", "MidiCommBaseThr"},
        // "Ä" takes two bytes: the fifteenth byte would split it.
        {"FourteenBytes\xC3\x84", "FourteenBytes\xC3\x84"},
        {"FourteenBytes1\xC3\x84", "FourteenBytes1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitThreadName(c.name), c.kept) << c.name;
}

TEST(ThreadName, TheSystemShowsTheNameOfTheThread)
{
    std::string seen;
    std::string comm;
    std::thread(
        [&]
        {
            SetCurrentThreadName("TestNamedThread");
            seen = GetCurrentThreadName();
            std::ifstream file("/proc/self/task/" + std::to_string(GetCurrentThreadSystemId()) + "/comm");
            std::getline(file, comm);
        })
        .join();
    EXPECT_EQ(seen, "TestNamedThread");
    EXPECT_EQ(comm, "TestNamedThread");
}
} // namespace

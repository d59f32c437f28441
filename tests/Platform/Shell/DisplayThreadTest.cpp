// Work on a display thread: it runs on a thread of its own, and an exception that leaves it (an
// allocation failure, say) is reported and ends the work, never the program, whether a thread
// took the work or Join ran it.
#include "Platform/Shell/DisplayThread.h"
#include "Platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>

namespace
{
using NV::Platform::DisplayThread;

TEST(DisplayThread, RunsTheWorkOnItsThreadAndReportsAnExceptionThatLeavesIt)
{
    std::thread::id worker;
    {
        DisplayThread thread([&] { worker = std::this_thread::get_id(); }, "Worker");
        thread.Join();
    }
    EXPECT_NE(worker, std::thread::id());
    EXPECT_NE(worker, std::this_thread::get_id());

    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    {
        DisplayThread thread([] { throw std::bad_alloc(); }, "Thrower");
        thread.Join();
        // A second join returns at once.
        thread.Join();
    }
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    EXPECT_NE(report.find("Exception caught in the work of a display thread: std::bad_alloc\n"),
              std::string::npos)
        << report;
}
} // namespace

/*
 * Tests KernelThread, created suspended from a callable whose body runs only after the first
 * Resume and which Join waits for. A thread destroyed while still suspended ends without running
 * its body. While a ScopedThreadCreationFailure is alive, creation returns null. A body that
 * throws ends only its own thread, with a report in the debugger output.
 */
#include "Platform/KernelThread.h"
#include "Platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using NV::Platform::KernelThread;

TEST(KernelThread, BodyRunsOnlyAfterResume)
{
    std::atomic<int> runs{0};
    std::atomic<bool> onItself{false};
    // Declared before the body is built so the lambda can reach it by reference; the body runs
    // only after Resume, by which time thread has been assigned.
    std::unique_ptr<KernelThread> thread;
    {
        auto never = KernelThread::CreateSuspended([&] { ++runs; });
        ASSERT_NE(never, nullptr);
    } // destroyed suspended: ends without running its body
    EXPECT_EQ(runs, 0);

    thread = KernelThread::CreateSuspended(
        [&]
        {
            ++runs;
            onItself = thread->IsCurrentThread();
        });
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->IsCurrentThread());
    thread->Resume();
    thread->Resume(); // later calls do nothing
    thread->Join();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onItself);
}

TEST(KernelThread, IdsAreDistinctAndRefusalIsScoped)
{
    auto a = KernelThread::CreateSuspended([] {});
    auto b = KernelThread::CreateSuspended([] {});
    ASSERT_TRUE(a && b);
    // Zero is never a valid id.
    EXPECT_NE(a->GetId(), 0u);
    EXPECT_NE(a->GetId(), b->GetId());
    {
        NV::Platform::ScopedThreadCreationFailure refuse;
        // Creation fails only while refuse is in scope; the creation after the block succeeds.
        EXPECT_EQ(KernelThread::CreateSuspended([] {}), nullptr);
    }
    EXPECT_NE(KernelThread::CreateSuspended([] {}), nullptr);
}

TEST(KernelThread, BodyThatThrowsEndsItsThreadWithAReport)
{
    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    // Capturing begins before the thread runs, and Join returns before the capture is read, so the
    // report is inside it.
    testing::internal::CaptureStderr();
    auto thread = KernelThread::CreateSuspended([] { throw std::runtime_error("body failed"); });
    ASSERT_NE(thread, nullptr);
    thread->Resume();
    thread->Join();
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    EXPECT_NE(report.find("Exception caught in the body of a kernel thread: body failed\n"),
              std::string::npos)
        << report;
}
} // namespace

// The user-interface thread: the message loop makes its thread the one, the loop-thread-only
// calls pass there and are caught on any other thread (an abort in the sanitizer flavours, one
// line of debugger output in release), and a recorded thread that ends leaves none behind.
#include "Platform/UserInterfaceThread.h"
#include "Platform/DebugOutput.h"
#include "Platform/Shell/MessageLoop.h"
#include "Platform/ThreadName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace
{
using namespace NV::Platform;

int gTarget = 0;

// Runs one loop on the calling thread; its first idle call runs the step, then the loop ends.
void RunLoopWith(const std::function<void()>& step)
{
    if (!MessageLoop::Initialize())
        return;
    bool stepped = false;
    MessageLoop::Run(
        [&](std::int32_t)
        {
            if (!stepped)
            {
                stepped = true;
                step();
                MessageLoop::PostQuitMessage(0);
            }
            return false;
        });
    MessageLoop::Shutdown();
}

// A loop-thread-only call made from a thread of its own, named so that the report can say which.
void SetTimerFromAnotherThread()
{
    std::thread(
        []
        {
            SetCurrentThreadName("Intruder");
            MessageLoop::SetTimer(&gTarget, 1, 1000);
            MessageLoop::KillTimer(&gTarget, 1);
        })
        .join();
}

TEST(UserInterfaceThread, IsTheLoopsThreadWhileItLivesAndNoneAfterItEnded)
{
    ASSERT_TRUE(MessageLoop::Initialize());
    bool onLoop = false;
    bool onOther = true;
    std::thread loop(
        [&]
        {
            RunLoopWith(
                [&]
                {
                    onLoop = IsUserInterfaceThread();
                    std::thread([&] { onOther = IsUserInterfaceThread(); }).join();
                });
            // The loop has returned: its thread stays the user-interface thread.
            EXPECT_TRUE(IsUserInterfaceThread());
        });
    loop.join();
    MessageLoop::Shutdown();
    EXPECT_TRUE(onLoop);
    EXPECT_FALSE(onOther);
    // The recorded thread has ended, so there is none, and every thread passes.
    EXPECT_TRUE(IsUserInterfaceThread());
    bool passes = false;
    std::thread([&] { passes = IsUserInterfaceThread(); }).join();
    EXPECT_TRUE(passes);
}

// Runs the step on a thread of its own that the program records as its user-interface thread
// when it starts, so that the process has none again once the step is over.
void RunOnRecordedThread(const std::function<void()>& step)
{
    std::thread(
        [&]
        {
            RecordUserInterfaceThread();
            step();
        })
        .join();
}

// Work run ahead during a start-up: a thread of its own that holds the user-interface thread for
// the work's duration.
void RunHandedOver(const std::function<void()>& work)
{
    std::thread(
        [&]
        {
            SetCurrentThreadName("Ahead");
            const CUserInterfaceHandOver held;
            work();
        })
        .join();
}

TEST(UserInterfaceThread, AHandOverMovesItToTheHolderForItsDurationOnly)
{
    bool recordedBefore = false;
    bool otherBefore = true;
    bool holder = false;
    bool recordedDuring = true;
    bool otherDuring = true;
    bool recordedAfter = false;
    bool otherAfter = true;
    RunOnRecordedThread(
        [&]
        {
            recordedBefore = IsUserInterfaceThread();
            std::thread([&] { otherBefore = IsUserInterfaceThread(); }).join();
            RunHandedOver(
                [&]
                {
                    holder = IsUserInterfaceThread();
                    std::thread([&] { otherDuring = IsUserInterfaceThread(); }).join();
                });
            recordedAfter = IsUserInterfaceThread();
            std::thread([&] { otherAfter = IsUserInterfaceThread(); }).join();
        });
    // The recorded thread itself while a hand-over lives (above it only waited for the work).
    RunOnRecordedThread(
        [&]
        {
            std::atomic<bool> held{false};
            std::atomic<bool> asked{false};
            std::thread ahead(
                [&]
                {
                    const CUserInterfaceHandOver hold;
                    held = true;
                    while (!asked)
                        std::this_thread::yield();
                });
            while (!held)
                std::this_thread::yield();
            recordedDuring = IsUserInterfaceThread();
            asked = true;
            ahead.join();
        });
    EXPECT_TRUE(recordedBefore);
    EXPECT_FALSE(otherBefore);
    EXPECT_TRUE(holder);
    EXPECT_FALSE(otherDuring);
    EXPECT_FALSE(recordedDuring);
    EXPECT_TRUE(recordedAfter);
    EXPECT_FALSE(otherAfter);
}

#if defined(NV_THREAD_CHECKS_ABORT)
// What a start-up's ahead work does: a user-interface call under the hand-over passes; the same
// call from a thread that holds none aborts, the program's start having recorded its thread.
TEST(UserInterfaceThreadDeathTest, TheStartupsHandOverPassesAndACallOutsideItAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RunOnRecordedThread([] { RunHandedOver([] { CheckUserInterfaceThread("NativeWindow::Create"); }); });
    EXPECT_DEATH(RunOnRecordedThread(
                     []
                     {
                         std::thread(
                             []
                             {
                                 SetCurrentThreadName("Intruder");
                                 CheckUserInterfaceThread("NativeWindow::Create");
                             })
                             .join();
                     }),
                 "User-interface thread only: NativeWindow::Create called on thread [0-9]+ \"Intruder\"");
}

TEST(UserInterfaceThreadDeathTest, ALoopThreadOnlyCallFromAnotherThreadAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RunLoopWith(&SetTimerFromAnotherThread),
                 "User-interface thread only: MessageLoop::SetTimer called on thread [0-9]+ \"Intruder\"");
}
#else
TEST(UserInterfaceThread, ALoopThreadOnlyCallFromAnotherThreadWritesOneLineAndGoesOn)
{
    std::string output;
    // On a thread of its own, so that the process has no user-interface thread once it ended.
    std::thread(
        [&]
        {
            ShowDebuggerOutput(true);
            ::testing::internal::CaptureStderr();
            RunLoopWith(&SetTimerFromAnotherThread);
            output = ::testing::internal::GetCapturedStderr();
            ShowDebuggerOutput(false);
        })
        .join();
    EXPECT_NE(output.find("User-interface thread only: MessageLoop::SetTimer called on thread "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("\"Intruder\""), std::string::npos) << output;
    // One line for the one call the other thread made; KillTimer made a second.
    std::size_t lines = 0;
    for (char c : output)
        lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 2u) << output;
}
#endif
} // namespace

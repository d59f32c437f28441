// The run loop's idle contract: idle passes with a growing count until the rule declines, a new
// period after every message but a paint or a pointer move that went nowhere, posted messages in
// their order (also from other threads), timers, SDL's quit event and termination signals as
// requests, and a timed loop nested in a handler.
#include "Platform/Shell/MessageLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace NV::Platform;

constexpr std::uint32_t kUserMessage = 0x0400;

class MessageLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MessageLoop::Initialize()); }
    void TearDown() override
    {
        MessageLoop::RemoveTargetHandler(&mTarget);
        MessageLoop::SetQuitRequestHandler(nullptr);
        MessageLoop::Shutdown();
    }

    // The target's messages go to the log as their names.
    void LogTargetMessages()
    {
        MessageLoop::SetTargetHandler(&mTarget,
                                      [this](const LoopMessage& message)
                                      {
                                          switch (message.message)
                                          {
                                          case WM_PAINT:
                                              mLog.push_back("paint");
                                              break;
                                          case WM_CLOSE:
                                              mLog.push_back("close");
                                              break;
                                          case WM_TIMER:
                                              mLog.push_back("timer");
                                              break;
                                          default:
                                              mLog.push_back("user" + std::to_string(message.wParam));
                                          }
                                      });
    }

    int mTarget = 0;
    std::vector<std::string> mLog;
};

TEST_F(MessageLoopTest, IdlePeriodsRestartAfterMessagesButNotAfterAPaintOrAStillPointer)
{
    LogTargetMessages();
    int periods = 0;
    std::thread later;
    const auto idleRule = [&](std::int32_t count)
    {
        mLog.push_back("idle" + std::to_string(count));
        if (count < 2)
            return true;
        // The third pass of a period declines; each period's last pass sets up the next step.
        switch (++periods)
        {
        case 1:
        {
            // A paint and a pointer move without movement wake the loop without a new period:
            // no idle pass comes between them and the message posted a little later.
            MessageLoop::PostMessage(&mTarget, WM_PAINT);
            SDL_Event still{};
            still.type = SDL_MOUSEMOTION;
            SDL_PushEvent(&still);
            later = std::thread(
                [this]
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    MessageLoop::PostMessage(&mTarget, kUserMessage, 1);
                });
            break;
        }
        case 2:
        {
            SDL_Event moved{};
            moved.type = SDL_MOUSEMOTION;
            moved.motion.xrel = 3;
            SDL_PushEvent(&moved);
            break;
        }
        default:
            MessageLoop::PostMessage(&mTarget, WM_CLOSE);
            MessageLoop::PostQuitMessage(7);
            MessageLoop::PostMessage(&mTarget, kUserMessage, 2);
        }
        return false;
    };

    EXPECT_EQ(7, MessageLoop::Run(idleRule));
    later.join();
    const std::vector<std::string> expected{"idle0", "idle1", "idle2", "paint", "user1", "idle0",
                                            "idle1", "idle2", "idle0", "idle1", "idle2", "close"};
    EXPECT_EQ(expected, mLog);
}

TEST_F(MessageLoopTest, DueTimersArriveAsTimerMessagesThatStartPeriods)
{
    int ticks = 0;
    MessageLoop::SetTargetHandler(&mTarget,
                                  [&](const LoopMessage& message)
                                  {
                                      ASSERT_EQ(WM_TIMER, message.message);
                                      if (message.wParam == 6)
                                      {
                                          mLog.push_back("no idle pass after the last tick");
                                          MessageLoop::PostQuitMessage(0);
                                          return;
                                      }
                                      EXPECT_EQ(5, message.wParam);
                                      mLog.push_back("timer");
                                      if (++ticks == 3)
                                          MessageLoop::KillTimer(&mTarget, 5);
                                  });
    MessageLoop::SetTimer(&mTarget, 5, 2);
    // Ends the run when the idle pass that should end it never comes.
    MessageLoop::SetTimer(&mTarget, 6, 10000);
    const auto idleRule = [&](std::int32_t count)
    {
        mLog.push_back("idle" + std::to_string(count));
        if (ticks == 3)
            MessageLoop::PostQuitMessage(0);
        return false;
    };
    EXPECT_EQ(0, MessageLoop::Run(idleRule));
    // Each tick starts a new period, so its idle pass comes after it. A loop that fell behind
    // its timer finds the next tick due at once and takes it first (no burst: once), so a pass
    // may be missing between two ticks, and before the first when the timer was due by the time
    // the loop began; after the last tick, with nothing left due, it is not.
    ASSERT_EQ(3, std::count(mLog.begin(), mLog.end(), "timer"));
    EXPECT_EQ("idle0", mLog.back());
    for (std::size_t i = 0; i < mLog.size(); ++i)
    {
        if (mLog[i] != "timer")
        {
            EXPECT_EQ("idle0", mLog[i]);
            if (i > 0)
            {
                EXPECT_EQ("timer", mLog[i - 1]);
            }
        }
    }
}

TEST_F(MessageLoopTest, PostsFromOtherThreadsArriveAllAndInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::vector<std::intptr_t>> received(kThreads);
    int total = 0;
    MessageLoop::SetTargetHandler(&mTarget,
                                  [&](const LoopMessage& message)
                                  {
                                      received[static_cast<std::size_t>(message.lParam)].push_back(
                                          message.wParam);
                                      if (++total == kThreads * kEach)
                                          MessageLoop::PostQuitMessage(0);
                                  });
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        posters.emplace_back(
            [this, t]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    while (!MessageLoop::PostMessage(&mTarget, kUserMessage, i, t))
                        std::this_thread::yield();
                }
            });
    }
    EXPECT_EQ(0, MessageLoop::Run([](std::int32_t) { return false; }));
    for (std::thread& poster : posters)
        poster.join();
    for (const auto& fromOne : received)
    {
        ASSERT_EQ(static_cast<std::size_t>(kEach), fromOne.size());
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(i, fromOne[static_cast<std::size_t>(i)]);
    }
}

TEST_F(MessageLoopTest, SdlsQuitEventAndTerminationSignalsAreRequestsAndDoNotEndTheLoop)
{
    LogTargetMessages();
    int requests = 0;
    MessageLoop::SetQuitRequestHandler(
        [&]
        {
            // The first request comes from SDL's event, the second from a signal to the process.
            if (++requests == 1)
            {
                ::raise(SIGTERM);
                return;
            }
            MessageLoop::PostMessage(&mTarget, WM_CLOSE);
            MessageLoop::PostQuitMessage(3);
        });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(3, MessageLoop::Run([](std::int32_t) { return false; }));
    EXPECT_EQ(2, requests);
    EXPECT_EQ(std::vector<std::string>{"close"}, mLog);
}

TEST_F(MessageLoopTest, ATimedNestedLoopEndsWithItsTimeOrItsStopAndHandsAQuitOn)
{
    LogTargetMessages();
    std::vector<bool> results;
    // How many messages had arrived when each nested loop ended.
    std::vector<std::size_t> delivered;
    bool ran = false;
    const auto noIdle = [](std::int32_t)
    {
        return false;
    };
    const auto outerIdle = [&](std::int32_t)
    {
        if (ran)
            return false;
        ran = true;
        // Nothing but one message: it is delivered, and the loop wakes by itself when its time is
        // up (no other timer runs here).
        MessageLoop::PostMessage(&mTarget, kUserMessage, 1);
        results.push_back(MessageLoop::RunNestedFor(noIdle, 20, nullptr));
        delivered.push_back(mLog.size());
        // Stopped after the second message: the third waits.
        MessageLoop::PostMessage(&mTarget, kUserMessage, 2);
        MessageLoop::PostMessage(&mTarget, kUserMessage, 3);
        results.push_back(MessageLoop::RunNestedFor(noIdle, 60000, [&] { return mLog.back() != "user2"; }));
        delivered.push_back(mLog.size());
        // Stopped before it starts: nothing is delivered.
        results.push_back(MessageLoop::RunNestedFor(noIdle, 60000, [] { return false; }));
        delivered.push_back(mLog.size());
        // A quit message ends it (after what was posted before it) and reaches the loop outside.
        MessageLoop::PostQuitMessage(7);
        results.push_back(MessageLoop::RunNestedFor(noIdle, 60000, nullptr));
        delivered.push_back(mLog.size());
        return false;
    };
    EXPECT_EQ(7, MessageLoop::Run(outerIdle));
    EXPECT_EQ((std::vector<bool>{true, true, true, false}), results);
    EXPECT_EQ((std::vector<std::size_t>{1, 2, 2, 3}), delivered);
    EXPECT_EQ((std::vector<std::string>{"user1", "user2", "user3"}), mLog);
}
} // namespace

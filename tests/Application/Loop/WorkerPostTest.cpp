// A worker thread's report reaches the user-interface thread through the application's queue
// while the loop waits: the post itself wakes the loop, and so does the window's timer, each
// starting an idle period whose pass delivers it, so it waits for one idle period at most.
// Ticks are not counted: a loop that falls behind its timer takes two ticks back to back, and
// only then does its idle pass run.
#include "Application/LFrameworkApp.h"
#include "Notification/LNotificationClient.h"
#include "tests/Application/ApplicationTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using NV::Platform::LoopMessage;
using NV::Platform::MessageLoop;

// Records how many idle periods had begun since the worker's post when the report arrived.
class LReportClient : public NV::LNotificationClient
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++received;
        periodsWhenReceived = *periodsSincePost;
        return S_OK;
    }
    int received = 0;
    int periodsWhenReceived = -1;
    const int* periodsSincePost = nullptr;
};

using WorkerPostTest = ApplicationTesting::ApplicationFixture;

TEST_F(WorkerPostTest, AWorkersPostIsHandledInTheFirstIdlePeriodAfterIt)
{
    const auto client = NV::MakeRC<LReportClient>();
    EXPECT_NE(client->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                      L"NID_TEST_REPORT"),
              nullptr);
    int window = 0;
    std::atomic<bool> posted{false};
    int periodsSincePost = 0;
    client->periodsSincePost = &periodsSincePost;
    bool started = false;
    std::thread worker;
    MessageLoop::SetTargetHandler(&window,
                                  [&](const LoopMessage&)
                                  {
                                      if (!started)
                                      {
                                          started = true;
                                          worker = std::thread(
                                              [&posted]
                                              {
                                                  NV::QueueOnCenter(NV::GetNotificationDistributor(),
                                                                    L"NID_TEST_REPORT");
                                                  posted = true;
                                              });
                                          return;
                                      }
                                      if (client->received > 0)
                                          MessageLoop::PostQuitMessage(0);
                                  });
    // The window's timer.
    MessageLoop::SetTimer(&window, 1, 33);
    MessageLoop::Run(
        [&](std::int32_t count)
        {
            if (count == 0 && posted)
                ++periodsSincePost;
            return NV::ApplicationPlatform::IdleRule(count);
        });
    MessageLoop::KillTimer(&window, 1);
    MessageLoop::RemoveTargetHandler(&window);
    worker.join();
    client->UnregisterFromAll();

    EXPECT_EQ(1, client->received);
    EXPECT_LE(client->periodsWhenReceived, 1);
}
// Without any timer the loop would sleep until its next message: the worker's post is that
// message. The report ends the loop; a guard ends it too, much later, should the post not wake it.
TEST_F(WorkerPostTest, AWorkersPostWakesALoopThatHasNoTimer)
{
    const auto client = NV::MakeRC<LReportClient>();
    EXPECT_NE(client->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()),
                                      L"NID_TEST_REPORT"),
              nullptr);
    int periods = 0;
    client->periodsSincePost = &periods;
    int guard = 0;
    bool timedOut = false;
    MessageLoop::SetTargetHandler(&guard,
                                  [&](const LoopMessage&)
                                  {
                                      timedOut = true;
                                      MessageLoop::PostQuitMessage(0);
                                  });
    std::thread worker;
    std::atomic<bool> stop{false};
    MessageLoop::Run(
        [&](std::int32_t count)
        {
            const bool more = NV::ApplicationPlatform::IdleRule(count);
            if (client->received > 0)
            {
                MessageLoop::PostQuitMessage(0);
                return false;
            }
            // The first idle period is over: the loop is about to sleep.
            if (!more && !worker.joinable())
                worker = std::thread(
                    [&]
                    {
                        NV::QueueOnCenter(NV::GetNotificationDistributor(), L"NID_TEST_REPORT");
                        for (int waited = 0; waited < 30000 && !stop; waited += 10)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        if (!stop)
                            MessageLoop::PostMessage(&guard, 0x8000);
                    });
            return more;
        });
    stop = true;
    worker.join();
    MessageLoop::RemoveTargetHandler(&guard);
    client->UnregisterFromAll();

    EXPECT_FALSE(timedOut) << "the post did not wake the loop";
    EXPECT_EQ(1, client->received);
}
} // namespace

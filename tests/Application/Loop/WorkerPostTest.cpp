// A worker thread's report reaches the user-interface thread through the application's queue
// while the loop waits: the window's timer starts an idle period, whose pass delivers it, so it
// waits for one tick at most.
#include "Application/LFrameworkApp.h"
#include "Notification/LNotificationClient.h"
#include "tests/Application/ApplicationTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using NV::Platform::LoopMessage;
using NV::Platform::MessageLoop;

// Records how many timer ticks had passed since the worker's post when the report arrived.
class LReportClient : public NV::LNotificationClient
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&, const NV::ConstNotificationRCPtr&) override
    {
        ++received;
        ticksWhenReceived = *ticksSincePost;
        return S_OK;
    }
    int received = 0;
    int ticksWhenReceived = -1;
    const int* ticksSincePost = nullptr;
};

using WorkerPostTest = ApplicationTesting::ApplicationFixture;

TEST_F(WorkerPostTest, AWorkersPostIsHandledWithinOneTimerTick)
{
    const auto client = NV::MakeRC<LReportClient>();
    client->RegisterHandler(NV::NotificationDistributorRCPtr(NV::GetNotificationDistributor()), L"NID_TEST_REPORT");
    int window = 0;
    std::atomic<bool> posted{false};
    int ticksSincePost = 0;
    client->ticksSincePost = &ticksSincePost;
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
                                      if (posted)
                                          ++ticksSincePost;
                                      if (client->received > 0)
                                          MessageLoop::PostQuitMessage(0);
                                  });
    // The window's timer.
    MessageLoop::SetTimer(&window, 1, 33);
    MessageLoop::Run(&NV::ApplicationPlatform::IdleRule);
    MessageLoop::KillTimer(&window, 1);
    MessageLoop::RemoveTargetHandler(&window);
    worker.join();
    client->UnregisterFromAll();

    EXPECT_EQ(1, client->received);
    EXPECT_LE(client->ticksWhenReceived, 1);
}
} // namespace

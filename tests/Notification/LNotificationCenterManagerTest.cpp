/*
 * Checks the process-wide manager of named notification centers: lookup by name, the application
 * center, draining every center's queue, shutting centers down when the manager is released, and
 * creating only one center when several threads make the first call. The fixture releases the
 * singleton after each test, so every test starts without a manager. A standalone center made with
 * Create is checked in a plain TEST that needs no fixture. Delivery is observed through Recorder
 * receivers that append a Call to a shared log, and order is read from the names in that log.
 */
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace NV;
using namespace NotificationTest;
using WString = StringT<wchar_t, char>;

struct LNotificationCenterManagerTest : public ::testing::Test
{
    // Releasing here stops a manager and its centers from carrying over into the next test, which
    // would hide creation and shutdown behaviour.
    ~LNotificationCenterManagerTest() override { LNotificationCenterManager::ReleaseInstance(); }
};

TEST_F(LNotificationCenterManagerTest, CentersAreFoundByName)
{
    // Instance returns the same manager on each call while it lives, checked by comparing raw
    // pointers.
    RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::Instance();
    EXPECT_EQ(LNotificationCenterManager::Instance().Get(), manager.Get());
    // GetCenter returns the same center each time for the same name. Names differ by case ("Tools"
    // is not found), and an empty name gives null from both GetCenter and FindCenter.
    RCPtr<LNotificationCenter> a = manager->GetCenter(WString(L"tools"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetName(), WString(L"tools"));
    EXPECT_EQ(manager->GetCenter(WString(L"tools")).Get(), a.Get());
    EXPECT_FALSE(manager->FindCenter(WString(L"Tools"))); // case-sensitive
    EXPECT_FALSE(manager->GetCenter(WString()));
    EXPECT_FALSE(manager->FindCenter(WString()));
    EXPECT_NE(manager->GetCenter(WString(L"other")).Get(), a.Get());

    // The application center is one of them, and its queue delivers to itself.
    RCPtr<LNotificationCenter> application = GetNotificationDistributor();
    // GetNotificationDistributor gives the center named "application", the same one on each call
    // and the one FindCenter returns for that name. Its GetDistributor is the center itself, so
    // what it queues is delivered through its own registrations.
    ASSERT_TRUE(application);
    EXPECT_EQ(application->GetName(), WString(L"application"));
    EXPECT_EQ(GetNotificationDistributor().Get(), application.Get());
    EXPECT_EQ(manager->FindCenter(WString(L"application")).Get(), application.Get());
    EXPECT_EQ(application->GetDistributor().Get(), static_cast<LNotificationDistributor*>(application.Get()));
}

TEST_F(LNotificationCenterManagerTest, ProcessAllQueuesDrainsNewestCenterFirstAndPostsIdle)
{
    std::vector<Call> log;
    // The application center is created first and "midi" after it; the expected log shows the
    // newer center's queue is drained first.
    RCPtr<LNotificationCenter> older = GetNotificationDistributor();
    RCPtr<LNotificationCenter> newer = LNotificationCenterManager::Instance()->GetCenter(WString(L"midi"));
    RCPtr<Recorder> a(new Recorder("application", &log)), b(new Recorder("midi", &log));
    EXPECT_NE(a->RegisterHandler(older, NID_FIRMWARE_UPDATE_PROGRESS), nullptr);
    EXPECT_NE(b->RegisterHandler(newer, NID_FIRMWARE_UPDATE_PROGRESS), nullptr);
    EXPECT_NE(a->RegisterHandler(older, NID_IDLE), nullptr);

    // QueueOnCenter returns a positive value when it queues and E_INVALIDARG for a null center or
    // an empty identifier. The empty log afterwards shows that queueing does not deliver.
    EXPECT_GT(QueueOnCenter(older, NID_FIRMWARE_UPDATE_PROGRESS), 0);
    EXPECT_GT(QueueOnCenter(newer, NID_FIRMWARE_UPDATE_PROGRESS), 0);
    EXPECT_EQ(QueueOnCenter(RCPtr<LNotificationCenter>(), NID_FIRMWARE_UPDATE_PROGRESS), E_INVALIDARG);
    EXPECT_EQ(QueueOnCenter(older, L""), E_INVALIDARG);
    EXPECT_TRUE(log.empty()); // queued, not delivered
    // With true, ProcessAllQueues drains each center and then posts NID_IDLE: midi's receiver,
    // then application's, then the idle notification to application. It returns false because
    // nothing was left waiting.
    EXPECT_FALSE(LNotificationCenterManager::Instance()->ProcessAllQueues(true));
    EXPECT_EQ(Names(log), (std::vector<std::string>{"midi", "application", "application"}));
    EXPECT_EQ(log[2].id, InternString(NID_IDLE));

    log.clear();
    // Both queues are empty and no idle is asked for, so a second pass delivers nothing.
    EXPECT_FALSE(LNotificationCenterManager::Instance()->ProcessAllQueues(false));
    EXPECT_TRUE(log.empty());
    // Without this the recorders' registrations would still tie them to the centers when the
    // fixture releases the manager.
    a->UnregisterFromAll();
    b->UnregisterFromAll();
}

TEST_F(LNotificationCenterManagerTest, DroppingTheManagerShutsItsCentersDown)
{
    std::vector<Call> log;
    int destroyed = 0;
    RCPtr<Recorder> client(new Recorder("client", &log, &destroyed));
    {
        RCPtr<LNotificationCenter> center = GetNotificationDistributor();
        EXPECT_NE(client->RegisterHandler(center, NID_APP_EXIT_REQ), nullptr);
        // Qualifying the call selects the queue's PostNotification, so the exit request waits in
        // the center's queue instead of being dispatched at once.
        center->LNotificationQueue::PostNotification(LNotification::Create(NID_APP_EXIT_REQ));
        // The center's own references to itself are self references.
        EXPECT_EQ(center->GetRefCount() - center->GetSelfRefCount(), 2); // ours and the manager's
    }
    // The application center is shut down when the manager is released. The client is told, it
    // unregisters, and the waiting exit request is dropped without being delivered, which is why
    // the log stays empty.
    LNotificationCenterManager::ReleaseInstance();
    // The center told its client it was going away; the client unregistered and nothing leaks.
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    // A count of 1 means only the test's pointer is left, so clearing it must run the destructor
    // once.
    EXPECT_EQ(client->GetRefCount(), 1);
    EXPECT_TRUE(log.empty());
    client = nullptr;
    EXPECT_EQ(destroyed, 1);

    // A later call starts a new manager with a new application center.
    EXPECT_TRUE(GetNotificationDistributor());
}

// Uses a center made directly with Create, outside the manager, so nothing else releases it.
TEST(LNotificationCenter, LastOutsideReleaseUnregistersClientsAndDropsWhatWaits)
{
    std::vector<Call> log;
    int clientsDestroyed = 0;
    int payloadsDestroyed = 0;
    RCPtr<Recorder> client(new Recorder("client", &log, &clientsDestroyed));
    RCPtr<LNotificationCenter> center = LNotificationCenter::Create(WString(L"solo"));
    EXPECT_NE(client->RegisterHandler(center, NID_APP_EXIT_REQ), nullptr);
    center->LNotificationQueue::PostNotification(
        LNotification::Create(NID_APP_EXIT_REQ, RCPtr<Payload>(new Payload(&payloadsDestroyed))));
    // Its posting receiver's and its own target reference, the registration's, and the one of
    // the registry of distributors in use: none of them keeps it alive.
    EXPECT_EQ(center->GetSelfRefCount(), 4);
    // The four self references plus the test's pointer give 5. Because self references do not keep
    // the center alive, dropping the test's pointer ends it.
    EXPECT_EQ(center->GetRefCount(), 5);

    // This is the last outside release: the waiting notification and its payload are destroyed
    // undelivered, and the client loses its registration.
    center = nullptr;
    EXPECT_EQ(payloadsDestroyed, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->GetRefCount(), 1);
    client = nullptr;
    EXPECT_EQ(clientsDestroyed, 1);
}

TEST_F(LNotificationCenterManagerTest, FirstCallsFromSeveralThreadsMakeOneCenter)
{
    // Releasing first makes all six threads race on creating the manager and its application
    // center.
    LNotificationCenterManager::ReleaseInstance();
    constexpr int kThreads = 6;
    std::vector<LNotificationCenter*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seen, t] { seen[t] = GetNotificationDistributor().Get(); });
    for (auto& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(GetNotificationDistributor().Get(), seen[0]);
}
} // namespace

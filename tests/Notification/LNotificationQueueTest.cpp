/*
 * Checks LNotificationQueue, which holds posted notifications in a ring that grows and hands them
 * to its target distributor when ProcessQueue drains it. Each fixture attaches a fresh queue to a
 * fresh distributor and registers a listener for NID_VALUE_CHANGE. Ticket payloads carry a source
 * and a sequence number for checking order. Covered: growth and order, the queued flag, recovery
 * from pooling after a throwing receiver, target and shutdown rules, clearing, finding a pending
 * name across the ring's end, posts made during a drain, idle posts and re-entry, awaited-only
 * registrations, the posting receiver, and posts from several threads.
 */
#include "Notification/LNotificationQueue.h"
#include "Notification/NotificationNames.h"
#include "NotificationTestSupport.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace
{
using namespace NV;
using namespace NotificationTest;

// A payload that says where and in which order it was posted.
struct Ticket : public virtual LRefCountedObject
{
    Ticket(int source, int sequence) : mSource(source), mSequence(sequence) {}
    // mSource tells which poster made the notification, and mSequence gives its order within that
    // source.
    int mSource;
    int mSequence;
};

int SequenceOf(const ConstNotificationRCPtr& n)
{
    return DynamicCast<Ticket>(n->GetPayload())->mSequence;
}

struct LNotificationQueueTest : public ::testing::Test
{
    LNotificationQueueTest()
    {
        // A queue rejects posts until it has a distributor, so this must come before any post.
        EXPECT_EQ(queue->SetDistributor(distributor), S_OK);
        EXPECT_NE(listener->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    }
    ~LNotificationQueueTest() override { listener->UnregisterFromAll(); }

    RCPtr<LNotification> Make(int sequence, const wchar_t* name = NID_VALUE_CHANGE)
    {
        // Source 0 is used, since only one thread posts here.
        return LNotification::Create(name, RCPtr<Ticket>(new Ticket(0, sequence)));
    }

    std::vector<Call> log;
    RCPtr<LNotificationDistributor> distributor{new LNotificationDistributor()};
    RCPtr<LNotificationQueue> queue{new LNotificationQueue()};
    RCPtr<Recorder> listener{new Recorder("listener", &log)};
};

TEST_F(LNotificationQueueTest, GrowsInsteadOfDroppingAndDeliversInOrder)
{
    EXPECT_EQ(queue->GetSlotCount(), 256u);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(queue->PostNotification(Make(i)), i + 1);
    EXPECT_EQ(queue->GetSlotCount(), 256u); // 255 fit in the first 256 slots
    for (int i = 255; i < 300; ++i)
        EXPECT_EQ(queue->PostNotification(Make(i)), i + 1);
    // The ring grew instead of dropping anything, ending at 301 slots for 300 waiting
    // notifications.
    EXPECT_EQ(queue->GetSlotCount(), 301u);
    EXPECT_TRUE(log.empty());

    std::vector<int> heard;
    listener->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        heard.push_back(SequenceOf(n));
    };
    // Every notification arrives in posting order, 0 through 299. The drain returns false because
    // nothing was posted during it.
    EXPECT_FALSE(queue->ProcessQueue(false));
    ASSERT_EQ(heard.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(heard[i], i);
}

TEST_F(LNotificationQueueTest, QueuedFlagGuardsAgainstPostingTwice)
{
    RCPtr<LNotification> n = Make(1);
    // Posting sets the queued flag, and a flagged object is refused with E_INVALIDARG, as is a
    // null one.
    EXPECT_EQ(queue->PostNotification(n), 1);
    EXPECT_TRUE(n->IsQueued());
    EXPECT_EQ(queue->PostNotification(n), E_INVALIDARG);
    EXPECT_EQ(queue->PostNotification(ConstNotificationRCPtr()), E_INVALIDARG);
    listener->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& heard)
    {
        // Still flagged while being delivered, so a receiver cannot queue it again.
        EXPECT_TRUE(heard->IsQueued());
        EXPECT_EQ(queue->PostNotification(heard), E_INVALIDARG);
    };
    queue->ProcessQueue(false);
    EXPECT_EQ(log.size(), 1u);
    // The flag is cleared only after delivery, so the same object can then be posted and delivered
    // again.
    EXPECT_FALSE(n->IsQueued());
    listener->mAction = nullptr;
    EXPECT_EQ(queue->PostNotification(n), 1);
    queue->ProcessQueue(false);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(LNotificationQueueTest, ANotificationWhoseReceiverThrewComesBackFromThePoolReadyToQueue)
{
    // PoolingOn enables reuse of notification objects for this scope, so the test can tell whether
    // a released object comes back.
    PoolingOn pooling;
    listener->mAction = [](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        throw std::runtime_error("receiver failed");
    };
    LNotification* thrown = nullptr;
    {
        // The block drops the test's reference, leaving the queue as the only holder of the
        // notification.
        RCPtr<LNotification> n = Make(1);
        thrown = n.Get();
        EXPECT_EQ(queue->PostNotification(n), 1);
    }
    // The receiver's exception comes out of ProcessQueue.
    EXPECT_THROW(queue->ProcessQueue(false), std::runtime_error);
    listener->mAction = nullptr;

    // The pool hands that object out again, as a new notification.
    RCPtr<LNotification> next = Make(2);
    // The same object is handed out again, with its queued flag cleared even though its delivery
    // threw, so it can be queued without E_INVALIDARG.
    ASSERT_EQ(thrown, next.Get());
    EXPECT_FALSE(next->IsQueued());
    EXPECT_EQ(queue->PostNotification(next), 1);
    queue->ProcessQueue(false);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(next.Get(), log[1].notification);
}

TEST_F(LNotificationQueueTest, TargetDistributorRules)
{
    RCPtr<LNotificationQueue> loose(new LNotificationQueue());
    RCPtr<LNotification> n = Make(1);
    // With no distributor, a post fails with E_FAIL and leaves the object unflagged.
    EXPECT_EQ(loose->PostNotification(n), E_FAIL);
    EXPECT_FALSE(n->IsQueued());
    EXPECT_EQ(loose->SetDistributor(distributor), S_OK);
    // A distributor can be set only once; a second call fails even with the same distributor.
    EXPECT_EQ(loose->SetDistributor(distributor), E_FAIL);
    EXPECT_EQ(loose->PostNotification(n), 1);

    // After shutdown, posts and SetDistributor fail, the posting receiver is gone, and a count of
    // 1 shows it held a reference to the queue.
    loose->Shutdown(); // drops what waits, unflagged
    EXPECT_FALSE(n->IsQueued());
    EXPECT_EQ(loose->GetPendingCount(), 0u);
    EXPECT_FALSE(loose->GetPostingReceiver());
    EXPECT_EQ(loose->PostNotification(n), E_FAIL);
    EXPECT_EQ(loose->SetDistributor(distributor), E_FAIL);
    EXPECT_EQ(loose->GetRefCount(), 1); // the posting receiver's reference went too
    loose->ProcessQueue(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(LNotificationQueueTest, ClearQueueDropsWithoutDelivering)
{
    int payloadsDestroyed = 0;
    RCPtr<LNotification> kept = Make(0);
    queue->PostNotification(kept);
    queue->PostNotification(
        LNotification::Create(NID_VALUE_CHANGE, RCPtr<Payload>(new Payload(&payloadsDestroyed))));
    // Both waiting notifications are released: the payload is destroyed and kept loses its flag,
    // and the following drain delivers nothing.
    EXPECT_FALSE(queue->ClearQueue());
    EXPECT_EQ(payloadsDestroyed, 1);
    EXPECT_FALSE(kept->IsQueued());
    queue->ProcessQueue(false);
    EXPECT_TRUE(log.empty());
}

TEST_F(LNotificationQueueTest, AWaitingNotificationIsFoundByItsNameAlsoWhereTheRingWraps)
{
    EXPECT_FALSE(queue->IsPending(NID_VALUE_CHANGE));
    // The ring's read position far along, so that the next writes go round its end.
    for (int i = 0; i < 200; ++i)
        queue->PostNotification(Make(i));
    // 200 posts fit in the 256 slots without growing. Once they are drained, the next writes start
    // 200 slots in.
    queue->ProcessQueue(false);
    for (int i = 0; i < 100; ++i)
        queue->PostNotification(Make(i, i == 80 ? NID_APP_EXIT_REQ : NID_VALUE_CHANGE));
    EXPECT_TRUE(queue->IsPending(NID_APP_EXIT_REQ));
    EXPECT_TRUE(queue->IsPending(NID_VALUE_CHANGE));
    EXPECT_FALSE(queue->IsPending(NID_IDLE));
    EXPECT_FALSE(queue->IsPending(nullptr));
    queue->ProcessQueue(false);
    EXPECT_FALSE(queue->IsPending(NID_APP_EXIT_REQ));
}

TEST_F(LNotificationQueueTest, PostsMadeDuringADrainWaitForTheNext)
{
    int posted = 0;
    std::vector<int> heard;
    listener->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        heard.push_back(SequenceOf(n));
        if (posted < 2)
            queue->PostNotification(Make(100 + posted++));
    };
    queue->PostNotification(Make(0));
    // Each drain delivers only what was waiting when it began and returns true while something
    // posted during it still waits. So 0 is delivered, then 100, then 101, and the third drain
    // returns false.
    EXPECT_TRUE(queue->ProcessQueue(false));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(queue->ProcessQueue(false));
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(queue->ProcessQueue(false));
    EXPECT_EQ(heard, (std::vector<int>{0, 100, 101}));
}

TEST_F(LNotificationQueueTest, IdleIsPostedAlsoWhenEmptyAndWhenReentered)
{
    RCPtr<Recorder> idle(new Recorder("idle", &log));
    EXPECT_NE(idle->RegisterHandler(distributor, NID_IDLE), nullptr);
    // With true, NID_IDLE is posted even when the queue is empty.
    EXPECT_FALSE(queue->ProcessQueue(true));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].id, InternString(NID_IDLE));

    // A receiver that drains the queue delivering to it gets nothing delivered twice: the inner
    // drain only posts the idle notification.
    log.clear();
    queue->PostNotification(Make(0));
    queue->PostNotification(Make(1));
    bool inner = false;
    // On its first call the listener drains again. The inner drain delivers only the idle
    // notification and returns true because the second notification still waits, and the outer
    // drain then delivers it.
    listener->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        if (!std::exchange(inner, true))
        {
            EXPECT_TRUE(queue->ProcessQueue(true));
        }
    };
    queue->ProcessQueue(false);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"listener", "idle", "listener"}));
    idle->UnregisterFromAll();
}

TEST_F(LNotificationQueueTest, AwaitedOnlyRegistrationHearsOnlyTheNewestQueued)
{
    RCPtr<Recorder> statusBar(new Recorder("status", &log));
    EXPECT_NE(
        statusBar->RegisterHandler(distributor, NID_SET_STATUS_TEXT, LNotificationDistributor::kAwaitedOnly),
        nullptr);
    EXPECT_NE(listener->RegisterHandler(distributor, NID_SET_STATUS_TEXT), nullptr);
    RCPtr<LNotification> first = Make(1, NID_SET_STATUS_TEXT);
    RCPtr<LNotification> second = Make(2, NID_SET_STATUS_TEXT);

    // A synchronous post is not the awaited notification: it passes the registration by.
    distributor->PostNotification(first);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"listener"}));

    log.clear();
    queue->PostNotification(first);
    queue->PostNotification(second);
    // The listener hears both queued notifications, but the status bar hears only second, the
    // newest. The log shows the listener called before the status bar for second.
    queue->ProcessQueue(false);
    // Newest registration first: the listener, then the status bar, which lets the first pass.
    ASSERT_EQ(Names(log), (std::vector<std::string>{"listener", "listener", "status"}));
    EXPECT_EQ(log[2].notification, second.Get());

    // Once heard, the awaited notification is cleared: the same object posted again passes by.
    log.clear();
    // After being heard, the object no longer counts as awaited, so a direct post passes the
    // status bar by.
    distributor->PostNotification(second);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"listener"}));
    statusBar->UnregisterFromAll();
}

TEST_F(LNotificationQueueTest, PostingReceiverQueuesACopy)
{
    RCPtr<Payload> payload(new Payload());
    RCPtr<LNotification> n = LNotification::Create(NID_VALUE_CHANGE, payload);
    RCPtr<LNotificationQueue::LPostingReceiver> receiver = queue->GetPostingReceiver();
    ASSERT_TRUE(receiver);
    // The receiver queues a copy: the original is not flagged, one notification waits, and the
    // object delivered is a different one with the same identifier. The original keeps its
    // payload.
    receiver->OnNotification(NotificationDistributorRCPtr(), n);
    EXPECT_FALSE(n->IsQueued());
    EXPECT_EQ(queue->GetPendingCount(), 1u);
    queue->ProcessQueue(false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].notification, n.Get());
    EXPECT_EQ(log[0].id, n->GetID());
    EXPECT_EQ(DynamicCast<Payload>(n->GetPayload()).Get(), payload.Get());
    EXPECT_EQ(receiver->OnDistributorGoingAway(distributor, NID_VALUE_CHANGE), E_FAIL);

    // After the queue's shutdown the receiver no longer feeds it.
    queue->Shutdown();
    // After Shutdown, feeding the receiver queues nothing.
    receiver->OnNotification(NotificationDistributorRCPtr(), n);
    EXPECT_EQ(queue->GetPendingCount(), 0u);
}

TEST_F(LNotificationQueueTest, PostsFromSeveralThreadsArriveOnceInOrderOnTheDrainingThread)
{
    PoolingOn pooling;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 75; // 300 in all, past the first growth
    // Delivery is expected only on this thread, which drains while the posters run.
    const std::thread::id drainer = std::this_thread::get_id();
    std::vector<int> next(kThreads, 0);
    int delivered = 0;
    listener->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        EXPECT_EQ(std::this_thread::get_id(), drainer);
        RCPtr<Ticket> ticket = DynamicCast<Ticket>(n->GetPayload());
        ASSERT_TRUE(ticket);
        // Each source's sequence must arrive in order with no gaps or repeats. next tracks the
        // expected value for each source.
        EXPECT_EQ(ticket->mSequence, next[ticket->mSource]++);
        ++delivered;
    };

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    RCPtr<LNotification> n =
                        LNotification::Create(NID_VALUE_CHANGE, RCPtr<Ticket>(new Ticket(t, i)));
                    EXPECT_GT(queue->PostNotification(n), 0);
                }
            });
    // Drain while they post; the deadline only ends a hung run.
    const auto deadline = Platform::MonotonicMs() + 10000;
    // The deadline only ends a run that hangs. The final ProcessQueue after the joins picks up
    // anything posted after the loop stopped.
    while (delivered < kThreads * kPerThread && Platform::MonotonicMs() < deadline)
        queue->ProcessQueue(false);
    for (auto& poster : posters)
        poster.join();
    queue->ProcessQueue(false);
    EXPECT_EQ(delivered, kThreads * kPerThread);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kPerThread);
}
} // namespace

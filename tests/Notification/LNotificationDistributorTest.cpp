/*
 * Checks LNotificationDistributor's synchronous dispatch: newest registration first, registrations
 * changed from inside a dispatch, re-registration with new flags, results for null and missing
 * arguments, and receivers writing back into a payload. It also covers how clients and
 * distributors keep each other alive through self references, shutdown notices, walking a pool by
 * index, nested posts and posts from several threads. Each Fixture owns a fresh distributor, a
 * call log and a count of destroyed recorders. Tests register Recorders, post, then compare the
 * logged receiver names.
 */
#include "Notification/LNotificationDistributor.h"
#include "Notification/NotificationNames.h"
#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace NV;
using namespace NotificationTest;

using Strings = std::vector<std::string>;

// A distributor whose end a test can see.
struct CountedDistributor : public LNotificationDistributor
{
    // The destructor bumps a counter the caller owns, so a test can tell exactly when the last
    // reference to the distributor went away.
    explicit CountedDistributor(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedDistributor() override { ++*mDestroyed; }
    int* mDestroyed;
};

// A distributor, its receivers and the log of their calls.
struct Fixture
{
    // Every recorder made here writes to this fixture's log and counts its own destruction in
    // destroyed.
    RCPtr<Recorder> Make(const std::string& name)
    {
        return RCPtr<Recorder>(new Recorder(name, &log, &destroyed));
    }

    // Dispatches at once, not through a queue. The tests below expect 0 when receivers were called
    // and 1 when the identifier has no pool or an empty one.
    NVRESULT Post(const wchar_t* name = NID_VALUE_CHANGE)
    {
        return distributor->PostNotification(LNotification::Create(name));
    }

    std::vector<Call> log;
    int destroyed = 0;
    RCPtr<LNotificationDistributor> distributor{new LNotificationDistributor()};
};

// Inheriting Fixture lets test bodies call Make and Post directly. The dispatch-change test builds
// a separate Fixture for each case so that cases stay independent.
struct LNotificationDistributorTest : public ::testing::Test, public Fixture
{
};

TEST_F(LNotificationDistributorTest, CallsNewestRegistrationFirst)
{
    auto a = Make("A"), b = Make("B"), c = Make("C");
    for (auto* r : {&a, &b, &c})
        EXPECT_EQ((*r)->RegisterHandler(distributor, NID_VALUE_CHANGE), InternString(L"NID_VALUE_CHANGE"));
    EXPECT_EQ(Post(), 0);
    // A, B and C were registered in that order and are called in reverse: the newest registration
    // is called first.
    EXPECT_EQ(Names(log), (Strings{"C", "B", "A"}));
    EXPECT_EQ(log[0].id, InternString(NID_VALUE_CHANGE));
}

// What a receiver does to the registrations while it is being called.
TEST_F(LNotificationDistributorTest, RegistrationChangesDuringADispatch)
{
    // actor is the letter of the recorder whose first call runs action. first is the log of the
    // post during which it ran, and second is the log of the next post, showing the settled
    // registrations.
    struct Case
    {
        const char* what;
        const char* actor;
        std::function<void(Fixture&, RCPtr<Recorder>*)> action; // recorders A, B, C, D
        Strings first;
        Strings second;
    };
    // Example, the second case: C is called first and removes A before A's turn, so the running
    // dispatch already skips A (C, B). When B removes C, which has already run, the current pass
    // is unchanged, and only the next post drops C.
    const std::vector<Case> cases = {
        {"unregisters itself",
         "B",
         [](Fixture& f, RCPtr<Recorder>* r) { r[1]->UnregisterHandler(f.distributor, NID_VALUE_CHANGE); },
         {"C", "B", "A"},
         {"C", "A"}},
        {"unregisters one not yet called",
         "C",
         [](Fixture& f, RCPtr<Recorder>* r) { r[0]->UnregisterHandler(f.distributor, NID_VALUE_CHANGE); },
         {"C", "B"},
         {"C", "B"}},
        {"unregisters one already called",
         "B",
         [](Fixture& f, RCPtr<Recorder>* r) { r[2]->UnregisterHandler(f.distributor, NID_VALUE_CHANGE); },
         {"C", "B", "A"},
         {"B", "A"}},
        {"registers a new receiver",
         "C",
         [](Fixture& f, RCPtr<Recorder>* r)
         { EXPECT_NE(r[3]->RegisterHandler(f.distributor, NID_VALUE_CHANGE), nullptr); },
         {"C", "B", "A"},
         {"D", "C", "B", "A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        RCPtr<Recorder> r[] = {f.Make("A"), f.Make("B"), f.Make("C"), f.Make("D")};
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(r[i]->RegisterHandler(f.distributor, NID_VALUE_CHANGE), nullptr);
        bool done = false;
        // Maps the letter to an index: 'A' gives 0 and 'C' gives 2.
        Recorder* actor = r[c.actor[0] - 'A'].Get();
        actor->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
        {
            // std::exchange runs the action only on the actor's first call, so the second post
            // shows the registrations without further changes.
            if (!std::exchange(done, true))
                c.action(f, r);
        };
        f.Post();
        EXPECT_EQ(Names(f.log), c.first);
        f.log.clear();
        f.Post();
        EXPECT_EQ(Names(f.log), c.second);
        for (auto& recorder : r)
            recorder->UnregisterFromAll();
    }
}

// Registering a again with flags 2 returns 1 instead of 0. It replaces a's flags and keeps a in
// slot 0 as the oldest entry, so B is still called first.
TEST_F(LNotificationDistributorTest, RegisteringAgainReplacesFlagsAndKeepsThePlace)
{
    auto a = Make("A"), b = Make("B");
    EXPECT_EQ(distributor->RegisterForNotification(a, NID_VALUE_CHANGE, 4), 0);
    EXPECT_EQ(distributor->RegisterForNotification(b, NID_VALUE_CHANGE, 0), 0);
    EXPECT_EQ(distributor->RegisterForNotification(a, NID_VALUE_CHANGE, 2), 1);
    std::uint32_t flags = 0;
    EXPECT_EQ(distributor->GetClientFlags(a, NID_VALUE_CHANGE, flags), S_OK);
    EXPECT_EQ(flags, 2u);
    auto pool = distributor->FindClientPool(InternString(NID_VALUE_CHANGE));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetCount(), 2);
    EXPECT_EQ(pool->FindClient(a.Get()), 0);
    // If the pool's flags were a combination of all registrations, the old 4 would remain. After
    // the update, only a's 2 and b's 0 count.
    EXPECT_EQ(pool->GetFlags(), 2u); // an update recomputes the pool's flags from the registrations
    EXPECT_EQ(distributor->GetRegistrationCount(), 2);
    Post();
    EXPECT_EQ(Names(log), (Strings{"B", "A"}));
    EXPECT_EQ(distributor->UnregisterClient(a), 1);
    EXPECT_EQ(distributor->UnregisterClient(b), 1);
}

TEST_F(LNotificationDistributorTest, ResultsForEmptyAndMissingArguments)
{
    auto a = Make("A");
    const RCPtr<LNotificationReceiver> none;
    std::uint32_t flags = 0;
    EXPECT_EQ(distributor->RegisterForNotification(none, NID_VALUE_CHANGE), E_INVALIDARG);
    // A null or empty identifier is not an error for RegisterForNotification. It returns 1 and
    // registers nothing, as the E_FAIL from GetClientFlags and the 1 from unregistering show,
    // while UnregisterForNotification rejects an empty identifier with E_INVALIDARG.
    EXPECT_EQ(distributor->RegisterForNotification(a, nullptr), 1);
    EXPECT_EQ(distributor->RegisterForNotification(a, L""), 1);
    EXPECT_EQ(distributor->UnregisterForNotification(none, NID_VALUE_CHANGE), E_INVALIDARG);
    EXPECT_EQ(distributor->UnregisterForNotification(a, L""), E_INVALIDARG);
    EXPECT_EQ(distributor->UnregisterForNotification(a, NID_VALUE_CHANGE), 1);
    EXPECT_EQ(distributor->GetClientFlags(a, nullptr, flags), E_FAIL);
    EXPECT_EQ(distributor->GetClientFlags(a, NID_VALUE_CHANGE, flags), E_FAIL);
    EXPECT_EQ(distributor->UnregisterClient(none), E_INVALIDARG);
    EXPECT_EQ(distributor->PostNotification(ConstNotificationRCPtr()), E_INVALIDARG);
    // Nothing was registered, so no pool exists for the identifier.
    EXPECT_EQ(Post(), 1); // no pool

    // A client without registrations answers 1 before looking at its arguments.
    EXPECT_EQ(a->UnregisterHandler(NotificationDistributorRCPtr(), nullptr), 1);
    // RegisterHandler signals failure with null, whether the distributor or the identifier is
    // missing.
    EXPECT_EQ(a->RegisterHandler(NotificationDistributorRCPtr(), NID_VALUE_CHANGE), nullptr);
    EXPECT_EQ(a->RegisterHandler(distributor, nullptr), nullptr);
    EXPECT_NE(a->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    // Once a holds a registration, its arguments are checked: a null distributor gives
    // E_INVALIDARG, an identifier it never registered gives 1, and a real registration gives 0.
    EXPECT_EQ(a->UnregisterHandler(NotificationDistributorRCPtr(), NID_VALUE_CHANGE), E_INVALIDARG);
    EXPECT_EQ(a->UnregisterHandler(distributor, NID_IDLE), 1);
    EXPECT_EQ(a->UnregisterHandler(distributor, NID_VALUE_CHANGE), 0);
    // Unregistering the last receiver leaves its pool in place with a count of 0, so Post still
    // returns 1 and calls nobody.
    EXPECT_EQ(Post(), 1); // the pool stays, empty
    EXPECT_TRUE(log.empty());
}

TEST_F(LNotificationDistributorTest, PosterReadsBackWhatAReceiverChanged)
{
    auto veto = Make("veto");
    EXPECT_NE(veto->RegisterHandler(distributor, NID_TAB_BECOMING_UNSELECTED), nullptr);
    // The payload is shared, not copied, so whatever the receiver sets is visible to the poster
    // once the synchronous post returns. This is how a receiver can cancel the tab change.
    veto->mAction = [](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n)
    {
        RCPtr<Payload> payload = DynamicCast<Payload>(n->GetPayload());
        payload->mCancel = true;
        payload->mValue = 7;
    };
    RCPtr<Payload> payload(new Payload());
    distributor->PostNotification(LNotification::Create(NID_TAB_BECOMING_UNSELECTED, payload));
    EXPECT_TRUE(payload->mCancel);
    EXPECT_EQ(payload->mValue, 7);
    veto->UnregisterFromAll();
}

TEST_F(LNotificationDistributorTest, LastOutsideReleaseOfAClientRemovesAllItsRegistrations)
{
    int distributorsDestroyed = 0;
    RCPtr<LNotificationDistributor> other(new CountedDistributor(&distributorsDestroyed));
    auto a = Make("A");
    auto b = Make("B");
    EXPECT_NE(a->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    EXPECT_NE(a->RegisterHandler(distributor, NID_LEFT_CLICK), nullptr);
    EXPECT_NE(a->RegisterHandler(other, NID_VALUE_CHANGE), nullptr);
    EXPECT_NE(b->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    EXPECT_EQ(a->GetRegistrationCount(), 3);
    // Each of a's three registrations holds a self reference on a, so the test's pointer is its
    // only outside one.
    EXPECT_EQ(a->GetRefCount(), 4); // one outside, three registrations
    EXPECT_EQ(a->GetSelfRefCount(), 3);
    EXPECT_EQ(distributor->GetRegistrationCount(), 3);

    // Dropping the last outside reference removes every registration a had, on both distributors,
    // and destroys a. B's registration is untouched.
    a = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(distributor->GetRegistrationCount(), 1);
    EXPECT_EQ(other->GetRegistrationCount(), 0);
    // Registrations also held self references on the distributor they were made with. other is
    // back to the test's pointer alone once a's registration is gone.
    EXPECT_EQ(other->GetRefCount(), 1); // its own references to itself went with the registrations
    EXPECT_EQ(other->GetSelfRefCount(), 0);
    Post();
    EXPECT_EQ(Names(log), (Strings{"B"}));

    // A distributor that only registrations hold goes when its last registration does.
    EXPECT_NE(b->RegisterHandler(other, NID_IDLE), nullptr);
    // other now survives only through b's registration.
    other = nullptr;
    EXPECT_EQ(distributorsDestroyed, 0);
    // Destroying b removes that registration, so other is destroyed with it.
    b = nullptr;
    EXPECT_EQ(distributorsDestroyed, 1);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(LNotificationDistributorTest, ShutdownNoticeEmptiesEveryPool)
{
    auto a = Make("A"), b = Make("B");
    EXPECT_NE(a->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    EXPECT_NE(a->RegisterHandler(distributor, NID_LEFT_CLICK), nullptr);
    EXPECT_NE(b->RegisterHandler(distributor, NID_LEFT_CLICK), nullptr);
    // Every pool stays but is empty afterwards, both clients lose their registrations, and the
    // distributor's self references are released, which brings its count back to 1.
    EXPECT_EQ(distributor->NotifyClientsOfShutdown(), S_OK);
    EXPECT_EQ(distributor->GetRegistrationCount(), 0);
    EXPECT_EQ(distributor->FindClientPool(InternString(NID_LEFT_CLICK))->GetCount(), 0);
    EXPECT_EQ(distributor->FindClientPool(InternString(NID_VALUE_CHANGE))->GetCount(), 0);
    EXPECT_EQ(a->GetRegistrationCount(), 0);
    EXPECT_EQ(b->GetSelfRefCount(), 0);
    EXPECT_EQ(distributor->GetRefCount(), 1);
    EXPECT_FALSE(distributor->IsClientRegistered(a));
}

TEST_F(LNotificationDistributorTest, IndexByIndexWalk)
{
    auto a = Make("A"), b = Make("B"), c = Make("C");
    for (auto* r : {&a, &b, &c})
        EXPECT_NE((*r)->RegisterHandler(distributor, NID_SIBLING_KEY), nullptr);
    auto pool = distributor->FindClientPool(InternString(NID_SIBLING_KEY));
    RCPtr<LNotification> key = LNotification::Create(NID_SIBLING_KEY);
    // With three receivers, index 3 is past the end: the call returns 3 and calls no one.
    EXPECT_EQ(pool->DispatchToIndex(distributor, 3, key), 3); // not below the count
    EXPECT_TRUE(log.empty());
    // Walks from the top index down, continuing one below each returned index: 2 calls C, 1 calls
    // B and 0 calls A.
    for (std::int32_t i = pool->GetCount() - 1; i >= 0;)
        i = pool->DispatchToIndex(distributor, i, key) - 1;
    EXPECT_EQ(Names(log), (Strings{"C", "B", "A"}));
    // Unregistering the one being called keeps the walk's place.
    log.clear();
    b->mAction = [&](const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
    {
        b->UnregisterHandler(distributor, NID_SIBLING_KEY);
    };
    // B unregisters itself while being called, yet 1 is returned, so the walk still goes on to 0
    // and A is not skipped.
    EXPECT_EQ(pool->DispatchToIndex(distributor, 1, key), 1);
    EXPECT_EQ(pool->DispatchToIndex(distributor, 0, key), 0);
    EXPECT_EQ(Names(log), (Strings{"B", "A"}));
    for (auto* r : {&a, &b, &c})
        (*r)->UnregisterFromAll();
}

TEST_F(LNotificationDistributorTest, NestedPostOfTheSameIdentifierContinuesBelowTheNestedOne)
{
    auto a = Make("A"), b = Make("B"), c = Make("C");
    for (auto* r : {&a, &b, &c})
        EXPECT_NE((*r)->RegisterHandler(distributor, NID_VALUE_CHANGE), nullptr);
    bool nested = false;
    // C posts the same identifier again on its first call only; the nested flag stops any further
    // nesting.
    c->mAction = [&](const NotificationDistributorRCPtr& d, const ConstNotificationRCPtr&)
    {
        if (!std::exchange(nested, true))
            d->PostNotification(LNotification::Create(NID_VALUE_CHANGE));
    };
    Post();
    // Four entries, not six: the nested dispatch calls C, B and A, and the outer dispatch does not
    // call B and A again after it.
    EXPECT_EQ(Names(log), (Strings{"C", "C", "B", "A"}));
    for (auto* r : {&a, &b, &c})
        (*r)->UnregisterFromAll();
}

// A receiver that only counts, safe to call from several threads.
struct Counter : public LNotificationClient
{
    NVRESULT OnNotification(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&) override
    {
        ++mCalls;
        return S_OK;
    }
    std::atomic<int> mCalls{0};
};

TEST_F(LNotificationDistributorTest, DispatchesOnSeveralThreadsReachEveryoneOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPosts = 300;
    std::vector<RCPtr<Counter>> counters;
    for (int i = 0; i < 5; ++i)
    {
        counters.emplace_back(new Counter());
        EXPECT_NE(counters.back()->RegisterHandler(distributor, NID_MIDI_DATA_CAPTURED), nullptr);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kPosts; ++i)
                    distributor->PostNotification(LNotification::Create(NID_MIDI_DATA_CAPTURED));
            });
    for (auto& thread : threads)
        thread.join();
    for (auto& counter : counters)
    {
        // Each of the five counters must see exactly 4 × 300 = 1200 calls: no call lost and none
        // repeated under concurrent dispatch.
        EXPECT_EQ(counter->mCalls.load(), kThreads * kPosts);
        counter->UnregisterFromAll();
    }
}
} // namespace

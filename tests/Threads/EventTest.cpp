/*
 * Checks the three event kinds against one table of expectations. Each table entry builds a fresh
 * event and says whether its signal survives a successful wait, and the parameterised tests run
 * the signal and wake-up rules against every entry. Separate tests cover the waiter flag, a race
 * between sets and short time-outs on the auto kind, and the reference-counted wrappers.
 */
#include "Threads/Event.h"
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"
#include "Threads/LEvent.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace NV;
using NV::Test::PollUntil;

// Long enough that a passing wait never reaches it, so a WAIT_TIMEOUT from such a wait means a
// lost signal rather than a slow machine.
constexpr NVDWORD kEventWaitMs = 10000;

// One event kind under test: a display name, a factory giving each test a fresh event, and whether
// the kind keeps its signal.
struct Flavour
{
    const char* name;
    std::unique_ptr<Event> (*make)();
    bool stays; // a set event stays set after a successful wait
};

// Event(true) is the kind whose signal is consumed (stays false) and Event(false) the kind that
// keeps it; TrafficLight is expected to keep it as well.
const Flavour kFlavours[] = {
    {"Event(auto)", [] { return std::make_unique<Event>(true); }, false},
    {"Event(manual)", [] { return std::make_unique<Event>(false); }, true},
    {"TrafficLight", []() -> std::unique_ptr<Event> { return std::make_unique<TrafficLight>(); }, true},
};

class EventFlavours : public ::testing::TestWithParam<Flavour>
{
};

TEST_P(EventFlavours, SignalIsConsumedOnlyByAutoReset)
{
    const auto event = GetParam().make();
    EXPECT_FALSE(event->IsSignalled());
    // Both a zero and a short nonzero time-out report WAIT_TIMEOUT, so every kind starts
    // unsignalled.
    EXPECT_EQ(event->Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(event->Wait(2), WAIT_TIMEOUT);

    // Set with nobody waiting: the signal waits for the next wait.
    EXPECT_TRUE(event->Set());
    EXPECT_TRUE(event->Set()); // setting a set event changes nothing
    // On the auto kind IsSignalled itself takes the pending signal, so the zero wait on the next
    // line times out; the keeping kinds still find it.
    EXPECT_TRUE(event->IsSignalled());
    EXPECT_EQ(event->Wait(0) == WAIT_OBJECT_0, GetParam().stays);
    EXPECT_EQ(event->IsSignalled(), GetParam().stays);

    // A long wait succeeds on every kind; the zero wait right after it succeeds only where the
    // signal stays.
    event->Set();
    EXPECT_EQ(event->Wait(kEventWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(event->Wait(0) == WAIT_OBJECT_0, GetParam().stays);

    event->Set();
    // Reset clears the signal on every kind, SetRaw and ResetRaw return nonzero on success, and
    // after the raw reset a zero wait times out.
    EXPECT_TRUE(event->Reset());
    EXPECT_FALSE(event->IsSignalled());
    EXPECT_NE(event->SetRaw(), 0);
    EXPECT_NE(event->ResetRaw(), 0);
    EXPECT_EQ(event->Wait(0), WAIT_TIMEOUT);
}

TEST_P(EventFlavours, SetReleasesOneWaiterOrAll)
{
    const auto event = GetParam().make();
    constexpr int kWaiters = 3;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back(
            [&]
            {
                if (event->Wait(kEventWaitMs) == WAIT_OBJECT_0)
                    ++released;
            });
    // This only proves that at least one waiter has arrived; on the auto kind a signal set before
    // the others arrive stays pending until one of them waits, so the counts below hold either
    // way.
    ASSERT_TRUE(PollUntil([&] { return event->HasWaiters(); }));

    event->Set();
    if (GetParam().stays)
    {
        EXPECT_TRUE(PollUntil([&] { return released == kWaiters; }));
        EXPECT_TRUE(event->IsSignalled());
    }
    else
    {
        // One signal, one waiter: the others stay asleep until they get their own.
        ASSERT_TRUE(PollUntil([&] { return released == 1; }));
        // The pause gives a wrongly woken second waiter time to show in the count before it is
        // checked.
        Platform::SleepMs(20);
        EXPECT_EQ(released, 1);
        // Each of these two signals releases one remaining waiter, so released reaches 3 and the
        // joins below return.
        event->Set();
        ASSERT_TRUE(PollUntil([&] { return released == 2; }));
        event->Set();
    }
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released, kWaiters);
    EXPECT_FALSE(event->HasWaiters());
    // On the auto kind the three signals were each taken by one waiter, so none is left pending.
    EXPECT_EQ(event->IsSignalled(), GetParam().stays);
}

// The name is the first five characters of the flavour plus its index, e.g. "Event(auto)" at index
// 0 gives "Event0"; the index keeps the two "Event" kinds apart.
INSTANTIATE_TEST_SUITE_P(All, EventFlavours, ::testing::ValuesIn(kFlavours),
                         [](const auto& info)
                         { return std::string(info.param.name).substr(0, 5) + std::to_string(info.index); });

TEST(Event, HasWaitersOnlyWhileAThreadIsInsideAWait)
{
    Event event(true);
    EXPECT_FALSE(event.HasWaiters());
    // With INFINITE the thread can leave only through the Set below, so the join hangs if Set
    // fails to wake it.
    std::thread waiter([&] { EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0); });
    EXPECT_TRUE(PollUntil([&] { return event.HasWaiters(); }));
    event.Set();
    waiter.join();
    EXPECT_FALSE(event.HasWaiters());
}

// Sets race with waiters whose short time-outs keep running out: every signal must be taken by
// exactly one waiter, none lost to a waiter that was just leaving, none taken twice.
TEST(Event, AutoResetSignalsRacingShortWaitsAreTakenExactlyOnce)
{
    constexpr int kSignals = 2000;
    Event event(true);
    Event taken(true);
    std::atomic<int> takes{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back(
            [&, i]
            {
                while (!done)
                    if (event.Wait(i % 2) == WAIT_OBJECT_0) // 0 and 1 ms: time-outs all the time
                    {
                        ++takes;
                        // An extra take of a single signal would push takes past kSignals, even
                        // though the auto-reset acknowledgment would absorb it.
                        taken.Set();
                    }
            });
    // A new signal is set only after the previous one was acknowledged, so at most one is ever
    // pending; a lost one stops the loop after kEventWaitMs with acknowledged short.
    int acknowledged = 0;
    for (int i = 0; i < kSignals; ++i)
    {
        event.Set();
        if (taken.Wait(kEventWaitMs) != WAIT_OBJECT_0)
            break;
        ++acknowledged;
    }
    // Waiters read done only between waits, so each of them leaves within about 1 ms of this
    // store.
    done = true;
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(acknowledged, kSignals);
    EXPECT_EQ(takes, kSignals);
    EXPECT_FALSE(event.IsSignalled());
}

TEST(Event, CountedFlavoursKeepTheirSemantics)
{
    RCPtr<LEvent> autoEvent = MakeRC<LEvent>();
    autoEvent->Set();
    EXPECT_TRUE(autoEvent->IsSignalled());
    // Reading the auto-reset counted event takes its signal, so a second read finds it clear.
    EXPECT_FALSE(autoEvent->IsSignalled());

    RCPtr<LWrapper<TrafficLight, LRefCountedObject>> light =
        MakeRC<LWrapper<TrafficLight, LRefCountedObject>>();
    light->Set();
    EXPECT_TRUE(light->IsSignalled());
    EXPECT_TRUE(light->IsSignalled());
    // The copy keeps the light alive after the first pointer is cleared, and the light's signal
    // survives that.
    RCPtr<LWrapper<TrafficLight, LRefCountedObject>> shared = light;
    light = nullptr;
    EXPECT_EQ(shared->Wait(0), WAIT_OBJECT_0);
}
} // namespace

// Delivery of captured messages: receivers newest first on the service's one delivery thread,
// in arrival order; per-receiver filters; the capture center; the shared instance and its end.
#include "MidiServiceTestSupport.h"
#include "Platform/DebugOutput.h"

#include "Notification/LNotificationCenter.h"
#include "Notification/NotificationNames.h"
#include "tests/support/Polling.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
using namespace MidiServiceTest;

class RejectStatus : public LIMidiFilter
{
public:
    explicit RejectStatus(std::uint8_t status) : mStatus(status) {}
    bool Accept(const signed char* data, std::int32_t count) override
    {
        return count == 0 || static_cast<std::uint8_t>(data[0]) != mStatus;
    }
    RCPtr<LRefCountedObject> CreateCopy() const override { return MakeRC<RejectStatus>(mStatus); }
    const std::uint8_t mStatus;
};

class MidiDelivery : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto& recorder : {a, b})
            recorder->UnregisterFromAll();
        service = nullptr;
        ReleaseSharedService();
    }

    void Queue(const Bytes& bytes)
    {
        const auto data = LMidiCaptureNotificationData::Create(nullptr, L"test");
        data->AppendBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        service->QueueCapturedData(data);
    }
    void Register(const RCPtr<Recorder>& recorder)
    {
        EXPECT_NE(
            recorder->RegisterHandler(NotificationDistributorRCPtr(service.Get()), NID_MIDI_DATA_CAPTURED),
            nullptr);
    }

    RCPtr<LWinmmMidiComm> service = DynamicCast<LWinmmMidiComm>(LWinmmMidiComm::Create());
    RCPtr<Recorder> a = MakeRC<Recorder>();
    RCPtr<Recorder> b = MakeRC<Recorder>();
};

TEST_F(MidiDelivery, NewestReceiverFirstWithOneNotificationPerMessage)
{
    std::mutex lock;
    std::vector<char> order;
    a->SetOnHeard(
        [&]
        {
            std::lock_guard held(lock);
            order.push_back('a');
        });
    b->SetOnHeard(
        [&]
        {
            std::lock_guard held(lock);
            order.push_back('b');
        });
    Register(a);
    Register(b);
    Queue({0x90, 0x3C, 0x7F});
    ASSERT_TRUE(a->WaitFor(1));
    ASSERT_TRUE(b->WaitFor(1));
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
    const auto heardA = a->GetHeard();
    const auto heardB = b->GetHeard();
    ASSERT_EQ(heardA.size(), 1u);
    EXPECT_EQ(heardA[0].notification, heardB[0].notification);
    EXPECT_EQ(a->GetMessages()[0], (Bytes{0x90, 0x3C, 0x7F}));
    EXPECT_NE(heardA[0].thread, std::this_thread::get_id());
}

TEST_F(MidiDelivery, MessagesArriveInOrderOnOneThread)
{
    Register(a);
    constexpr int kCount = 300;
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
                Queue({0x90, static_cast<std::uint8_t>(i & 0x7F), static_cast<std::uint8_t>(i >> 7)});
        });
    producer.join();
    ASSERT_TRUE(a->WaitFor(kCount));
    const auto heard = a->GetHeard();
    const auto messages = a->GetMessages();
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(messages[i],
                  (Bytes{0x90, static_cast<std::uint8_t>(i & 0x7F), static_cast<std::uint8_t>(i >> 7)}));
        EXPECT_EQ(heard[i].thread, heard[0].thread);
    }
}

// A receiver that throws costs the message it threw on, not the service: the failure is
// reported and the next message reaches every receiver.
TEST_F(MidiDelivery, ReceiverThatThrowsIsReportedAndDeliveryGoesOn)
{
    std::atomic<bool> thrown{false};
    b->SetOnHeard(
        [&]
        {
            if (!thrown.exchange(true))
                throw std::runtime_error("receiver failed");
        });
    Register(a);
    Register(b);
    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    Queue({0x90, 0x3C, 0x7F});
    Queue({0x80, 0x3C, 0x00});
    const bool heard = a->WaitFor(1) && b->WaitFor(1);
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    ASSERT_TRUE(heard);
    // b, the newest, is called first and threw, so a never heard the first message.
    EXPECT_EQ(a->GetMessages(), std::vector<Bytes>{(Bytes{0x80, 0x3C, 0x00})});
    EXPECT_EQ(b->GetMessages(), std::vector<Bytes>{(Bytes{0x80, 0x3C, 0x00})});
    EXPECT_NE(report.find(": receiver failed : NVRESULT = 80004005"), std::string::npos) << report;
}

TEST_F(MidiDelivery, FilterHidesMessagesFromItsOwnReceiverOnly)
{
    Register(a);
    Register(b);
    EXPECT_EQ(service->SetMidiFilter(a.Get(), MakeRC<RejectStatus>(0xF8)), S_OK);
    Queue({0xF8});
    Queue({0xC0, 0x01});
    ASSERT_TRUE(a->WaitFor(1));
    ASSERT_TRUE(b->WaitFor(2));
    EXPECT_EQ(a->GetMessages(), std::vector<Bytes>{(Bytes{0xC0, 0x01})});
    EXPECT_EQ(b->GetMessages(), (std::vector<Bytes>{{0xF8}, {0xC0, 0x01}}));

    // Rejected by every receiver: nobody hears it, while the message after it is heard.
    EXPECT_EQ(service->SetMidiFilter(b.Get(), MakeRC<RejectStatus>(0xF8)), S_OK);
    Queue({0xF8, 0x02});
    Queue({0xC0, 0x02});
    ASSERT_TRUE(a->WaitFor(2));
    ASSERT_TRUE(b->WaitFor(3));
    EXPECT_EQ(a->GetMessages(), (std::vector<Bytes>{{0xC0, 0x01}, {0xC0, 0x02}}));
    EXPECT_EQ(b->GetMessages(), (std::vector<Bytes>{{0xF8}, {0xC0, 0x01}, {0xC0, 0x02}}));
}

TEST_F(MidiDelivery, FiltersAreStoredAndHandedOutAsCopies)
{
    RCPtr<LIMidiFilter> out(MakeRC<RejectStatus>(1));
    service->GetMidiFilter(out, a.Get());
    EXPECT_FALSE(out);

    const RCPtr<LIMidiFilter> given = MakeRC<RejectStatus>(0xF8);
    ASSERT_EQ(service->SetMidiFilter(a.Get(), given), S_OK);
    RCPtr<LIMidiFilter> first;
    RCPtr<LIMidiFilter> second;
    service->GetMidiFilter(first, a.Get());
    service->GetMidiFilter(second, a.Get());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, given);
    EXPECT_NE(first, second);
    EXPECT_EQ(DynamicCast<RejectStatus>(first)->mStatus, 0xF8);

    ASSERT_EQ(service->SetMidiFilter(a.Get(), MakeRC<RejectStatus>(0x90)), S_OK);
    service->GetMidiFilter(first, a.Get());
    EXPECT_EQ(DynamicCast<RejectStatus>(first)->mStatus, 0x90);

    EXPECT_EQ(service->SetMidiFilter(b.Get(), RCPtr<LIMidiFilter>()), S_OK); // no entry: nothing
    EXPECT_EQ(service->SetMidiFilter(a.Get(), RCPtr<LIMidiFilter>()), S_OK);
    service->GetMidiFilter(first, a.Get());
    EXPECT_FALSE(first);
}

TEST_F(MidiDelivery, CaptureCenterGetsItsOwnQueuedCopy)
{
    const RCPtr<LNotificationCenter> first = LNotificationCenter::Create(L"midi capture test");
    const RCPtr<LNotificationCenter> second = LNotificationCenter::Create(L"midi capture test 2");
    LMidiCommInterface::CenterRCPtr previous(second);
    service->SetCaptureCenter(previous, first);
    EXPECT_FALSE(previous);
    service->SetCaptureCenter(previous, first);
    EXPECT_EQ(previous, first);
    LMidiCommInterface::CenterRCPtr current;
    service->GetCaptureCenter(current);
    EXPECT_EQ(current, first);

    const RCPtr<Recorder> onCenter = MakeRC<Recorder>();
    EXPECT_NE(onCenter->RegisterHandler(NotificationDistributorRCPtr(first.Get()), NID_MIDI_DATA_CAPTURED),
              nullptr);
    Register(a);
    Queue({0xF8});
    ASSERT_TRUE(a->WaitFor(1));
    EXPECT_TRUE(onCenter->GetHeard().empty()); // queued, not yet drained
    first->ProcessQueue(false);
    ASSERT_EQ(onCenter->GetHeard().size(), 1u);
    EXPECT_EQ(onCenter->GetHeard()[0].payload, a->GetHeard()[0].payload);
    EXPECT_NE(onCenter->GetHeard()[0].notification, a->GetHeard()[0].notification);

    service->SetCaptureCenter(previous, LMidiCommInterface::CenterRCPtr());
    onCenter->UnregisterFromAll();
}

TEST_F(MidiDelivery, QueryDoubleIsNotSupported)
{
    double value = 7.0;
    EXPECT_EQ(service->QueryDouble(value), E_NOTIMPL);
    EXPECT_EQ(value, 0.0);
    EXPECT_STREQ(service->ToString().GetBuffer(), L"LWinmmMidiComm");
}

// The shared instance is recognised by a capture center set on it.
bool IsMarked(const RCPtr<LMidiCommInterface>& service, const LMidiCommInterface::CenterRCPtr& marker)
{
    LMidiCommInterface::CenterRCPtr center;
    service->GetCaptureCenter(center);
    return center == marker && marker;
}

TEST(MidiSharedService, LivesWhileHeldAndIsBuiltAfreshAfterwards)
{
    const auto marker = LNotificationCenter::Create(L"midi marker");
    RCPtr<LMidiCommInterface> first = LWinmmMidiComm::Create();
    LMidiCommInterface::CenterRCPtr previous;
    first->SetCaptureCenter(previous, marker);
    EXPECT_TRUE(IsMarked(LWinmmMidiComm::Create(), marker));
    EXPECT_EQ(first, LWinmmMidiComm::Create());
    first = nullptr;
    EXPECT_FALSE(IsMarked(LWinmmMidiComm::Create(), marker));
}

TEST(MidiSharedService, LastReleaseInsideADeliveryEndsTheServiceOnItsOwnThread)
{
    const auto marker = LNotificationCenter::Create(L"midi marker");
    auto service = DynamicCast<LWinmmMidiComm>(LWinmmMidiComm::Create());
    service->SetStopTimeout(kWaitMs);
    LMidiCommInterface::CenterRCPtr previous;
    service->SetCaptureCenter(previous, marker);

    const RCPtr<Recorder> recorder = MakeRC<Recorder>();
    EXPECT_NE(recorder->RegisterHandler(NotificationDistributorRCPtr(service.Get()), NID_MIDI_DATA_CAPTURED),
              nullptr);
    std::atomic<bool> released{false};
    recorder->SetOnHeard(
        [&]
        {
            // The receiver lets go of everything it had of the service, from the delivery thread.
            recorder->UnregisterFromAll();
            service = nullptr;
            released = true;
        });
    const auto data = LMidiCaptureNotificationData::Create(nullptr, L"test");
    service->QueueCapturedData(data);
    ASSERT_TRUE(NV::Test::PollUntil([&] { return released.load(); }));
    // Once the delivery has ended the service is gone and a new one is built.
    EXPECT_TRUE(NV::Test::PollUntil([&] { return !IsMarked(LWinmmMidiComm::Create(), marker); }));
}

// What the exit test's child process and its delivery thread tell each other. Never destroyed.
struct ExitProbe
{
    std::mutex lock;
    std::condition_variable changed;
    bool tablesGone = false;
    bool done = false;

    void Set(bool ExitProbe::*flag)
    {
        std::lock_guard held(lock);
        this->*flag = true;
        changed.notify_all();
    }
    void WaitFor(bool ExitProbe::*flag, std::uint32_t timeoutMs)
    {
        std::unique_lock held(lock);
        changed.wait_for(held, std::chrono::milliseconds(timeoutMs), [&] { return this->*flag; });
    }
};

// Runs in a child process: the process exits while a delivery is still running, and the
// delivery's last work, on the service's delivery thread, unregisters its receiver (which reads
// the table of interned names) and ends the service. The table must outlive that work.
void ExitWhileADeliveryEndsTheService()
{
    static ExitProbe* const probe = new ExitProbe;
    // Made before the framework's tables, so its destruction comes after theirs: the point
    // where a delivery still running would find them freed. It waits there for the delivery.
    struct AfterTheTables
    {
        ~AfterTheTables()
        {
            probe->Set(&ExitProbe::tablesGone);
            probe->WaitFor(&ExitProbe::done, kWaitMs);
        }
    };
    static AfterTheTables after;

    auto service = DynamicCast<LWinmmMidiComm>(LWinmmMidiComm::Create());
    const RCPtr<Recorder> recorder = MakeRC<Recorder>();
    EXPECT_NE(recorder->RegisterHandler(NotificationDistributorRCPtr(service.Get()), NID_MIDI_DATA_CAPTURED),
              nullptr);
    recorder->SetOnHeard(
        [&service, receiver = recorder.Get()]
        {
            // An exit that waits for the delivery holds the tables until it is done: then this
            // wait only runs out.
            probe->WaitFor(&ExitProbe::tablesGone, 1000);
            receiver->UnregisterFromAll();
            service = nullptr;
            probe->Set(&ExitProbe::done);
        });
    service->QueueCapturedData(LMidiCaptureNotificationData::Create(nullptr, L"test"));
    std::exit(0);
}

TEST(MidiSharedServiceExit, ExitWaitsForADeliveryThatEndsTheService)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileADeliveryEndsTheService(), testing::ExitedWithCode(0), "");
}
} // namespace

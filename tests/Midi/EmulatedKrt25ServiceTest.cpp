// The service against the emulated KRT25 on the virtual driver, as the update engine uses it:
// queries out and replies in as capture notifications, a long reply reassembled once, the
// device's restart into its bootloader, and its ports vanishing and returning.
#include "MidiServiceTestSupport.h"

#include "Notification/LMidiConnectionStatusChangedNotificationData.h"
#include "Notification/NotificationNames.h"
#include "tests/support/LEmulatedKrt25.h"
#include "tests/support/Polling.h"

namespace
{
using namespace MidiServiceTest;
using namespace TestSupport;

// The query the emulated device answers with an info reply; Send returns 6 for it, the query's
// length in bytes.
const Bytes kInfoQuery{0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7};
// After this message the device restarts into its bootloader, which the restart test waits for
// through WaitForMode.
const Bytes kEnterUpdateMode{0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7};

class EmulatedKrt25Service : public VirtualDriverTest
{
protected:
    // Each call builds a fresh config, so BuildInfoReply(Fast().firmwareVersion) in the tests uses
    // the same version the emulator was built with; restartMs of 30 keeps the restart short
    // against the tests' waits.
    static Krt25Config Fast()
    {
        Krt25Config config;
        config.restartMs = 30;
        return config;
    }

    void SetUp() override
    {
        VirtualDriverTest::SetUp();
        // The recorder is registered on the service before Open, for captured data and for both
        // ports' connection status changes.
        const NotificationDistributorRCPtr distributor(service.Get());
        for (const wchar_t* id : {NID_MIDI_DATA_CAPTURED, NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED,
                                  NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED})
            EXPECT_NE(recorder->RegisterHandler(distributor, id), nullptr);
        Open();
    }
    void TearDown() override
    {
        // The recorder is unregistered first so no delivery reaches it during teardown; the
        // emulator, built on *driver, is reset before the base class tears the driver down.
        recorder->UnregisterFromAll();
        input = nullptr;
        output = nullptr;
        service = nullptr;
        emulator.reset();
        VirtualDriverTest::TearDown();
    }

    void Open()
    {
        // Both ports are opened by the name KRT25, the same name the restart test opens again.
        ASSERT_EQ(service->OpenInputPort(L"KRT25", input, false), 0);
        ASSERT_EQ(service->OpenOutputPort(L"KRT25", output, false), 0);
    }
    NVRESULT Send(const Bytes& message)
    {
        // The tests expect the message's length in bytes on success and E_FAIL while the ports are
        // absent.
        return service->SendToPort(output, message.data(), static_cast<std::uint32_t>(message.size()));
    }

    RCPtr<LWinmmMidiComm> service = Service();
    std::unique_ptr<LEmulatedKrt25> emulator = std::make_unique<LEmulatedKrt25>(*driver, Fast());
    RCPtr<Recorder> recorder = MakeRC<Recorder>();
    LMidiCommInterface::PortRCPtr input;
    LMidiCommInterface::PortRCPtr output;
};

TEST_F(EmulatedKrt25Service, QueriesAreAnsweredInOrder)
{
    constexpr std::size_t kQueries = 5;
    for (std::size_t i = 0; i < kQueries; ++i)
        ASSERT_EQ(Send(kInfoQuery), 6);
    // Five queries out, five replies in, each the same info reply; the device's log holds each
    // query in the order sent.
    ASSERT_TRUE(recorder->WaitFor(kQueries));
    const Bytes reply = emulator->Device().BuildInfoReply(Fast().firmwareVersion);
    EXPECT_EQ(recorder->GetMessages(), std::vector<Bytes>(kQueries, reply));
    const auto log = emulator->Device().GetLog();
    ASSERT_EQ(log.size(), kQueries);
    EXPECT_EQ(log[0].message, kInfoQuery);
}

TEST_F(EmulatedKrt25Service, LongReplyIsDeliveredOnceWhole)
{
    // The 600-byte message and the short one after it are fed in from the device side; they must
    // arrive as exactly two messages, the long one whole.
    const Bytes longReply = SysEx(600);
    emulator->ProgramInput()->Send(longReply);
    emulator->ProgramInput()->Send({0x90, 0x3C, 0x7F});
    ASSERT_TRUE(recorder->WaitFor(2));
    EXPECT_EQ(recorder->GetMessages(), (std::vector<Bytes>{longReply, {0x90, 0x3C, 0x7F}}));
}

TEST_F(EmulatedKrt25Service, PortsOpenedAgainAfterTheRestartReachTheBootloader)
{
    ASSERT_EQ(Send(kEnterUpdateMode), 6);
    ASSERT_TRUE(emulator->Device().WaitForMode(LKrt25Device::Mode::Bootloader, kWaitMs));
    // The engine opens the ports by name again, as often as it takes: the same ports come back,
    // reopened and listening.
    LMidiCommInterface::PortRCPtr sameInput = input;
    // The old port objects are kept so the reopened ones can be compared with them by identity.
    LMidiCommInterface::PortRCPtr sameOutput = output;
    // PollUntil retries the opens while the device's ports are gone during its restart.
    ASSERT_TRUE(NV::Test::PollUntil(
        [&]
        {
            return service->OpenInputPort(L"KRT25", input, false) == 0 &&
                   service->OpenOutputPort(L"KRT25", output, false) == 0;
        }));
    EXPECT_EQ(input, sameInput);
    EXPECT_EQ(output, sameOutput);
    ASSERT_EQ(Send(kInfoQuery), 6);
    ASSERT_TRUE(recorder->WaitFor(1));
    // The bootloader answers with a reply built from a default Krt25Version, not the configured
    // firmware version.
    EXPECT_EQ(recorder->GetMessages(), std::vector<Bytes>{emulator->Device().BuildInfoReply(Krt25Version{})});
}

TEST_F(EmulatedKrt25Service, VanishingAndReturningPortsArePosted)
{
    emulator->ProgramInput()->SetPresent(false);
    emulator->ProgramOutput()->SetPresent(false);
    EXPECT_EQ(service->CheckAllPortConnections(), S_OK);
    // With both ports gone, sending fails with E_FAIL.
    EXPECT_EQ(Send(kInfoQuery), E_FAIL);
    emulator->ProgramInput()->SetPresent(true);
    emulator->ProgramOutput()->SetPresent(true);
    EXPECT_EQ(service->CheckAllPortConnections(), S_OK);

    std::vector<std::int32_t> connected;
    for (const auto& heard : recorder->GetHeard())
    {
        if (const auto* data =
                dynamic_cast<const LMidiConnectionStatusChangedNotificationData*>(heard.payload.Get()))
            connected.push_back(data->mConnected);
    }
    // Two disconnections, then two reconnections, one for each port.
    EXPECT_EQ(connected, (std::vector<std::int32_t>{0, 0, 1, 1}));
    // Cleared so the reply after the ports return is the only message GetMessages reports.
    recorder->Clear();

    ASSERT_EQ(Send(kInfoQuery), 6);
    ASSERT_TRUE(recorder->WaitFor(1));
    EXPECT_EQ(recorder->GetMessages(),
              std::vector<Bytes>{emulator->Device().BuildInfoReply(Fast().firmwareVersion)});
}
} // namespace

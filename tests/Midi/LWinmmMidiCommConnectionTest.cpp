// Connection checks of open ports: a vanished device is reported once, its return once, both to
// the service's receivers on the calling thread and, queued, to the connection center.
#include "MidiServiceTestSupport.h"

#include "Midi/LWinmmMidiCapturePort.h"
#include "Notification/LMidiConnectionStatusChangedNotificationData.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/NotificationNames.h"
#include "Utilities/Storage/InternString.h"

namespace
{
using namespace MidiServiceTest;

class MidiConnectionCheck : public VirtualDriverTest
{
protected:
    // Both recorders are registered before the ports open. The service's recorder hears captures
    // as well as connection changes, while the center's recorder hears only connection changes.
    void SetUp() override
    {
        VirtualDriverTest::SetUp();
        const NotificationDistributorRCPtr distributor(service.Get());
        for (const wchar_t* id : {NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED,
                                  NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED, NID_MIDI_DATA_CAPTURED})
            EXPECT_NE(recorder->RegisterHandler(distributor, id), nullptr);
        EXPECT_NE(onCenter->RegisterHandler(NotificationDistributorRCPtr(center.Get()),
                                            NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED),
                  nullptr);
        EXPECT_NE(onCenter->RegisterHandler(NotificationDistributorRCPtr(center.Get()),
                                            NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED),
                  nullptr);
        // previous receives the center that was set before; the test does not use it.
        LMidiCommInterface::CenterRCPtr previous;
        service->SetConnectionCenter(previous, center);
        ASSERT_EQ(service->OpenInputPort(L"KRT25", input, false), 0);
        ASSERT_EQ(service->OpenOutputPort(L"KRT25", output, false), 0);
    }
    void TearDown() override
    {
        recorder->UnregisterFromAll();
        onCenter->UnregisterFromAll();
        input = nullptr;
        output = nullptr;
        service = nullptr;
        VirtualDriverTest::TearDown();
    }

    // The (identifier, connected) of each connection change heard since the last call.
    std::vector<std::pair<const wchar_t*, std::int32_t>> Changes(const RCPtr<Recorder>& from)
    {
        std::vector<std::pair<const wchar_t*, std::int32_t>> changes;
        for (const auto& heard : from->GetHeard())
        {
            if (const auto* data =
                    dynamic_cast<const LMidiConnectionStatusChangedNotificationData*>(heard.payload.Get()))
            {
                changes.emplace_back(heard.id, data->mConnected);
                // The service reports to its own receivers on the thread that called the check.
                EXPECT_EQ(heard.thread, std::this_thread::get_id());
                EXPECT_STREQ(data->mPortName.GetBuffer(), L"KRT25");
            }
        }
        from->Clear();
        return changes;
    }

    // The expected pairs compare identifiers as pointers, so they must be the interned pointers.
    const wchar_t* const kIn = InternString(NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED);
    const wchar_t* const kOut = InternString(NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED);
    // Members initialize before SetUp, so both devices exist before the ports are opened.
    std::shared_ptr<LVirtualMidiDevice> inDevice = driver->AddInputDevice(L"KRT25");
    std::shared_ptr<LVirtualMidiDevice> outDevice = driver->AddOutputDevice(L"KRT25");
    RCPtr<LWinmmMidiComm> service = Service();
    RCPtr<Recorder> recorder = MakeRC<Recorder>();
    RCPtr<Recorder> onCenter = MakeRC<Recorder>();
    RCPtr<LNotificationCenter> center = LNotificationCenter::Create(L"midi connection test");
    LMidiCommInterface::PortRCPtr input;
    LMidiCommInterface::PortRCPtr output;
};

TEST_F(MidiConnectionCheck, ChangeIsReportedOnceEachWay)
{
    // A result of 0 means no change since the port opened.
    EXPECT_EQ(service->CheckInputPortConnection(input), 0);
    EXPECT_EQ(service->CheckOutputPortConnection(output), 0);
    EXPECT_TRUE(Changes(recorder).empty());

    inDevice->SetPresent(false);
    // A result of 1 means a change was reported; the check right after it returns 0, because the
    // change is reported only once.
    EXPECT_EQ(service->CheckInputPortConnection(input), 1);
    EXPECT_EQ(Changes(recorder), (std::vector<std::pair<const wchar_t*, std::int32_t>>{{kIn, 0}}));
    EXPECT_EQ(service->CheckInputPortConnection(input), 0);
    EXPECT_TRUE(Changes(recorder).empty());

    inDevice->SetPresent(true);
    // The device's return is reported with connected set to 1.
    EXPECT_EQ(service->CheckInputPortConnection(input), 1);
    EXPECT_EQ(Changes(recorder), (std::vector<std::pair<const wchar_t*, std::int32_t>>{{kIn, 1}}));

    // The port works again: it was started when it was reopened.
    inDevice->Send({0x90, 0x3C, 0x7F});
    // A capture arriving after the return shows the reopened input is live.
    ASSERT_TRUE(recorder->WaitFor(1));
    EXPECT_EQ(recorder->GetMessages(), std::vector<Bytes>{(Bytes{0x90, 0x3C, 0x7F})});

    // The queued copies reach the center's receivers when its queue is drained.
    center->ProcessQueue(false);
    // The center hears nothing until its queue is drained; then both changes arrive in the order
    // they happened.
    EXPECT_EQ(Changes(onCenter), (std::vector<std::pair<const wchar_t*, std::int32_t>>{{kIn, 0}, {kIn, 1}}));
}

TEST_F(MidiConnectionCheck, AllPortsAreCheckedOutputsFirst)
{
    inDevice->SetPresent(false);
    outDevice->SetPresent(false);
    // The result is S_OK whether or not anything changed. The output's change comes first, then
    // the input's.
    EXPECT_EQ(service->CheckAllPortConnections(), S_OK);
    EXPECT_EQ(Changes(recorder), (std::vector<std::pair<const wchar_t*, std::int32_t>>{{kOut, 0}, {kIn, 0}}));
    EXPECT_EQ(service->CheckAllPortConnections(), S_OK);
    EXPECT_TRUE(Changes(recorder).empty());

    inDevice->SetPresent(true);
    outDevice->SetPresent(true);
    EXPECT_EQ(service->CheckAllPortConnections(), S_OK);
    EXPECT_EQ(Changes(recorder), (std::vector<std::pair<const wchar_t*, std::int32_t>>{{kOut, 1}, {kIn, 1}}));
    const std::uint8_t note[] = {0x90, 0x3C, 0x7F};
    // SendToPort returns the message length, so a result of 3 shows the reopened output works.
    EXPECT_EQ(service->SendToPort(output, note, 3), 3);
}

TEST_F(MidiConnectionCheck, AnotherDeviceContainingTheNameIsNotTheDevice)
{
    // Its name contains the wanted name but is not equal to it, so the vanished device is still
    // reported as gone.
    const auto other = driver->AddInputDevice(L"KRT25 Editor");
    inDevice->SetPresent(false);
    EXPECT_EQ(service->CheckInputPortConnection(input), 1);
    EXPECT_EQ(Changes(recorder), (std::vector<std::pair<const wchar_t*, std::int32_t>>{{kIn, 0}}));
    EXPECT_EQ(service->GetInputPortCount(), 1u); // the other device's port came and went
    EXPECT_EQ(other->Send({0xF8}), 0u);
}
} // namespace

// The device status checker: presence by name, and the notifications it queues on the
// "application" center when a watched device comes or goes.
#include "MidiServiceTestSupport.h"

#include "Midi/LMidiDeviceStatusChecker.h"
#include "Notification/LMidiDeviceConnectionStatusChangedNotification.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "Utilities/Storage/InternString.h"

namespace
{
using namespace MidiServiceTest;

class MidiDeviceStatus : public VirtualDriverTest
{
protected:
    void SetUp() override
    {
        VirtualDriverTest::SetUp();
        // The application center is shared across tests, so anything queued before this test is
        // dropped before the recorder is registered.
        application->ClearQueue();
        EXPECT_NE(recorder->RegisterHandler(NotificationDistributorRCPtr(application.Get()),
                                            NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED),
                  nullptr);
        EXPECT_NE(recorder->RegisterHandler(NotificationDistributorRCPtr(application.Get()),
                                            NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED),
                  nullptr);
    }
    void TearDown() override
    {
        recorder->UnregisterFromAll();
        application->ClearQueue();
        checker = nullptr;
        service = nullptr;
        VirtualDriverTest::TearDown();
    }

    // (identifier, name, status) of each notification queued since the last call.
    struct Posted
    {
        const wchar_t* id;
        std::wstring name;
        std::int32_t status;
        bool operator==(const Posted&) const = default;
    };
    std::vector<Posted> Drain()
    {
        // The checker only queues its notifications; nothing reaches the recorder until this call
        // processes the queue.
        application->ProcessQueue(false);
        std::vector<Posted> posted;
        for (const auto& heard : recorder->GetHeard())
        {
            const auto* data =
                dynamic_cast<const LMidiDeviceConnectionStatusChangedNotification*>(heard.payload.Get());
            // Any other payload on these notifications fails the test.
            EXPECT_NE(data, nullptr);
            if (data)
                posted.push_back(Posted{heard.id, data->mName.GetBuffer(), data->mStatus});
        }
        // Cleared so the next Drain returns only what was queued after this one.
        recorder->Clear();
        return posted;
    }

    // Posted's defaulted comparison compares id as a pointer, so the expected ids are interned to
    // the same pointer the recorder reports.
    const wchar_t* const kIn = InternString(NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED);
    const wchar_t* const kOut = InternString(NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED);
    // The devices are made before the checker, so both are present from the start.
    std::shared_ptr<LVirtualMidiDevice> inDevice = driver->AddInputDevice(L"KRT25");
    std::shared_ptr<LVirtualMidiDevice> outDevice = driver->AddOutputDevice(L"KRT25");
    RCPtr<LNotificationCenter> application =
        LNotificationCenterManager::Instance()->GetCenter(L"application");
    RCPtr<Recorder> recorder = MakeRC<Recorder>();
    RCPtr<LMidiCommInterface> service = LWinmmMidiComm::Create();
    // With false, a name that matches several devices does not count as present.
    RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(service, false);
};

TEST_F(MidiDeviceStatus, ComingAndGoingIsPostedOnce)
{
    EXPECT_TRUE(checker->CheckDevices()); // nothing watched: all present
    checker->SetWatchedInputs(L"KRT25");
    // Watching the same name twice keeps one entry, as the count of 1 shows.
    checker->SetWatchedInputs(L"KRT25");
    // The lower-case name still matches the KRT25 device.
    checker->SetWatchedOutputs(L"krt25");
    EXPECT_EQ(checker->GetInputs().GetCount(), 1u);
    EXPECT_TRUE(checker->CheckDevices());
    EXPECT_TRUE(Drain().empty());
    // Presence opens and releases at once: nothing stays open.
    EXPECT_EQ(inDevice->Send({0xF8}), 0u);

    // The input goes, and so does the output: the outputs are not looked at.
    inDevice->SetPresent(false);
    outDevice->SetPresent(false);
    EXPECT_FALSE(checker->CheckDevices());
    // Status 1 marks a device that went away; only the input is reported.
    EXPECT_EQ(Drain(), (std::vector<Posted>{{kIn, L"KRT25", 1}}));
    // A second check with nothing changed queues nothing more, while it still returns false.
    EXPECT_FALSE(checker->CheckDevices());
    EXPECT_TRUE(Drain().empty());

    inDevice->SetPresent(true);
    EXPECT_FALSE(checker->CheckDevices());
    // With the input back, it is reported with 0, and now the output is checked and found gone,
    // reported with 1.
    EXPECT_EQ(Drain(), (std::vector<Posted>{{kIn, L"KRT25", 0}, {kOut, L"krt25", 1}}));
    outDevice->SetPresent(true);
    // Everything present again: the check returns true and the output's return is reported with 0.
    EXPECT_TRUE(checker->CheckDevices());
    EXPECT_EQ(Drain(), (std::vector<Posted>{{kOut, L"krt25", 0}}));
}

TEST_F(MidiDeviceStatus, AmbiguousNameIsPresentOnlyWhenSeveralAreAllowed)
{
    driver->AddInputDevice(L"KRT25 Editor");
    // KRT2 is part of both KRT25 and KRT25 Editor, so the fixture's checker counts it absent and
    // one created with true counts it present.
    EXPECT_FALSE(checker->IsInputPresent(L"KRT2"));
    EXPECT_TRUE(LMidiDeviceStatusChecker::Create(service, true)->IsInputPresent(L"KRT2"));
    EXPECT_TRUE(checker->IsInputPresent(L"krt25")); // an exact match is never ambiguous
    EXPECT_FALSE(checker->IsOutputPresent(L"Nothing"));
}

TEST_F(MidiDeviceStatus, WithoutServiceEveryDeviceIsAbsent)
{
    // With no service, the watched output starts out disconnected; the check fails yet queues
    // nothing, since nothing changed.
    const auto orphan = LMidiDeviceStatusChecker::Create(RCPtr<LMidiCommInterface>(), false);
    orphan->SetWatchedOutputs(L"KRT25");
    EXPECT_FALSE(orphan->GetOutputs().GetAt(0)->mConnected);
    EXPECT_FALSE(orphan->CheckDevices());
    EXPECT_TRUE(Drain().empty());
}
} // namespace

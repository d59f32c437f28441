// The update flow the main window runs from its buttons, over a fake engine whose device the
// test scripts, with the waits' sleeps counted instead of slept.
#include "tests/FirmwareUpdater/UI/MainControlTesting.h"

#include "FirmwareUpdater/Panel/Engine/LDeviceStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateCompletedNotificationData.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "Platform/Shell/FileChooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace MainControlTesting;
using NV::LMainControl;

// Counts the waits' sleep steps since Start last reset it; each test compares it with the steps
// its flow should take, such as 3 when the bootloader answers the third probe.
int gSleeps = 0;
// What happens while a step passes (the user's clicks), after the step is counted.
std::function<void()> gDuringStep;
// Installed by Start in place of real sleeping, so a wait's steps cost no time, and every step
// must ask for kPollStepMs. gDuringStep runs after the count, so on the second step it already
// sees gSleeps as 2.
void CountSleep(std::uint32_t milliseconds)
{
    EXPECT_EQ(milliseconds, LMainControl::kPollStepMs);
    ++gSleeps;
    if (gDuringStep)
        gDuringStep();
}

class MainControlFlowTest : public MainControlTest
{
protected:
    // gDuringStep is a global whose lambda captures the finished test's locals by reference, so it
    // is cleared before the base teardown; left set, a later test's first sleep would call into
    // that dead frame.
    void TearDown() override
    {
        gDuringStep = nullptr;
        MainControlTest::TearDown();
    }
    // Sets the fake engine's device state before Build, so the control is built with it in place,
    // and installs CountSleep only once mainControl exists; gSleeps restarts at zero so one test
    // can run several cases.
    void Start(std::int32_t device)
    {
        gSleeps = 0;
        engine->deviceState = device;
        Build(ShippedDescriptor());
        ASSERT_TRUE(mainControl);
        mainControl->SetSleepFunction(&CountSleep);
    }
    // Matches a recorded call's text exactly, argument included, as in "SetDeviceState 2",
    // anywhere since calls was last cleared.
    bool Called(const std::string& call) const
    {
        return std::find(engine->calls.begin(), engine->calls.end(), call) != engine->calls.end();
    }
    // Calls the completion handler directly, with no sender, carrying success; the tests read
    // gSleeps right after it, so the handler's wait has ended by the time it returns.
    void Complete(bool success)
    {
        mainControl->OnFirmwareUpdateCompleted(
            nullptr, Notify(NV::NID_FIRMWARE_UPDATE_COMPLETED,
                            NV::MakeRC<NV::LFirmwareUpdateCompletedNotificationData>(success)));
    }
};

// The click asks the device to restart through StartScan, and at that call exit must already be
// hidden and the resetting text shown. Each later step probes once; the third probe finds the
// bootloader, so three sleeps pass before StartUpdate and the progress bar shows.
TEST_F(MainControlFlowTest, TheClickShowsTheRestartBeforeTheRequestAndTheBootloaderStartsTheTransfer)
{
    Start(Engine::kNormalFirmware);
    std::set<std::string> shownAtRequest;
    WString textAtRequest;
    engine->onStartScan = [&]
    {
        shownAtRequest = Visible();
        textAtRequest = Text("labelUpdateProcessInformation");
        engine->deviceState = Engine::kUpdateModeRequested;
    };
    // The bootloader answers the third probe.
    engine->onRecheck = [&]
    {
        if (engine->recheckCount == 3)
            engine->deviceState = Engine::kInUpdateMode;
    };
    engine->onStartUpdate = [&]
    {
        engine->deviceState = Engine::kUpdating;
        engine->updateResult = Engine::kRunning;
    };
    mainControl->OnUpdateFirmwareClick(nullptr, nullptr);

    EXPECT_EQ(shownAtRequest.count("buttonExit"), 0u);
    EXPECT_EQ(textAtRequest, WString(L"Your KRT25 is resetting."));
    EXPECT_EQ(gSleeps, 3);
    EXPECT_TRUE(Called("StartUpdate"));
    EXPECT_TRUE(mainControl->IsUpdateLaunched());
    EXPECT_TRUE(Child("progressBar")->IsVisible(false));
    EXPECT_FALSE(Child("buttonExit")->IsVisible(false));
    EXPECT_FALSE(mainControl->IsNotUpdating());
}

// Two ways the wait for the bootloader ends without it: a device staying in the requested state
// uses the whole wait of 20 steps, and one back in its normal firmware ends it after the first.
// Either way the engine gets "SetDeviceState 2", no transfer starts, and the not-found text shows.
TEST_F(MainControlFlowTest, ADeviceThatDoesNotReachItsBootloaderIsShownAsNotFound)
{
    struct Case
    {
        const char* name;
        std::int32_t probedState; // what every probe finds
        int sleeps;
    };
    for (const Case& c : {Case{"NeverAnswers", Engine::kUpdateModeRequested, 20},
                          Case{"BackInItsFirmware", Engine::kNormalFirmware, 1}})
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fake engine; the case before dropped its control and
        // harness at the end of its pass, so Start builds them anew.
        engine = NV::MakeRC<TestSupport::FakeEngine>();
        Start(Engine::kNormalFirmware);
        engine->onStartScan = [&]
        {
            engine->deviceState = Engine::kUpdateModeRequested;
        };
        engine->onRecheck = [&]
        {
            engine->deviceState = c.probedState;
        };
        mainControl->OnUpdateFirmwareClick(nullptr, nullptr);
        EXPECT_EQ(gSleeps, c.sleeps);
        EXPECT_TRUE(Called("SetDeviceState 2"));
        EXPECT_FALSE(Called("StartUpdate"));
        EXPECT_TRUE(Child("buttonScanForDevice")->IsVisible(false));
        EXPECT_EQ(Text("labelDeviceInformation"), TextOf("labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND"));
        mainControl = nullptr;
        harness.reset();
    }
}

// A device already in its bootloader is updated at once: StartUpdate without StartScan and without
// a single sleep. With the firmware file missing, the click reaches neither call.
TEST_F(MainControlFlowTest, ADeviceInItsBootloaderIsUpdatedWithoutARequestAndNothingHappensWithoutAFile)
{
    Start(Engine::kInUpdateMode);
    mainControl->OnUpdateFirmwareClick(nullptr, nullptr);
    EXPECT_FALSE(Called("StartScan"));
    EXPECT_TRUE(Called("StartUpdate"));
    EXPECT_EQ(gSleeps, 0);

    mainControl = nullptr;
    harness.reset();
    engine = NV::MakeRC<TestSupport::FakeEngine>();
    engine->fileState = Engine::kFileMissing;
    Start(Engine::kNormalFirmware);
    mainControl->OnUpdateFirmwareClick(nullptr, nullptr);
    EXPECT_TRUE(engine->calls.empty() || std::none_of(engine->calls.begin(), engine->calls.end(),
                                                      [](const std::string& call) {
                                                          return call == "StartScan" || call == "StartUpdate";
                                                      }));
}

// After a completion the control probes once per step until the device is back. Back on probe 6,
// stillNeeded decides between the succeeded and the sent-but-not-successful text; never back, the
// wait runs 40 steps and ends as unknown. Try-again shows in every case but the updated one.
TEST_F(MainControlFlowTest, AfterTheTransferTheWindowWaitsForTheDeviceToComeBack)
{
    struct Case
    {
        const char* name;
        int backOnProbe; // 0: never
        bool stillNeeded;
        int sleeps;
        const wchar_t* key;
        bool tryAgain;
    };
    for (const Case& c : {Case{"BackUpdated", 6, false, 6, L"LABEL_UPDATE_SUCCEEDED", false},
                          Case{"BackNotUpdated", 6, true, 6, L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL", true},
                          Case{"NeverBack", 0, false, 40, L"LABEL_UPDATE_SUCESS_UNKNOWN", true}})
    {
        SCOPED_TRACE(c.name);
        engine = NV::MakeRC<TestSupport::FakeEngine>();
        Start(Engine::kUpdating);
        mainControl->SetUpdateLaunched(true);
        engine->updateResult = Engine::kSucceeded;
        engine->deviceState = Engine::kNoDevice;
        engine->updateNeeded = c.stillNeeded;
        // Probes fail until the device comes back, when onRecheck sets the result to 0 along with
        // the normal-firmware state.
        engine->recheckResult = E_FAIL;
        engine->onRecheck = [&]
        {
            if (engine->recheckCount == c.backOnProbe)
            {
                engine->deviceState = Engine::kNormalFirmware;
                engine->recheckResult = 0;
            }
        };
        Complete(true);
        EXPECT_EQ(gSleeps, c.sleeps);
        EXPECT_FALSE(mainControl->IsUpdateLaunched());
        EXPECT_EQ(Text("labelUpdateProcessInformation"), TextOf("labelUpdateProcessInformation", c.key));
        EXPECT_EQ(Child("buttonReinitialize")->IsVisible(false), c.tryAgain);
        mainControl = nullptr;
        harness.reset();
    }
}

// A failed completion shows the failure with no wait, and try-again restarts the engine through
// Initialize and RefreshDevices.
TEST_F(MainControlFlowTest, AFailedTransferShowsTheFailureWithTryAgainWhichStartsOver)
{
    Start(Engine::kUpdating);
    mainControl->SetUpdateLaunched(true);
    engine->updateResult = Engine::kFailed;
    engine->deviceState = Engine::kCannotUpdate;
    engine->cannotUpdateReason = Engine::kDeviceAccessFailure;
    Complete(false);
    EXPECT_EQ(gSleeps, 0);
    EXPECT_FALSE(mainControl->IsUpdateLaunched());
    EXPECT_TRUE(Child("buttonReinitialize")->IsVisible(false));
    EXPECT_TRUE(Child("labelDeviceCannotUpdateError")->IsVisible(false));

    // Cleared so the checks below see only the calls the try-again click made.
    engine->calls.clear();
    mainControl->OnReinitializeClick(nullptr, nullptr);
    EXPECT_TRUE(Called("Initialize"));
    EXPECT_TRUE(Called("RefreshDevices"));
}

// With no update needed the window offers a downgrade; the command hides the update button and
// shows the warning, and a second use brings the button back.
TEST_F(MainControlFlowTest, TheAllowDowngradeCommandTogglesTheUpdateButtonAndTheWarning)
{
    engine->updateNeeded = false;
    Start(Engine::kNormalFirmware);
    EXPECT_TRUE(Child("buttonUpdateFirmware")->IsVisible(false));
    EXPECT_EQ(Text("labelUpdateProcessInformation"),
              TextOf("labelUpdateProcessInformation", L"LABEL_READY_FOR_DOWNGRADE_UPDATE"));
    mainControl->OnAllowDowngradeMenu(nullptr, nullptr);
    EXPECT_FALSE(Child("buttonUpdateFirmware")->IsVisible(false));
    EXPECT_TRUE(Child("labelDeviceCannotUpdateError")->IsVisible(false));
    mainControl->OnAllowDowngradeMenu(nullptr, nullptr);
    EXPECT_TRUE(Child("buttonUpdateFirmware")->IsVisible(false));
}
// The file chooser is swapped for one answering from answer: a path reaches the engine as
// SetFirmwareFile with its space kept, and an empty answer acts as a cancel with no engine call.
// The service before is restored at the end.
TEST_F(MainControlFlowTest, AChosenFirmwareFileGoesToTheEngineAndACancelChangesNothing)
{
    Start(Engine::kNormalFirmware);
    std::vector<std::wstring> answer{L"/images/krt25 new.bin"};
    const auto previous = NV::Platform::SetFileChooserService(
        [&](const NV::Platform::FileChooserRequest&) {
            return NV::Platform::FileChooserResult{!answer.empty(), answer};
        });
    mainControl->SelectFirmwareFile(nullptr, nullptr);
    EXPECT_TRUE(Called("SetFirmwareFile /images/krt25 new.bin"));
    engine->calls.clear();
    answer.clear();
    mainControl->SelectFirmwareFile(nullptr, nullptr);
    EXPECT_TRUE(engine->calls.empty());
    NV::Platform::SetFileChooserService(previous);
}
// The completion comes through the center's queue. On the second probe the device is back and a
// state change is queued, and every probe processes the queue, yet the spy must stay silent until
// the completion handler returns; only the next ProcessQueue delivers it.
TEST_F(MainControlFlowTest, ANotificationPostedDuringTheCompletionPollArrivesAfterTheHandler)
{
    Start(Engine::kUpdating);
    mainControl->SetUpdateLaunched(true);
    engine->updateResult = Engine::kSucceeded;
    engine->deviceState = Engine::kNoDevice;
    const NV::RCPtr<NV::LNotificationCenter> center = NV::GetNotificationDistributor();
    // The device comes back on the second probe and the engine reports it; the waits' idle passes
    // drain the queues meanwhile, as the wait cursor's do.
    bool deliveredDuringThePoll = false;
    engine->onRecheck = [&]
    {
        if (engine->recheckCount == 2)
        {
            engine->deviceState = Engine::kNormalFirmware;
            NV::QueueOnCenter(center, NV::NID_DEVICE_STATE_CHANGE,
                              NV::MakeRC<NV::LDeviceStateChangeNotificationData>(Engine::kNormalFirmware,
                                                                                 Engine::kNoDevice));
        }
        center->ProcessQueue(false);
        deliveredDuringThePoll = deliveredDuringThePoll || Called("DeviceStateHandled");
    };
    // Records each device-state notification as a DeviceStateHandled call on the fake engine,
    // where Called and the probes' check find it.
    struct Spy : NV::LNotificationReceiver
    {
        TestSupport::FakeEngine* engine = nullptr;
        NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                                const NV::ConstNotificationRCPtr&) override
        {
            engine->calls.push_back("DeviceStateHandled");
            return S_OK;
        }
        NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr&, const wchar_t*) override
        {
            return S_OK;
        }
    };
    const auto spy = NV::MakeRC<Spy>();
    spy->engine = engine.Get();
    EXPECT_GE(center->RegisterForNotification(spy.Get(), NV::NID_DEVICE_STATE_CHANGE), 0);
    // The completion itself arrives through the application's queue, where the window listens.
    NV::QueueOnCenter(center, NV::NID_FIRMWARE_UPDATE_COMPLETED,
                      NV::MakeRC<NV::LFirmwareUpdateCompletedNotificationData>(true));
    center->ProcessQueue(false);
    // The nested ProcessQueue calls delivered nothing queued during the wait; two sleeps match the
    // device's return on probe 2.
    EXPECT_FALSE(deliveredDuringThePoll);
    EXPECT_EQ(gSleeps, 2);
    EXPECT_FALSE(mainControl->IsUpdateLaunched());
    center->ProcessQueue(false);
    EXPECT_TRUE(Called("DeviceStateHandled"));
    center->UnregisterForNotification(spy.Get(), NV::NID_DEVICE_STATE_CHANGE);
}

// EXIT, Alt+F4 and the window's close box queue the application's exit request. Asked for during
// a wait, it ends the wait at that step (the application then ends the program), and nothing the
// wait would have led to follows: no transfer, no display of another state.
TEST_F(MainControlFlowTest, AnExitAskedForDuringAWaitEndsItAtOnce)
{
    // First wait, before the transfer: in step 2 the bootloader answers and an exit request is
    // queued together. The request is seen before that step's probe, so recheckCount stays at 1
    // and neither StartUpdate nor SetDeviceState 2 follows.
    const NV::RCPtr<NV::LNotificationCenter> center = NV::GetNotificationDistributor();
    // While the device restarts into its bootloader, which answers in the very step the request
    // comes.
    Start(Engine::kNormalFirmware);
    engine->onStartScan = [&]
    {
        engine->deviceState = Engine::kUpdateModeRequested;
    };
    gDuringStep = [&]
    {
        if (gSleeps == 2)
        {
            engine->deviceState = Engine::kInUpdateMode;
            NV::QueueOnCenter(center, NV::NID_APP_EXIT_REQ);
        }
    };
    mainControl->OnUpdateFirmwareClick(nullptr, nullptr);
    EXPECT_EQ(gSleeps, 2);
    EXPECT_EQ(engine->recheckCount, 1);
    EXPECT_FALSE(Called("StartUpdate"));
    EXPECT_FALSE(Called("SetDeviceState 2"));
    // The pending exit request is dropped so it cannot end the next wait.
    center->ClearQueue();
    mainControl = nullptr;
    harness.reset();

    // After the transfer, while the device restarts into its new firmware: EXIT shows, and its
    // click ends the poll.
    engine = NV::MakeRC<TestSupport::FakeEngine>();
    Start(Engine::kUpdating);
    mainControl->SetUpdateLaunched(true);
    engine->updateResult = Engine::kSucceeded;
    engine->deviceState = Engine::kNoDevice;
    engine->recheckResult = E_FAIL;
    // Second wait, after the transfer: EXIT must be visible in step 3, and its click queues the
    // exit request, which ends the poll after two probes with the transitioning text left shown.
    gDuringStep = [&]
    {
        if (gSleeps == 3)
        {
            ASSERT_TRUE(Child("buttonExit")->IsVisible(false));
            mainControl->OnExitClick(nullptr, nullptr);
        }
    };
    Complete(true);
    EXPECT_EQ(gSleeps, 3);
    EXPECT_EQ(engine->recheckCount, 2);
    EXPECT_TRUE(center->IsPending(NV::NID_APP_EXIT_REQ));
    EXPECT_EQ(Text("labelUpdateProcessInformation"),
              TextOf("labelUpdateProcessInformation", L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE"));
    center->ClearQueue();
}
} // namespace

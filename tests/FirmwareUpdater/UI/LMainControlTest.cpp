// The updater's main window over the shipped descriptor, driven by a fake engine: which
// controls show and what each label says for every combination of update result, device state
// and firmware-file state; the named children it requires; its handlers.
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"
#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LPanel.h"
#include "Controls/LProgressBar.h"
#include "Controls/LToolTip.h"
#include "FirmwareUpdater/Panel/Engine/LDeviceStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareFileStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateProgressNotificationData.h"
#include "FirmwareUpdater/Panel/UI/MainControl/IUpdaterApplication.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "Platform/Resources.h"
#include "SkinStorage/JsonSkinStorageBackend.h"
#include "tests/FirmwareUpdater/UI/MainControlTesting.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/LSkinHarness.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace MainControlTesting;
using NV::LMainControl;
using WString = NV::StringT<wchar_t, char>;
using Engine = LUpdateEngineInterface;

// One row of the display table: the engine and processor state to set up, the values passed to
// UpdateUi, and what the display must then show. Rows that differ in a single field isolate that
// field's effect, as Ready and DowngradeOffered do with updateNeeded.
struct DisplayCase
{
    // Becomes the test instance's name through the generator below, so it must be unique and a
    // valid gtest name.
    const char* name;
    // Stored as the engine's update result and passed to UpdateUi as its first argument.
    std::int32_t result;
    // Set as the engine's device state before the build and passed to UpdateUi; it also decides
    // which reason field the row's reason goes to.
    std::int32_t device;
    std::int32_t file;
    // Handed to Build, which sets it as the processor's mode flag. NotNeededWithoutAlwaysUpdate
    // turns this off with updateNeeded also false, and the cannot-update label then shows the
    // not-needed text instead of offering a downgrade.
    bool alwaysUpdate;
    bool updateNeeded;
    // Given to SetUpdateLaunched before the display update. WaitingAfterUpdate and OutcomeUnknown
    // differ only here, and only the unlaunched one shows buttonReinitialize.
    bool launched;
    std::uint32_t reason; // the no-device reason at state 2, the cannot-update reason at state 5
    // The exact set of managed controls that must be visible. Because it is compared by equality,
    // any extra visible control fails the row as well as any missing one.
    std::set<std::string> visible;
    const char* label;  // the label whose text the case checks
    // The row does not hard-code display text. The expected text is whatever the label's own
    // string lookup gives for this key, so the key must match the label's resource key character
    // for character.
    const wchar_t* key; // the key of its text
};

// Sixteen states, each run as its own instance.
const DisplayCase kDisplayCases[] = {
    {"NoDevice",
     0,
     2,
     3,
     true,
     true,
     false,
     0,
     {"labelDeviceInformation", "labelFileFirmwareVersion", "buttonScanForDevice", "buttonExit"},
     "labelDeviceInformation",
     L"LABEL_NO_DEVICE_FOUND"},
    {"NoDeviceMidiInUse",
     0,
     2,
     3,
     true,
     true,
     false,
     1,
     {"labelDeviceInformation", "labelFileFirmwareVersion", "buttonScanForDevice", "buttonExit"},
     "labelDeviceInformation",
     L"LABEL_NO_DEVICE_FOUND_MIDI_IN_USE"},
    {"Ready",
     0,
     6,
     3,
     true,
     true,
     false,
     0,
     {"labelDeviceInformation", "labelFileFirmwareVersion", "labelDeviceFirmwareVersion",
      "buttonUpdateFirmware", "labelUpdateProcessInformation", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_READY_FOR_UPDATE"},
    {"DowngradeOffered",
     0,
     6,
     3,
     true,
     false,
     false,
     0,
     {"labelDeviceInformation", "labelFileFirmwareVersion", "labelDeviceFirmwareVersion",
      "buttonUpdateFirmware", "labelUpdateProcessInformation", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_READY_FOR_DOWNGRADE_UPDATE"},
    {"NotNeededWithoutAlwaysUpdate",
     0,
     6,
     3,
     false,
     false,
     false,
     0,
     {"labelFileFirmwareVersion", "labelDeviceFirmwareVersion", "labelDeviceCannotUpdateError", "buttonExit"},
     "labelDeviceCannotUpdateError",
     L"LABEL_UPDATE_NOT_NEEDED"},
    {"FileInvalid",
     0,
     6,
     1,
     true,
     true,
     false,
     0,
     {"labelFirmwareFileInformation", "buttonExit"},
     "labelFirmwareFileInformation",
     L"LABEL_FIRMARE_FILE_INVALID"},
    {"Restarting",
     0,
     7,
     3,
     true,
     true,
     false,
     0,
     {"labelDeviceInformation", "labelFileFirmwareVersion", "labelUpdateProcessInformation"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE"},
    {"InUpdateMode",
     0,
     8,
     3,
     true,
     true,
     false,
     0,
     {"labelDeviceInformation", "labelFileFirmwareVersion", "buttonUpdateFirmware",
      "labelUpdateProcessInformation", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_READY_FOR_UPDATE"},
    {"CannotUpdate",
     0,
     5,
     3,
     true,
     true,
     false,
     3,
     {"labelFileFirmwareVersion", "labelDeviceCannotUpdateError", "buttonReinitialize", "buttonExit"},
     "labelDeviceCannotUpdateError",
     L"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE"},
    {"Running",
     1,
     9,
     3,
     true,
     true,
     true,
     0,
     {"labelFileFirmwareVersion", "progressBar", "labelUpdateProcessInformation"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_IN_PROGRESS"},
    {"Failed",
     2,
     5,
     3,
     true,
     true,
     false,
     4,
     {"labelFirmwareFileInformation", "labelFileFirmwareVersion", "labelDeviceCannotUpdateError",
      "buttonReinitialize", "buttonExit"},
     "labelDeviceCannotUpdateError",
     L"LABEL_DEVICE_DEVICE_ACCESS_FAILURE"},
    {"Aborted",
     3,
     6,
     3,
     true,
     true,
     false,
     0,
     {"labelFileFirmwareVersion", "labelDeviceFirmwareVersion", "labelUpdateProcessInformation",
      "buttonReinitialize", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_ABORTED"},
    {"WaitingAfterUpdate",
     4,
     8,
     3,
     true,
     true,
     true,
     0,
     {"labelFileFirmwareVersion", "labelUpdateProcessInformation", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE"},
    {"OutcomeUnknown",
     4,
     8,
     3,
     true,
     true,
     false,
     0,
     {"labelFileFirmwareVersion", "labelUpdateProcessInformation", "buttonReinitialize", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_SUCESS_UNKNOWN"},
    {"Succeeded",
     4,
     6,
     3,
     true,
     false,
     false,
     0,
     {"labelFileFirmwareVersion", "labelDeviceFirmwareVersion", "labelUpdateProcessInformation",
      "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_SUCCEEDED"},
    {"SentButNotTaken",
     4,
     6,
     3,
     true,
     true,
     false,
     0,
     {"labelFileFirmwareVersion", "labelDeviceFirmwareVersion", "labelUpdateProcessInformation",
      "buttonReinitialize", "buttonExit"},
     "labelUpdateProcessInformation",
     L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL"},
};

// Adds gtest's parameter access to the shared fixture, so each row gets a fresh engine,
// application and harness.
class MainControlDisplayTest : public MainControlTest, public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(MainControlDisplayTest, ShowsTheControlsAndTextsOfTheState)
{
    const DisplayCase& c = GetParam();
    // The engine is set up before Build, so anything the control reads from it while being created
    // already matches the row.
    engine->deviceState = c.device;
    engine->fileState = c.file;
    engine->updateNeeded = c.updateNeeded;
    // The reason goes only to the field of the state it belongs to, and the other is zeroed. For
    // example, CannotUpdate (device 5, reason 3) gives cannotUpdateReason 3 and noDeviceReason 0.
    engine->noDeviceReason = c.device == 2 ? c.reason : 0;
    engine->cannotUpdateReason = c.device == 5 ? c.reason : 0;
    Build(ShippedDescriptor(), c.alwaysUpdate);
    // Stops the row if creation returned null, since every later step dereferences the control.
    ASSERT_TRUE(mainControl);
    // Must come before UpdateUi, because the launched flag is part of what the display decides on.
    mainControl->SetUpdateLaunched(c.launched);
    // Keeps the engine's own result in agreement with the value passed to UpdateUi.
    engine->updateResult = c.result;
    mainControl->UpdateUi(c.result, c.device, c.file);

    EXPECT_EQ(Visible(), c.visible);
    // Guards the next check against passing vacuously. If the lookup gave an empty string, a label
    // left empty would match it.
    EXPECT_FALSE(TextOf(c.label, c.key).IsEmpty()) << "the shipped label has a text for the key";
    EXPECT_EQ(Text(c.label), TextOf(c.label, c.key));
}

// Names each instance after its row, so a failure reports, for example,
// States/MainControlDisplayTest.Aborted.
INSTANTIATE_TEST_SUITE_P(States, MainControlDisplayTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainControlTest, VersionLabelsShowTheEnginesVersionsOnlyForAResultOfZero)
{
    Build(ShippedDescriptor());
    ASSERT_TRUE(mainControl);
    EXPECT_EQ(Text("labelDeviceFirmwareVersion"), WString(L"Device's current firmware version: 1.2.0.0"));
    EXPECT_EQ(Text("labelFileFirmwareVersion"), WString(L"Update to firmware version: 1.2.1.6"));
    // Position zero means the text starts with the prefix; the version after it is not checked.
    EXPECT_EQ(Text("updaterVersionLabel").Find(L"Updater: "), 0);

    // A nonzero result comes with a new version, so the label must keep its old text and must not
    // show 9.9.9.9.
    engine->deviceVersion = L"9.9.9.9";
    engine->deviceVersionResult = 1;
    mainControl->UpdateDeviceFirmwareVersionLabel();
    EXPECT_EQ(Text("labelDeviceFirmwareVersion"), WString(L"Device's current firmware version: 1.2.0.0"));
}

TEST_F(MainControlTest, EveryRequiredChildIsNamedWhenMissing)
{
    // Differs from the managed list: it includes updaterVersionLabel and leaves out
    // buttonScanForDevice, which another test shows may be absent.
    const char* const required[] = {"buttonExit",
                                    "buttonUpdateFirmware",
                                    "buttonReinitialize",
                                    "labelDeviceInformation",
                                    "labelFirmwareFileInformation",
                                    "labelUpdateProcessInformation",
                                    "labelFileFirmwareVersion",
                                    "labelDeviceFirmwareVersion",
                                    "labelDeviceCannotUpdateError",
                                    "progressBar",
                                    "updaterVersionLabel"};
    for (const char* child : required)
    {
        // Tags any failure inside the loop with the child being removed.
        SCOPED_TRACE(child);
        try
        {
            // Build is expected to throw here. The failure on the next line runs only if it
            // returns.
            Build(ShippedDescriptorWith(child, nullptr));
            ADD_FAILURE() << "built without " << child;
        }
        catch (const std::exception& error)
        {
            // Only a substring is required, so the message may carry text before and after the
            // child's name.
            EXPECT_NE(
                std::string(error.what())
                    .find(std::string("Runtime Error : Null Pointer : LMainControl couldn't find ") + child),
                std::string::npos)
                << error.what();
        }
        // Releases the control before the harness, in the same order as TearDown, so the next
        // Build starts from nothing.
        mainControl = nullptr;
        harness.reset();
    }
    // A child of another class counts as missing.
    EXPECT_THROW(Build(ShippedDescriptorWith("buttonExit", "Framework.Label")), std::exception);
}

TEST_F(MainControlTest, TheShippedDescriptorLacksTheOptionalChildrenAndStillBuilds)
{
    Build(ShippedDescriptor());
    ASSERT_TRUE(mainControl);
    // These names are looked up but missing from the shipped descriptor, and building must still
    // succeed.
    for (const char* absent : {"buttonManualDeviceReadyForUpdateButton", "buttonAbort", "buttonWebLink",
                               "controlTransitioningToUpdateMode", "labelDeviceNotFound"})
        EXPECT_FALSE(Child(absent)) << absent;
}

// The shipped descriptor is kept as the descriptor writer writes it: the skin editor's export of
// it, unedited, gives back the embedded file byte for byte.
TEST_F(MainControlTest, TheShippedDescriptorIsWrittenBackByteForByte)
{
    Build(ShippedDescriptor());
    ASSERT_TRUE(mainControl);
    const TestSupport::LTempFolder folder("shipped-descriptor");
    // Saves the built application's skin into the temporary folder. The saver must report S_OK
    // before the file is read back.
    ASSERT_EQ(NV::JsonSkinStorageBackend::SaveToFolder(
                  harness->application, WString(folder.GetPath().wstring().c_str()), L"Application.dsc", 1),
              S_OK);
    // Opened in binary mode so that no newline translation changes the bytes being compared.
    std::ifstream file(folder / "AppSkins" / "Application.dsc", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Compared with == rather than EXPECT_EQ, so a failure reports only the written size instead
    // of printing both whole descriptors.
    EXPECT_TRUE(written == ShippedDescriptor())
        << "FirmwareUpdater/Resources/NVJSON/Application.dsc is not in the writer's form; it is written "
        << written.size() << " bytes long";
}

TEST_F(MainControlTest, EngineNotificationsWithAndWithoutTheirPayload)
{
    // The test starts without a device so that the scan button is visible and its hiding can be
    // observed.
    engine->deviceState = Engine::kNoDevice;
    Build(ShippedDescriptor());
    ASSERT_TRUE(mainControl);
    ASSERT_TRUE(Child("buttonScanForDevice")->IsVisible(false));

    // Without a payload a device-state change changes nothing.
    engine->deviceState = Engine::kNormalFirmware;
    // The engine's state has already changed, yet without a payload the handler still returns 1
    // and the scan button stays shown. This shows the handler does not reread the engine here.
    EXPECT_EQ(mainControl->OnDeviceStateChangeNotification(nullptr, Notify(NV::NID_DEVICE_STATE_CHANGE)), 1);
    EXPECT_TRUE(Child("buttonScanForDevice")->IsVisible(false));
    // With one, the display follows the state it carries.
    EXPECT_EQ(
        mainControl->OnDeviceStateChangeNotification(
            nullptr, Notify(NV::NID_DEVICE_STATE_CHANGE, NV::MakeRC<NV::LDeviceStateChangeNotificationData>(
                                                             Engine::kNormalFirmware, Engine::kNoDevice))),
        1);
    // With the payload carrying kNormalFirmware, the display switches to the ready layout: no scan
    // button, and the update button shown.
    EXPECT_FALSE(Child("buttonScanForDevice")->IsVisible(false));
    EXPECT_TRUE(Child("buttonUpdateFirmware")->IsVisible(false));

    // A file-state change refreshes the display with or without its payload.
    engine->fileState = Engine::kFileMissing;
    // With no payload, the file state is picked up from the engine, which now reports the file
    // missing, so the update button goes and the invalid-file text appears.
    EXPECT_EQ(mainControl->OnFirmwareFileStateChange(nullptr, Notify(NV::NID_FIRMWARE_FILE_STATE_CHANGE)), 1);
    EXPECT_FALSE(Child("buttonUpdateFirmware")->IsVisible(false));
    EXPECT_EQ(Text("labelFirmwareFileInformation"),
              TextOf("labelFirmwareFileInformation", L"LABEL_FIRMARE_FILE_INVALID"));

    // Progress moves the bar; the found-device list is accepted and ignored.
    auto progress =
        NV::MakeRC<NV::LFirmwareUpdateProgressNotificationData>(0, 0.4, 12, true, false, WString());
    EXPECT_EQ(
        mainControl->OnFirmwareUpdateProgress(nullptr, Notify(NV::NID_FIRMWARE_UPDATE_PROGRESS, progress)),
        1);
    EXPECT_DOUBLE_EQ(NV::DynamicCast<NV::LProgressBar>(Child("progressBar"))->GetValue(), 0.4);
    // Only the return value is checked; the display is not inspected.
    EXPECT_EQ(mainControl->OnFoundDeviceListChange(nullptr, Notify(NV::NID_FOUND_DEVICE_LIST_CHANGE)), 1);
}

TEST_F(MainControlTest, SeveralDevicesSelectTheFirstAndALostDeviceWithoutScanButtonIsShown)
{
    Build(ShippedDescriptor());
    ASSERT_TRUE(mainControl);
    engine->deviceState = Engine::kSeveralDevices;
    EXPECT_EQ(
        mainControl->OnDeviceStateChangeNotification(
            nullptr, Notify(NV::NID_DEVICE_STATE_CHANGE, NV::MakeRC<NV::LDeviceStateChangeNotificationData>(
                                                             Engine::kSeveralDevices, Engine::kScanning))),
        1);
    // The fake engine records each call as text. Choosing the first of several devices shows up as
    // "SelectDevice 0".
    EXPECT_NE(std::find(engine->calls.begin(), engine->calls.end(), "SelectDevice 0"), engine->calls.end());

    mainControl = nullptr;
    harness.reset();
    engine->deviceState = Engine::kNormalFirmware;
    // The rebuild starts from normal firmware and lacks the scan button, so the later change to no
    // device is a real loss of a device.
    Build(ShippedDescriptorWith("buttonScanForDevice", nullptr));
    ASSERT_TRUE(mainControl);
    engine->deviceState = Engine::kNoDevice;
    EXPECT_EQ(
        mainControl->OnDeviceStateChangeNotification(
            nullptr, Notify(NV::NID_DEVICE_STATE_CHANGE, NV::MakeRC<NV::LDeviceStateChangeNotificationData>(
                                                             Engine::kNoDevice, Engine::kNormalFirmware))),
        1);
    // Even without the scan button, the device label still shows the no-device text.
    EXPECT_EQ(Text("labelDeviceInformation"), TextOf("labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND"));
}

TEST_F(MainControlTest, TheTransitionAnimationHoldsOneIdleRequestHoweverOftenTheDisplayIsUpdated)
{
    // A descriptor with the optional transition control, a progress bar.
    nlohmann::json document = nlohmann::json::parse(ShippedDescriptor());
    // A reference into the parsed document, so the push_back below edits the document that is
    // later built.
    nlohmann::json& children = MainControlChildren(document);
    for (const auto& child : children)
        if (child["name"] == "progressBar")
        {
            // A copy of the progress bar's entry, renamed, gives the optional transition control a
            // class the harness has registered.
            auto copy = child;
            copy["name"] = "controlTransitioningToUpdateMode";
            children.push_back(copy);
            // Required: appending during the range loop invalidates its iterators, so the loop
            // must stop right after the push_back.
            break;
        }
    engine->deviceState = Engine::kUpdateModeRequested;
    Build(document.dump());
    ASSERT_TRUE(mainControl);
    mainControl->UpdateUi(0, Engine::kUpdateModeRequested, Engine::kFileValid);
    // A repeated update in the same state must not take a second idle request; the count stays at
    // 1.
    mainControl->UpdateUi(0, Engine::kUpdateModeRequested, Engine::kFileValid);
    EXPECT_EQ(mainControl->GetHeldIdleRequests(), 1);
    EXPECT_TRUE(Child("controlTransitioningToUpdateMode")->IsVisible(false));
    EXPECT_FALSE(Child("labelDeviceInformation")->IsVisible(false));

    // Leaving the transition state releases the held request and hides the animation.
    mainControl->UpdateUi(1, Engine::kUpdating, Engine::kFileValid);
    EXPECT_EQ(mainControl->GetHeldIdleRequests(), 0);
    EXPECT_FALSE(Child("controlTransitioningToUpdateMode")->IsVisible(false));
}

TEST_F(MainControlTest, TheAllowDowngradeItemIsCheckedWithTheAlwaysUpdateOption)
{
    Build(ShippedDescriptor(), true);
    ASSERT_TRUE(mainControl);
    NV::MenuItemState state;
    // The checked state is read when queried, so it follows the mode flag Build set to true.
    mainControl->QueryMenuItemState(nullptr, 0, WString(NV::NID_MENU_OPTIONS_ALLOW_DOWNGRADE), state);
    EXPECT_TRUE(state.checked);
    // Clearing the flag on the live processor, with no rebuild, unchecks the item at the next
    // query.
    application.processor->SetModeFlag(false);
    mainControl->QueryMenuItemState(nullptr, 0, WString(NV::NID_MENU_OPTIONS_ALLOW_DOWNGRADE), state);
    EXPECT_FALSE(state.checked);
    // Preset to true so the test can show that an unrelated menu item leaves the state untouched.
    state.checked = true;
    mainControl->QueryMenuItemState(nullptr, 0, WString(L"NID_MENU_FILE_SELECT"), state);
    EXPECT_TRUE(state.checked);

    EXPECT_TRUE(mainControl->IsNotUpdating());
    // IsNotUpdating reads the engine's current device state on each call, so changing the fake
    // engine alone flips the result.
    engine->deviceState = Engine::kUpdating;
    EXPECT_FALSE(mainControl->IsNotUpdating());
}
} // namespace

// The main window's display: which text each label takes and which control shows for each
// update result, device state and firmware-file state.
#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LProgressBar.h"
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"
#include "Settings/LStringTable.h"

namespace NV
{
namespace
{
using Engine = LUpdateEngineInterface;

// Update results.
constexpr std::int32_t kNoResult = Engine::kNoResult;
constexpr std::int32_t kRunning = Engine::kRunning;
constexpr std::int32_t kFailed = Engine::kFailed;
constexpr std::int32_t kAborted = Engine::kAborted;
// The engine's success result is named kTransferred here because it only says the transfer ended
// well. UpdateProcessLabel still reads the device state to tell whether the new firmware took.
constexpr std::int32_t kTransferred = Engine::kSucceeded;

// The transition control's animation: the step added at each idle tick, in its own units, and
// the top of its range.
constexpr double kTransitionStep = 2.0;
// With a step of 2 the value wraps from above 100 back to 0. One cycle therefore runs 51 idle
// ticks: 0, 2, …, 100, and then 102 is replaced by 0.
constexpr double kTransitionTop = 100.0;
} // namespace

// The label must not be null, since it is dereferenced without a check, unlike the controls passed
// to Show.
void LMainControl::SetLabelText(const RCPtr<LLabel>& label, const wchar_t* key)
{
    label->SetText(label->LookUpString(key));
}

// A null control is skipped, so optional children may be absent without every caller testing them.
void LMainControl::Show(const ControlRCPtr& control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

// The processor's mode flag, toggled by the allow-downgrade menu command, permits an update on its
// own. Otherwise the engine's IsUpdateNeeded decides, and without an engine no update is allowed.
bool LMainControl::IsUpdateAllowed() const
{
    if (mProcessor && mProcessor->GetModeFlag())
        return true;
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    return engine && engine->IsUpdateNeeded();
}

// The button needs a valid file, an allowed update and a device on its normal firmware or already
// in update mode. The requested and updating states never show it.
bool LMainControl::ShowsUpdateButton(std::int32_t device, std::int32_t file) const
{
    return file == Engine::kFileValid && IsUpdateAllowed() &&
           (device == Engine::kNormalFirmware || device == Engine::kInUpdateMode);
}

bool LMainControl::ShowsCannotUpdateLabel(std::int32_t device, std::int32_t file) const
{
    // kCannotUpdate shows the label whatever the file state. Otherwise it appears only for a
    // device past kSeveralDevices with a valid file whose update is not allowed, which is when
    // UpdateCannotUpdateLabel picks the not-needed or driver text.
    if (device == Engine::kCannotUpdate)
        return true;
    if (device <= Engine::kSeveralDevices || file != Engine::kFileValid)
        return false;
    return !IsUpdateAllowed();
}

bool LMainControl::ShowsTryAgainButton(std::int32_t device, std::int32_t result, std::int32_t file) const
{
    // After a successful transfer the button stays hidden while mUpdateLaunched is set. Once the
    // device runs normal firmware again, it shows only if the engine still finds an update needed;
    // any other device state after a transfer shows it.
    if (result == kTransferred)
    {
        if (mUpdateLaunched)
            return false;
        if (device == Engine::kNormalFirmware)
        {
            const RCPtr<LUpdateEngineInterface> engine = Engine();
            return engine && engine->IsUpdateNeeded();
        }
        return true;
    }
    // Without a transfer result, only a device that cannot be updated offers the retry, and only
    // with a file whose version is unknown or valid.
    return device == Engine::kCannotUpdate && (file == Engine::kVersionUnknown || file == Engine::kFileValid);
}

// The device version shows only when the engine yields non-empty version text and the device runs
// normal firmware with a valid file. A failing or empty read hides it before the states are
// checked.
bool LMainControl::ShowsDeviceVersionLabel() const
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (!engine)
        return false;
    String version;
    if (engine->GetDeviceVersionText(version) < 0 || version.IsEmpty())
        return false;
    return engine->GetDeviceState() == Engine::kNormalFirmware &&
           engine->GetFirmwareFileState() == Engine::kFileValid;
}

void LMainControl::UpdateDeviceLabel(std::int32_t device)
{
    const wchar_t* key = nullptr;
    switch (device)
    {
    case Engine::kNoDeviceDefinition:
        key = L"LABEL_NO_DEVICE_DEFINED";
        break;
    case Engine::kNoDriver:
        key = L"LABEL_NO_DRIVER_INSTALLED";
        break;
    case Engine::kNoDevice:
    {
        // reason stays 0 without an engine, giving the plain not-found text; only reason 1 picks
        // the MIDI-in-use text.
        std::uint32_t reason = 0;
        const RCPtr<LUpdateEngineInterface> engine = Engine();
        if (engine)
            engine->GetNoDeviceReason(reason);
        key = reason == 1 ? L"LABEL_NO_DEVICE_FOUND_MIDI_IN_USE" : L"LABEL_NO_DEVICE_FOUND";
        break;
    }
    case Engine::kScanning:
        key = L"LABEL_SCANNING_FOR_DEVICE";
        break;
    case Engine::kSeveralDevices:
        key = L"LABEL_DEVICES_AVAILABLE_NONE_SELECTED";
        break;
    case Engine::kNormalFirmware:
        key = L"LABEL_DEVICE_NOT_IN_UPDATE_MODE";
        break;
    case Engine::kInUpdateMode:
        key = L"LABEL_DEVICE_IN_UPDATE_MODE";
        break;
    // Unlisted states, such as the requested and updating ones, keep the label's current text
    // rather than clearing it.
    default:
        break;
    }
    mLabelDeviceInformation->SetText(key != nullptr ? mLabelDeviceInformation->LookUpString(key)
                                                    : mLabelDeviceInformation->GetText());
}

void LMainControl::UpdateFirmwareFileLabel(std::int32_t file)
{
    const wchar_t* key = nullptr;
    switch (file)
    {
    case Engine::kNoFile:
        key = L"LABEL_NO_FILE_DEFINED";
        break;
    case Engine::kFileMissing:
    // A missing file and one whose version cannot be read share the invalid-file text.
    case Engine::kVersionUnknown:
        key = L"LABEL_FIRMARE_FILE_INVALID";
        break;
    case Engine::kFileValid:
        key = L"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN";
        break;
    default:
        break;
    }
    mLabelFirmwareFileInformation->SetText(key != nullptr ? mLabelFirmwareFileInformation->LookUpString(key)
                                                          : mLabelFirmwareFileInformation->GetText());
}

void LMainControl::UpdateProcessLabel(std::int32_t result, std::int32_t device)
{
    const RCPtr<LLabel>& label = mLabelUpdateProcessInformation;
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    // Read once up front because the no-result and transferred cases both choose their text by it.
    const bool updateNeeded = engine && engine->IsUpdateNeeded();
    switch (result)
    {
    case kNoResult:
        // While update mode is requested the label shows mTransitionText rather than a looked-up
        // string. A device in update mode always reads as ready, and a normal-firmware device
        // reads as ready only when an update is needed, otherwise as a downgrade.
        if (device == Engine::kUpdateModeRequested)
            label->SetText(mTransitionText);
        else if (device == Engine::kInUpdateMode || updateNeeded)
            SetLabelText(label, L"LABEL_READY_FOR_UPDATE");
        else
            SetLabelText(label, L"LABEL_READY_FOR_DOWNGRADE_UPDATE");
        break;
    case kRunning:
        SetLabelText(label, L"LABEL_UPDATE_IN_PROGRESS");
        break;
    case kAborted:
        SetLabelText(label, L"LABEL_UPDATE_ABORTED");
        break;
    case kTransferred:
        // After a transfer the device state tells the outcome. Back on normal firmware, a
        // still-needed update means it did not take. Not back and not launched, success is
        // unknown. While launched, the transitioning text shows if the table has it, else the
        // in-progress text.
        if (device == Engine::kNormalFirmware)
            SetLabelText(label,
                         updateNeeded ? L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL" : L"LABEL_UPDATE_SUCCEEDED");
        else if (!mUpdateLaunched)
            SetLabelText(label, L"LABEL_UPDATE_SUCESS_UNKNOWN");
        else
        {
            String text;
            // GetString only tests that the key exists; text is discarded and SetLabelText looks
            // the key up again.
            const RCPtr<LStringTable>& table = label->GetStringTable();
            SetLabelText(label, table && table->GetString(L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE", text)
                                    ? L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE"
                                    : L"LABEL_UPDATE_IN_PROGRESS");
        }
        break;
    // kFailed has no case, so the label keeps its text, and UpdateUi hides it for that result.
    default:
        break;
    }
}

void LMainControl::UpdateCannotUpdateLabel(std::int32_t, bool updateAllowed)
{
    // reason stays 0 without an engine, which picks the no-reason text when the update is allowed.
    std::uint32_t reason = 0;
    if (const RCPtr<LUpdateEngineInterface> engine = Engine())
        engine->GetCannotUpdateReason(reason);
    const wchar_t* key = nullptr;
    // When the update is not allowed, only a too-old driver is named; every other reason reads as
    // not needed.
    if (updateAllowed)
    {
        static constexpr const wchar_t* kReasons[] = {
            L"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON", L"LABEL_DRIVER_IS_TOO_OLD",
            L"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE", L"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE",
            L"LABEL_DEVICE_DEVICE_ACCESS_FAILURE"};
        // A reason past the last entry leaves key null and the label unchanged; reason 1, for
        // example, gives the driver-too-old text.
        if (reason < std::size(kReasons))
            key = kReasons[reason];
    }
    else
        key = reason == Engine::kDriverTooOld ? L"LABEL_DRIVER_IS_TOO_OLD" : L"LABEL_UPDATE_NOT_NEEDED";
    if (key != nullptr)
        SetLabelText(mLabelDeviceCannotUpdateError, key);
}

void LMainControl::UpdateDeviceFirmwareVersionLabel()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    String version;
    // Only a query returning exactly 0 changes the text, so a failed read leaves the previous
    // version shown. The LABEL string is the format the version text fills.
    if (engine && engine->GetDeviceVersionText(version) == 0)
        mLabelDeviceFirmwareVersion->SetText(String::Format(
            mLabelDeviceFirmwareVersion->LookUpString(L"LABEL").GetBuffer(), version.GetBuffer()));
}

void LMainControl::UpdateFileFirmwareVersionLabel()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    String version;
    if (engine && engine->GetFirmwareVersionText(version) == 0)
        mLabelFileFirmwareVersion->SetText(String::Format(
            mLabelFileFirmwareVersion->LookUpString(L"LABEL").GetBuffer(), version.GetBuffer()));
}

void LMainControl::UpdateUi(std::int32_t result, std::int32_t device, std::int32_t file)
{
    // The texts are refreshed first for every result, even one with no layout case below;
    // visibility then follows per result.
    UpdateDeviceLabel(device);
    UpdateFirmwareFileLabel(file);
    UpdateProcessLabel(result, device);
    UpdateDeviceFirmwareVersionLabel();
    UpdateFileFirmwareVersionLabel();
    // Whether the update is allowed comes from the processor and engine, not from the three
    // arguments.
    UpdateCannotUpdateLabel(device, IsUpdateAllowed());

    // The file chooser shows whenever the file is not valid, whatever the result.
    if (mButtonSelectFirmwareFile)
        mButtonSelectFirmwareFile->SetVisible(file != Engine::kFileValid);

    const bool fileValid = file == Engine::kFileValid;
    switch (result)
    {
    case kNoResult:
    {
        const bool allowed = IsUpdateAllowed();
        const bool showsUpdate = ShowsUpdateButton(device, file);
        Show(mLabelFirmwareFileInformation,
             (device <= Engine::kSeveralDevices || device == Engine::kNormalFirmware) && !fileValid);
        // Early states show the device information only with a valid file, and normal firmware
        // only with an update allowed. Update-mode-requested and later states show it with any
        // non-valid file state or an allowed update. A state matching no branch hides it.
        bool deviceInformation = false;
        if (device <= Engine::kSeveralDevices)
            deviceInformation = fileValid;
        else if (device == Engine::kNormalFirmware)
            deviceInformation = fileValid && allowed;
        else if (device >= Engine::kUpdateModeRequested)
            deviceInformation = file == Engine::kNoFile || file == Engine::kFileMissing ||
                                file == Engine::kVersionUnknown || allowed;
        Show(mLabelDeviceInformation, deviceInformation);
        Show(mLabelFileFirmwareVersion, fileValid && device != Engine::kNoDriver);
        Show(mLabelDeviceFirmwareVersion, ShowsDeviceVersionLabel());
        Show(mProgressBar, device == Engine::kUpdating);
        Show(mButtonUpdateFirmware, showsUpdate);
        Show(mLabelUpdateProcessInformation,
             showsUpdate || device == Engine::kUpdateModeRequested || device == Engine::kUpdating);
        Show(mLabelDeviceCannotUpdateError, ShowsCannotUpdateLabel(device, file));
        Show(mButtonReinitialize, ShowsTryAgainButton(device, result, file));
        Show(mButtonScanForDevice,
             fileValid && (device == Engine::kNoDevice || device == Engine::kSeveralDevices));
        Show(mButtonManualDeviceReady, device == Engine::kUpdateModeRequested);
        Show(mButtonManualRescan, false);
        // This runs after the device and error labels are set so that, in the requested state, its
        // hiding of them wins.
        ShowTransitionControl(result, device);
        Show(mLabelDeviceNotFound,
             device == Engine::kNoDevice && (file == Engine::kVersionUnknown || file == Engine::kFileValid));
        Show(mButtonExit, device != Engine::kUpdateModeRequested);
        Show(mButtonAbort, true);
        Show(mButtonWebLink, device == Engine::kNoDriver);
        break;
    }
    case kRunning:
    case kFailed:
    case kAborted:
    case kTransferred:
    {
        // Once a result exists, only the failed case shows the file and error labels, and Exit and
        // Abort swap with the running state.
        const bool running = result == kRunning;
        const bool failed = result == kFailed;
        Show(mLabelFirmwareFileInformation, failed);
        Show(mLabelDeviceInformation, false);
        Show(mLabelFileFirmwareVersion, true);
        Show(mLabelDeviceFirmwareVersion, ShowsDeviceVersionLabel());
        Show(mProgressBar, running);
        Show(mButtonUpdateFirmware, false);
        Show(mLabelUpdateProcessInformation, !failed);
        Show(mLabelDeviceCannotUpdateError, failed);
        // Retry shows for failed and aborted results, never while running, and after a transfer by
        // ShowsTryAgainButton's rules.
        Show(mButtonReinitialize,
             result == kTransferred ? ShowsTryAgainButton(device, result, file) : !running);
        Show(mButtonScanForDevice, false);
        Show(mButtonManualDeviceReady, false);
        // Manual rescan is offered after a transfer until the device is back on normal firmware.
        Show(mButtonManualRescan, result == kTransferred && device != Engine::kNormalFirmware);
        ShowTransitionControl(result, device);
        Show(mLabelDeviceNotFound, false);
        Show(mButtonExit, !running);
        Show(mButtonAbort, running);
        break;
    }
    default:
        break;
    }
}

void LMainControl::ShowTransitionControl(std::int32_t result, std::int32_t device)
{
    if (!mTransitioningControl)
        return;
    if (result == kNoResult)
    {
        const bool transition = device == Engine::kUpdateModeRequested;
        // The animation runs on idle ticks; the request is held once however often the display
        // is brought up to date in this state.
        if (transition && dynamic_cast<LProgressBar*>(mTransitioningControl.Get()) != nullptr &&
            mHeldIdleRequests == 0 && RequestIdle() >= 0)
            ++mHeldIdleRequests;
        // Hiding these here overrides UpdateUi's choice for them while update mode is requested.
        if (transition)
        {
            Show(mLabelDeviceInformation, false);
            Show(mLabelDeviceCannotUpdateError, false);
        }
        mTransitioningControl->SetVisible(transition);
        return;
    }
    // Only a result other than kNoResult releases the held request. With no result and another
    // device state it stays held, and OnIdle then returns at its device-state check.
    if (mHeldIdleRequests > 0)
    {
        ReleaseIdle();
        --mHeldIdleRequests;
    }
    mTransitioningControl->SetVisible(false);
}

void LMainControl::OnIdle()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (!engine || engine->GetDeviceState() != Engine::kUpdateModeRequested)
        return;
    if (dynamic_cast<LProgressBar*>(mTransitioningControl.Get()) == nullptr)
        return;
    // The current value is converted from the control's normalized form to its own units and back,
    // so the step of 2 and the top of 100 are in those units.
    double value =
        mTransitioningControl->NormalizedToValue(mTransitioningControl->GetValue()) + kTransitionStep;
    if (value > kTransitionTop)
        value = 0.0;
    mTransitioningControl->SetValue(mTransitioningControl->ValueToNormalized(value));
}
} // namespace NV

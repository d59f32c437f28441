/*
 * Runs the program's start-up against the update engine and answers the main window's later
 * requests. Initialize keeps the first command line it is given and its -ALWAYS_UPDATE flag. It
 * then initializes the engine and readies the firmware file, the device definition and the device
 * list. From the device state and the switches it decides whether to show the window, start or
 * wait for an update, or end with an exit status. Reinitialize repeats this with the stored line.
 */
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"

#include "FirmwareUpdater/Panel/Engine/HasSwitch.h"
#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"
#include "ObjectBase/Exception.h"
#include "Platform/FileSystem.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/UtfConversion.h"

namespace
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace UpdateProcessorLine
{
constexpr int kInitialize = 53;
} // namespace UpdateProcessorLine

using DeviceState = LUpdateEngineInterface::DeviceState;
} // namespace

LUpdateProcessor::LUpdateProcessor() : mEngine(CreateEngine()) {}

LUpdateProcessor::LUpdateProcessor(const NV::RCPtr<LUpdateEngineInterface>& engine) : mEngine(engine) {}

LUpdateProcessor::~LUpdateProcessor() = default;

bool LUpdateProcessor::HasCommandSwitch(const wchar_t* switchText) const
{
    WString value;
    // HasSwitch also fills in the switch's value, which is not needed here; only whether the
    // switch is present counts.
    return HasSwitch(mCommandLine, WString(switchText), value);
}

bool LUpdateProcessor::MayEndWithoutWindow(const WString& line)
{
    WString value;
    for (const wchar_t* switchText :
         {L"-SILENT", L"-SILENT_IF_UPDATE_NOT_NEEDED", L"-RETURN_UPDATE_MODE_STATUS"})
    {
        if (HasSwitch(line, WString(switchText), value))
            return true;
    }
    return false;
}

NVRESULT LUpdateProcessor::SetModeFlag(bool alwaysUpdate)
{
    // S_FALSE tells the caller that the flag already had this value and nothing changed.
    if (alwaysUpdate == mAlwaysUpdate)
        return S_FALSE;
    mAlwaysUpdate = alwaysUpdate;
    return S_OK;
}

NVRESULT LUpdateProcessor::Reinitialize()
{
    // Refused like the engine's other changes while it is busy, rather than thrown as a failed
    // start-up.
    if (mEngine->IsBusy())
        return E_FAIL;
    // The stored line is not empty after the first start-up, so Initialize keeps it and does not
    // read -ALWAYS_UPDATE again. A flag set through SetModeFlag therefore survives.
    return Initialize(mCommandLine);
}

void LUpdateProcessor::SetupDeviceDefinitions()
{
    LUpdateEngineInterface::DeviceDefinition definition;
    definition.normalInPort = WString(kDevicePortName);
    definition.updateInPort = WString(kDevicePortName);
    definition.normalOutPort = WString(kDevicePortName);
    definition.updateOutPort = WString(kDevicePortName);
    NV::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
    definitions.Append(definition);
    mEngine->SetDeviceDefinitions(definitions);
}

void LUpdateProcessor::SetupFirmwareFile()
{
    WString path;
    // An absolute path wins. Otherwise the image name, or UpdateImage.vbin by default, is joined
    // to the executable's folder. Only an empty absolute path leaves the engine without a file.
    if (!HasSwitch(mCommandLine, WString(L"-ABSOLUTE_FIRMWARE_FILE_PATH="), path))
    {
        WString name;
        if (!HasSwitch(mCommandLine, WString(L"-FIRMWARE_IMAGE_NAME="), name))
            name = WString(L"UpdateImage.vbin");
        path =
            WString(NV::DecodeSystemBytes(NV::Platform::ExecutableFolder()).c_str()) + WString(L"/") + name;
    }
    if (!path.IsEmpty())
        mEngine->SetFirmwareFile(path);
}

NVRESULT LUpdateProcessor::Initialize(const WString& line)
{
    if (mCommandLine.IsEmpty())
    {
        mCommandLine = line;
        if (HasCommandSwitch(L"-ALWAYS_UPDATE"))
            mAlwaysUpdate = true;
    }

    const NVRESULT r = mEngine->Initialize(line);
    // Failures are thrown as start-up errors; any non-negative result goes on.
    if (r < 0)
        NV::ThrowFailedResult(
            NV::ErrorText(NV::kFailedResult, NV::FormatResult(r), "LUpdateProcessor::Initialize",
                          "FirmwareUpdater/Panel/Engine/UpdateProcessor", UpdateProcessorLine::kInitialize));
    mEngine->GetUpdateResult(true);

    const bool reportStatus = HasCommandSwitch(L"-RETURN_UPDATE_MODE_STATUS");
    // Without the status switch, the engine's own result is returned for a device that cannot be
    // updated.
    if (mEngine->GetDeviceState() == DeviceState::kCannotUpdate)
    {
        if (!reportStatus)
            return r;
        SetProcessExitStatus(1);
        return kEndWithoutWindow;
    }

    SetupFirmwareFile();
    // Each step checks the state its predecessor may have changed. Installing the definition can
    // leave kNoDevice, which the refresh then handles.
    if (mEngine->GetDeviceState() == DeviceState::kNoDeviceDefinition)
        SetupDeviceDefinitions();
    if (mEngine->GetDeviceState() == DeviceState::kNoDevice)
        mEngine->RefreshDevices();

    const std::int32_t s = mEngine->GetDeviceState();
    if (reportStatus)
    {
        if (s == DeviceState::kNoDevice)
            SetProcessExitStatus(1);
        else if (s == DeviceState::kInUpdateMode)
            SetProcessExitStatus(mEngine->IsUpdateNeeded() ? 3 : 2);
        else if (s == DeviceState::kNormalFirmware)
            SetProcessExitStatus(mEngine->IsUpdateNeeded() ? 5 : 4);
        return kEndWithoutWindow;
    }
    // Any state numbered at or below kCannotUpdate, or an invalid firmware file, leaves the
    // decision to the window.
    if (s <= DeviceState::kCannotUpdate ||
        mEngine->GetFirmwareFileState() != LUpdateEngineInterface::kFileValid)
        return S_OK;

    const bool needed = mEngine->IsUpdateNeeded();
    if (!needed && !mAlwaysUpdate && HasCommandSwitch(L"-SILENT_IF_UPDATE_NOT_NEEDED"))
        return kEndWithoutWindow;

    const bool silent = HasCommandSwitch(L"-SILENT");
    const bool automatic = HasCommandSwitch(L"-START_UPDATE_AUTOMATICALLY");
    if (needed || mAlwaysUpdate)
    {
        if (!silent && !automatic)
            return S_OK;
        // Normal firmware must first be switched by a scan. The update starts only if the device
        // then reports update mode.
        if (s == DeviceState::kNormalFirmware)
        {
            mEngine->StartScan();
            if (mEngine->GetDeviceState() == DeviceState::kInUpdateMode)
                mEngine->StartUpdate();
        }
        else
        {
            mEngine->StartUpdate();
        }
    }
    // A silent run waits up to the wait time, 600000 ms unless changed, even when no update was
    // started.
    if (!silent)
        return S_OK;
    mEngine->WaitForUpdateCompletion(mSilentUpdateWaitMs);
    return kEndWithoutWindow;
}

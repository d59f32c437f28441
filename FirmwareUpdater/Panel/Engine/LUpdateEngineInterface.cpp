/*
 * Implements the transport-independent half of the update engine: the state checks that gate
 * selection, scanning and the update run, the firmware-file bookkeeping, and the dispatch of
 * worker tasks. A caller sets the definitions and refreshes the devices, which auto-selects a lone
 * device. It then sets the image file, calls StartScan to request update mode, and calls
 * StartUpdate to hand a copied set of inputs to the worker. The device state is an atomic swapped
 * under a lock, and the update result doubles as the "run in progress" flag that freezes file and
 * scan changes. Each change is announced by queuing a notification on the application center, and
 * the discovery, request and run steps are the pure virtuals.
 */
#include "FirmwareUpdater/Panel/Engine/LUpdateEngineInterface.h"

#include "FirmwareUpdater/Panel/Engine/LDeviceStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareFileStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateCompletedNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateProgressNotificationData.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "Threads/ExceptionBoundary.h"
#include "Utilities/Storage/File.h"

using NV::RCPtr;

namespace
{
// Queues a notification on the "application" center; a post that fails is dropped.
void QueueOnApplicationCenter(const wchar_t* name, const RCPtr<NV::LRefCountedObject>& payload)
{
    NV::QueueOnCenter(NV::GetNotificationDistributor(), name, payload);
}

// Only a regular file can be an image: a pipe or device named as the image counts as missing
// rather than hang the run that would read it.
bool IsExistingFile(const LUpdateEngineInterface::WString& path)
{
    return !path.IsEmpty() && NV::File::IsRegularFile(path);
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
} // namespace

// Names the worker and creates the event handed to it with each task. With mUsesWorker at its
// default false, StartScan calls RequestUpdateMode directly on the calling thread.
LUpdateEngineInterface::LUpdateEngineInterface()
    : mWorker(L"LUpdateEngineInterface::mWorker"), mUpdateDoneEvent(NV::MakeRC<NV::LEvent>())
{
    mWorker.SetThreadName("UpdateWorker");
}

LUpdateEngineInterface::~LUpdateEngineInterface() = default;

NVRESULT LUpdateEngineInterface::Initialize(const WString&)
{
    // The command line is ignored; the result depends only on IsBusy.
    return IsBusy() ? E_FAIL : S_OK;
}

bool LUpdateEngineInterface::IsBusy() const
{
    // A running update counts as busy whatever the state. States 3 and 7 cover a scan or request
    // with no run, and state 9 left by an ended run does not count.
    const std::int32_t state = GetDeviceState();
    return IsUpdateRunning() || state == kScanning || state == kUpdateModeRequested;
}

NVRESULT LUpdateEngineInterface::ReservedAction(std::int32_t)
{
    return S_OK;
}

NVRESULT LUpdateEngineInterface::SetDeviceDefinitions(const NV::IArray<DeviceDefinition>& definitions)
{
    const std::int32_t state = GetDeviceState();
    if (state == kScanning || state == kUpdateModeRequested || state == kUpdating)
        return E_FAIL;
    // The definitions are replaced, the selection and no-device reason cleared, and the state
    // reset to kNoDevice, which posts only if the state differed.
    mDefinitions.Assign(definitions);
    mSelectedIndex = -1;
    SetDeviceState(kNoDevice, false);
    mNoDeviceReason = 0;
    return S_OK;
}

NVRESULT LUpdateEngineInterface::RefreshDevices()
{
    const std::int32_t state = GetDeviceState();
    if (state == kScanning || state == kUpdateModeRequested || state == kUpdating)
        return E_FAIL;
    mSelectedIndex = -1;
    const NVRESULT rc = FindDevices();
    const std::uint32_t n = GetFoundDeviceCount();
    // FindDevices' result is returned as is, even when one or more devices were found.
    if (rc >= 0 && n == 1)
    {
        // Quietly through 4, so that the one notification names 4 as the old state.
        SetDeviceState(kSeveralDevices, true);
        SelectDevice(0);
    }
    else if (rc >= 0 && n >= 2)
        SetDeviceState(kSeveralDevices, false);
    else
        SetDeviceState(kNoDevice, false);
    return rc;
}

NVRESULT LUpdateEngineInterface::SelectDevice(std::uint32_t index)
{
    const std::int32_t state = GetDeviceState();
    // Refused in states 0 to 3, 7 and 9, so a device can be picked only after a refresh has found
    // some.
    if (state <= kScanning || state == kUpdateModeRequested || state == kUpdating)
        return E_FAIL;
    // Cleared first so that a refused index leaves no selection; the state drops back to 4 to
    // await a valid choice.
    mSelectedIndex = -1;
    if (index >= GetFoundDeviceCount())
    {
        SetDeviceState(kSeveralDevices, false);
        return E_INVALIDARG;
    }
    mSelectedIndex = static_cast<std::int32_t>(index);
    std::uint32_t reason = 0;
    // A failed reason lookup is treated like a real reason, so the device is marked as unable to
    // update.
    if (GetCannotUpdateReasonOf(index, reason) < 0 || reason != kNoReason)
        SetDeviceState(kCannotUpdate, false);
    else
        SetDeviceState(IsInUpdateMode(index) ? kInUpdateMode : kNormalFirmware, false);
    return S_OK;
}

NVRESULT LUpdateEngineInterface::GetCannotUpdateReason(std::uint32_t& reason) const
{
    reason = 0;
    if (GetDeviceState() != kCannotUpdate)
        return E_FAIL;
    // Only state 5 has a reason to report; in that state mSelectedIndex was set by SelectDevice.
    return GetCannotUpdateReasonOf(static_cast<std::uint32_t>(mSelectedIndex), reason);
}

NVRESULT LUpdateEngineInterface::GetNoDeviceReason(std::uint32_t& reason) const
{
    reason = 0;
    if (GetDeviceState() != kNoDevice)
        return E_FAIL;
    reason = mNoDeviceReason;
    return S_OK;
}

NVRESULT LUpdateEngineInterface::GetDeviceVersionText(WString& text) const
{
    text = L"N/A";
    // States 5 and up imply a selected device; otherwise the caller keeps "N/A".
    if (GetDeviceState() <= kSeveralDevices)
        return E_FAIL;
    NV::VersionQuad version;
    if (GetDeviceVersion(static_cast<std::uint32_t>(mSelectedIndex), version) < 0)
        return E_FAIL;
    text = version.mText;
    return S_OK;
}

NVRESULT LUpdateEngineInterface::StartScan()
{
    // A scan during a run would also drop the run's cancel request.
    if (IsUpdateRunning())
        return E_FAIL;
    // Without a worker the request runs inline and its result is returned. Otherwise state 7 is
    // set before triggering, so IsBusy is already true when this returns.
    mCancelRequested.store(false);
    if (!UsesWorkerThread())
        return RequestUpdateMode();
    SetDeviceState(kUpdateModeRequested, false);
    return TriggerTask(NV::MakeRC<TaskHolder>(kRequestUpdateModeTask));
}

bool LUpdateEngineInterface::IsVersionLower(const NV::VersionQuad& a, const NV::VersionQuad& b)
{
    const std::uint32_t left[4] = {a.mMajor, a.mMinor, a.mBuild, a.mRevision};
    const std::uint32_t right[4] = {b.mMajor, b.mMinor, b.mBuild, b.mRevision};
    for (int i = 0; i < 4; ++i)
    {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return false;
}

bool LUpdateEngineInterface::IsUpdateNeeded() const
{
    // An update is needed only with a valid file (3), a device state of 5 or above, an in-range
    // selection and a device version strictly lower than the image's.
    if (mFirmwareFileState < kFileValid || GetDeviceState() < kCannotUpdate)
        return false;
    if (mSelectedIndex < 0 || static_cast<std::uint32_t>(mSelectedIndex) >= GetFoundDeviceCount())
        return false;
    NV::VersionQuad device;
    if (GetDeviceVersion(static_cast<std::uint32_t>(mSelectedIndex), device) < 0)
        return false;
    return IsVersionLower(device, mFirmwareVersion);
}

void LUpdateEngineInterface::GetUpdateRunInputs(UpdateRunInputs& inputs) const
{
    inputs.selectedIndex = mSelectedIndex;
    inputs.imagePath = mFirmwareFilePath;
}

NVRESULT LUpdateEngineInterface::StartUpdate()
{
    // The end of a run stores its state before its result: until then the old run is active.
    if (mFirmwareFileState < kVersionUnknown || GetDeviceState() != kInUpdateMode || IsUpdateRunning())
        return E_FAIL;
    UpdateRunInputs inputs;
    GetUpdateRunInputs(inputs);
    const RCPtr<TaskHolder> box(NV::MakeRC<UpdateTaskBox>(inputs).Get());
    mCancelRequested.store(false);
    SetDeviceState(kUpdating, false);
    // The exchange keeps the previous result so that a refused trigger can restore it. kRunning is
    // stored before the trigger, so the worker never starts while IsUpdateRunning is false.
    const std::int32_t previousResult = mUpdateResult.exchange(kRunning);
    const NVRESULT triggered = TriggerTask(box);
    if (triggered < 0)
    {
        // No run was started (the worker is still ending the last one, or has no thread): undo,
        // so that nobody waits for a run that never comes.
        SetDeviceState(kInUpdateMode, false);
        mUpdateResult.store(previousResult);
    }
    return triggered;
}

NVRESULT LUpdateEngineInterface::TriggerTask(const RCPtr<TaskHolder>& box)
{
    // The engine itself is the worker body; its Run override forwards the box to RunWorkerTask.
    return mWorker.Trigger(RCPtr<NV::LThreadWorker>(this), RCPtr<NV::LRefCountedObject>(box.Get()),
                           mUpdateDoneEvent, 0);
}

NVRESULT LUpdateEngineInterface::WaitForUpdateCompletion(std::uint32_t milliseconds)
{
    // With no run in progress this returns at once. While running, only a timeout gives E_FAIL;
    // any other wait outcome counts as done.
    if (mUpdateResult.load() != kRunning)
        return S_OK;
    return mUpdateDoneEvent->Wait(milliseconds) == WAIT_TIMEOUT ? E_FAIL : S_OK;
}

std::int32_t LUpdateEngineInterface::GetUpdateResult(bool reset)
{
    const std::int32_t result = mUpdateResult.load();
    // Only finished results (2, 3, 4) are cleared, so a reset during a run cannot clear the
    // running flag.
    if (reset && result > kRunning)
        mUpdateResult.store(kNoResult);
    return result;
}

NVRESULT LUpdateEngineInterface::SetFirmwareFileWithVersion(const WString& path,
                                                            const NV::VersionQuad& version)
{
    if (IsUpdateRunning())
        return E_FAIL;
    // The path and version are stored even when the file is missing, so GetFirmwareFilePath still
    // reports what was given.
    mFirmwareFilePath = path;
    mFirmwareVersion = version;
    if (IsExistingFile(path))
    {
        SetFirmwareFileState(kFileValid);
        return S_OK;
    }
    SetFirmwareFileState(kFileMissing);
    return E_FAIL;
}

NVRESULT LUpdateEngineInterface::SetFirmwareFile(const WString& path)
{
    // The file shown must stay the one the run writes.
    if (IsUpdateRunning())
        return E_FAIL;
    mFirmwareFilePath = path;
    if (!IsExistingFile(path))
    {
        SetFirmwareFileState(kFileMissing);
        return E_FAIL;
    }
    mFirmwareVersion.mMajor = kImageVersion[0];
    mFirmwareVersion.mMinor = kImageVersion[1];
    mFirmwareVersion.mBuild = kImageVersion[2];
    mFirmwareVersion.mRevision = kImageVersion[3];
    mFirmwareVersion.mText = WString::Format(L"%d.%d.%d.%d", kImageVersion[0], kImageVersion[1],
                                             kImageVersion[2], kImageVersion[3]);
    SetFirmwareFileState(kFileValid);
    return S_OK;
}

void LUpdateEngineInterface::SetFirmwareVersion(const NV::VersionQuad& version)
{
    if (IsUpdateRunning())
        return;
    mFirmwareVersion = version;
    // Only kVersionUnknown is promoted; a missing or absent file stays as it is.
    if (mFirmwareFileState == kVersionUnknown)
        SetFirmwareFileState(kFileValid);
}

NVRESULT LUpdateEngineInterface::GetFirmwareFilePath(WString& path) const
{
    path = mFirmwareFilePath;
    // The path is handed out even when empty, along with E_FAIL.
    return path.IsEmpty() ? E_FAIL : S_OK;
}

NVRESULT LUpdateEngineInterface::GetFirmwareVersionText(WString& text) const
{
    text = L"N/A";
    if (mFirmwareFileState < kFileValid)
        return E_FAIL;
    text = mFirmwareVersion.mText;
    return S_OK;
}

NVRESULT LUpdateEngineInterface::GetFirmwareVersion(NV::VersionQuad& version) const
{
    // The version is copied out even when the file state makes the call fail.
    version = mFirmwareVersion;
    return mFirmwareFileState >= kFileValid ? S_OK : E_FAIL;
}

bool LUpdateEngineInterface::ParseVersionFromFileName()
{
    WString path;
    if (IsUpdateRunning() || GetFirmwareFilePath(path) < 0)
        return false;
    // The version is read from the file name only, never from a folder's.
    const WString name =
        (NV::File::EndsWithBackslash(path) ? WString() : NV::File::GetFileNamePart(path)).ToUpper();
    // Only the first "_V" in the name is tried; a later one is never looked at.
    const std::int32_t found = name.Find(WString(L"_V"));
    if (found < 0)
        return false;
    const wchar_t* s = name.GetBuffer();
    const std::int32_t length = name.GetLength();
    auto at = [&](std::int32_t p)
    {
        // Positions past the end read as 0, which fails every digit test instead of reading
        // outside the buffer.
        return p < length ? s[p] : wchar_t(0);
    };
    std::int32_t p = found + 2;
    if (!IsDigit(at(p)))
        return false;
    // For example, "FW_V12_34.BIN" gives major 12 and then "_34", which yields 12.3.4. "FW_V1_20"
    // gives 1.2.0, and any digits after the build are ignored.
    std::uint32_t major = static_cast<std::uint32_t>(at(p) - L'0');
    if (IsDigit(at(p + 1)))
    {
        major = major * 10 + static_cast<std::uint32_t>(at(p + 1) - L'0');
        p += 2;
    }
    else
        p += 1;
    if (at(p) != L'_' || !IsDigit(at(p + 1)) || !IsDigit(at(p + 2)))
        return false;
    NV::VersionQuad version;
    version.mMajor = major;
    version.mMinor = static_cast<std::uint32_t>(at(p + 1) - L'0');
    version.mBuild = static_cast<std::uint32_t>(at(p + 2) - L'0');
    // The revision is always 0 and the text has three parts, unlike SetFirmwareFile's four.
    version.mRevision = 0;
    version.mText = WString::Format(L"%d.%d.%d", version.mMajor, version.mMinor, version.mBuild);
    // Goes through SetFirmwareVersion, so a kVersionUnknown file becomes valid and a run in
    // progress leaves the version untouched.
    SetFirmwareVersion(version);
    return true;
}

void LUpdateEngineInterface::SetDeviceState(std::int32_t state, bool quiet)
{
    // The post happens inside the lock, so two threads changing the state post in the order they
    // swapped. Quiet mode suppresses only the post, not the change.
    NV::MutexLocker lock(mDeviceStateLock);
    const std::int32_t old = mDeviceState.exchange(state);
    if (state != old && !quiet)
        PostDeviceStateChange(state, old);
}

void LUpdateEngineInterface::SetFirmwareFileState(std::int32_t state)
{
    // The file state is frozen during a run, and setting the same state again posts nothing.
    if (IsUpdateRunning())
        return;
    const std::int32_t old = mFirmwareFileState;
    if (state == old)
        return;
    mFirmwareFileState = state;
    PostFirmwareFileStateChange(state, old);
}

void LUpdateEngineInterface::PostUpdateProgress(std::int32_t code, double fraction, bool useEstimate,
                                                std::int32_t secondsRemaining, bool reservedFlag,
                                                const WString& text)
{
    QueueOnApplicationCenter(NV::NID_FIRMWARE_UPDATE_PROGRESS,
                             NV::MakeRC<NV::LFirmwareUpdateProgressNotificationData>(
                                 code, fraction, secondsRemaining, useEstimate, reservedFlag, text));
}

void LUpdateEngineInterface::PostDeviceStateChange(std::int32_t newState, std::int32_t oldState)
{
    QueueOnApplicationCenter(NV::NID_DEVICE_STATE_CHANGE,
                             NV::MakeRC<NV::LDeviceStateChangeNotificationData>(newState, oldState));
}

void LUpdateEngineInterface::PostFirmwareFileStateChange(std::int32_t newState, std::int32_t oldState)
{
    QueueOnApplicationCenter(NV::NID_FIRMWARE_FILE_STATE_CHANGE,
                             NV::MakeRC<NV::LFirmwareFileStateChangeNotificationData>(newState, oldState));
}

void LUpdateEngineInterface::PostFoundDeviceListChange()
{
    // This notification carries no payload.
    QueueOnApplicationCenter(NV::NID_FOUND_DEVICE_LIST_CHANGE, RCPtr<NV::LRefCountedObject>());
}

void LUpdateEngineInterface::PostUpdateCompleted(bool success)
{
    QueueOnApplicationCenter(NV::NID_FIRMWARE_UPDATE_COMPLETED,
                             NV::MakeRC<NV::LFirmwareUpdateCompletedNotificationData>(success));
}

NVRESULT LUpdateEngineInterface::RunWorkerTask(const RCPtr<NV::LRefCountedObject>& parameters)
{
    // Parameters that are not a task box fail. The run task also needs the UpdateTaskBox subclass
    // that carries the inputs.
    const TaskHolder* box = dynamic_cast<const TaskHolder*>(parameters.Get());
    if (!box)
        return E_FAIL;
    switch (box->Get())
    {
    case kRequestUpdateModeTask:
        // The request task returns its result without a completion notification.
        return RequestUpdateMode();
    case kRunUpdateTask:
    {
        const auto* run = dynamic_cast<const UpdateTaskBox*>(box);
        if (!run)
            return E_FAIL;
        NVRESULT r = E_FAIL;
        try
        {
            r = RunUpdate(run->GetInputs());
        }
        catch (...)
        {
            // The run ends as a failed one, so that nobody takes it for still running.
            r = NV::ReportCaughtException("the update run");
            // The state is stored before the result, matching the order callers rely on to see an
            // ended run.
            SetDeviceState(kCannotUpdate, false);
            mUpdateResult.store(kFailed);
        }
        // Every run task posts completion, reporting success only when the result is not negative.
        PostUpdateCompleted(r >= 0);
        return r;
    }
    default:
        return E_FAIL;
    }
}

// The main window's buttons and menu commands, and the update flow they start: the request to
// enter update mode, the wait for the bootloader, the start of the transfer and the poll for the
// device's return after it. The waits run on the user-interface thread under a wait cursor, in
// steps between the device's probes. A step keeps the message loop running: the windows repaint
// what another window uncovered, answer the desktop (whose window manager offers to end a
// program that does not answer its ping within seconds) and take the clicks of the buttons the
// state shows. An exit the user asks for meanwhile ends the wait at once; no transfer starts
// after it.
#include "Application/LFileDialog.h"
#include "Application/LFrameworkApp.h"
#include "Application/LRootWindow.h"
#include "Application/LWaitCursor.h"
#include "Controls/LButton.h"
#include "Controls/LProgressBar.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateCompletedNotificationData.h"
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "Platform/Clock.h"

namespace NV
{
namespace
{
using Engine = LUpdateEngineInterface;

const wchar_t* const kUpdateModeCaption = L"WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE";
const wchar_t* const kResetCaption = L"Waiting for Device Reset To Complete...";

void DefaultSleep(std::uint32_t milliseconds)
{
    Platform::SleepMs(milliseconds);
}
} // namespace

void LMainControl::SetSleepFunction(SleepFunction sleep)
{
    mSleep = sleep;
}

bool LMainControl::ExitRequested() const
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (app != nullptr && app->IsExiting())
        return true;
    // A request queued behind the notification whose handler runs the wait is delivered only
    // once the handler returns; the application accepts it then unless an update is being sent.
    const RCPtr<LNotificationCenter> center = GetNotificationDistributor();
    return center && center->IsPending(NID_APP_EXIT_REQ) && IsNotUpdating();
}

bool LMainControl::Pause(std::uint32_t milliseconds)
{
    LFrameworkApp* app = LFrameworkApp::GetFrameworkApp();
    if (mSleep != nullptr || app == nullptr)
    {
        (mSleep != nullptr ? mSleep : &DefaultSleep)(milliseconds);
        return !ExitRequested();
    }
    return app->RunMessagesFor(milliseconds, [this] { return ExitRequested(); });
}

void LMainControl::Refresh()
{
    LControl* const top = GetParent() ? GetTopLevelControl() : this;
    if (top == nullptr)
        return;
    if (auto* window = dynamic_cast<LRootWindow*>(top->GetRootWindow().Get()))
        window->RefreshFromOSWindow();
}

void LMainControl::UpdateUiFromEngine()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (engine)
        UpdateUi(engine->GetUpdateResult(false), engine->GetDeviceState(), engine->GetFirmwareFileState());
}

NVRESULT LMainControl::StartUpdate()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (!engine || engine->GetFirmwareFileState() != Engine::kFileValid)
        return S_OK;
    if (engine->GetDeviceState() == Engine::kNormalFirmware)
    {
        // The display of the state to come first: the request makes the device restart.
        UpdateUi(0, Engine::kUpdateModeRequested, Engine::kFileValid);
        Refresh();
        LWaitCursor wait(GetApplicationString(kUpdateModeCaption));
        const NVRESULT request = engine->StartScan();
        if (request >= 0 && engine->GetDeviceState() == Engine::kUpdateModeRequested &&
            WaitForUpdateMode() < 0 && !ExitRequested())
            engine->SetDeviceState(Engine::kNoDevice, false);
    }
    // The program is about to end: a transfer started now would be cut off with it.
    if (engine->GetDeviceState() == Engine::kInUpdateMode && !ExitRequested())
    {
        mUpdateLaunched = true;
        mProgressBar->SetValue(0.0);
        mProgressBar->EnableTimeEstimate(false);
        engine->StartUpdate();
    }
    UpdateUiFromEngine();
    Refresh();
    return S_OK;
}

NVRESULT LMainControl::WaitForUpdateMode()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    for (std::uint32_t elapsed = 0; elapsed < kUpdateModeWaitMs; elapsed += kPollStepMs)
    {
        Refresh();
        LWaitCursor wait(GetApplicationString(kUpdateModeCaption));
        if (!Pause(kPollStepMs))
            return E_FAIL;
        if (engine && engine->RecheckSelectedDevice() >= 0)
        {
            const std::int32_t state = engine->GetDeviceState();
            if (state == Engine::kInUpdateMode)
                return S_OK;
            if (state != Engine::kUpdateModeRequested)
                return E_FAIL;
        }
    }
    return E_FAIL;
}

NVRESULT LMainControl::OnFirmwareUpdateCompleted(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr& notification)
{
    const auto* data =
        dynamic_cast<const LFirmwareUpdateCompletedNotificationData*>(notification->GetPayload().Get());
    if (data == nullptr)
        return 1;
    if (data->success == 0)
    {
        mUpdateLaunched = false;
        UpdateUiFromEngine();
        return 1;
    }
    LWaitCursor wait{String(kResetCaption)};
    UpdateUiFromEngine();
    Refresh();
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    for (std::uint32_t elapsed = 0; elapsed < kDeviceReturnWaitMs; elapsed += kPollStepMs)
    {
        // EXIT (or the window's close) ends the program now: the device restarts on its own, and
        // the window goes with the display it shows.
        if (!Pause(kPollStepMs))
            return 1;
        if (engine && engine->RecheckSelectedDevice() >= 0 &&
            engine->GetDeviceState() == Engine::kNormalFirmware)
            break;
    }
    mUpdateLaunched = false;
    UpdateUiFromEngine();
    return 1;
}

NVRESULT LMainControl::RecheckSelectedDevice()
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    LWaitCursor wait{String()};
    return engine ? engine->RecheckSelectedDevice() : E_FAIL;
}

void LMainControl::PostExitRequest()
{
    QueueOnCenter(GetNotificationDistributor(), NID_APP_EXIT_REQ);
}

NVRESULT LMainControl::OnUpdateFirmwareClick(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr&)
{
    StartUpdate();
    return 1;
}

NVRESULT LMainControl::OnScanForDeviceClick(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr&)
{
    if (const RCPtr<LUpdateEngineInterface> engine = Engine())
        engine->RefreshDevices();
    return 1;
}

NVRESULT LMainControl::OnExitClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    PostExitRequest();
    return 1;
}

NVRESULT LMainControl::OnReinitializeClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mProcessor)
        mProcessor->Reinitialize();
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    mInitialDeviceState = engine ? engine->GetDeviceState() : 0;
    mNoScanButton = !mButtonScanForDevice;
    UpdateUiFromEngine();
    if (engine)
        engine->RefreshDevices();
    return 1;
}

NVRESULT LMainControl::OnManualDeviceReadyClick(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr&)
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (RecheckSelectedDevice() >= 0 && engine && engine->GetDeviceState() == Engine::kInUpdateMode)
        StartUpdate();
    return 1;
}

NVRESULT LMainControl::OnManualRescanClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    LWaitCursor wait(GetApplicationString(kUpdateModeCaption));
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (RecheckSelectedDevice() >= 0 && engine && engine->GetDeviceState() == Engine::kNormalFirmware)
    {
        mUpdateLaunched = false;
        UpdateUiFromEngine();
    }
    return 1;
}

NVRESULT LMainControl::OnSelectFirmwareFileClick(const NotificationDistributorRCPtr& sender,
                                                 const ConstNotificationRCPtr& notification)
{
    return SelectFirmwareFile(sender, notification);
}

NVRESULT LMainControl::OnAbortClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (engine && (engine->GetDeviceState() == Engine::kUpdateModeRequested ||
                   engine->GetDeviceState() == Engine::kUpdating))
        engine->CancelUpdate();
    return 1;
}

NVRESULT LMainControl::OnWebLinkClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mButtonWebLink)
        LFileDialog::OpenWithShell(mButtonWebLink->LookUpString(L"WEB_LINK"));
    return 1;
}

NVRESULT LMainControl::SelectFirmwareFile(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const String title = GetApplicationString(L"SELECT_FIRMWARE_FILE_DIALOG_TITLE");
    const String filter = GetApplicationString(L"SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER");
    const String extension = GetApplicationString(L"SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION");
    if (!mFileDialog)
        mFileDialog = MakeRC<LFileDialog>(String());
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    if (mFileDialog->ShowOpen(filter, extension, title, false) >= 0 && engine)
        engine->SetFirmwareFile(mFileDialog->GetFileName());
    return 1;
}

NVRESULT LMainControl::OnAllowDowngradeMenu(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr&)
{
    if (mProcessor)
    {
        mProcessor->SetModeFlag(!mProcessor->GetModeFlag());
        UpdateUiFromEngine();
    }
    return 1;
}
} // namespace NV

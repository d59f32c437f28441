/*
 * Drives the updater's main window. Initialize binds the named child buttons, labels and progress
 * bar, and subscribes to the notification center's device, file, list and progress notifications
 * and to each bound button's click. It then takes the update processor from the registered
 * application and draws the starting state. ProcessRootWindowAquired raises the window and
 * subscribes to the root window's menu commands. Every subscription lives in mOwnHandlers, which
 * OnNotification dispatches through and OnDistributorGoingAway prunes. Each state handler reads
 * its payload, refreshes its labels, reads the remaining state from the engine, and then calls
 * UpdateUi.
 */
#include "FirmwareUpdater/Panel/UI/MainControl/LMainControl.h"

#include "Application/FrameworkNames.h"
#include "Application/LApplicationBase.h"
#include "Application/LFileDialog.h"
#include "Application/LFrameworkApp.h"
#include "Application/LRootWindow.h"
#include "Application/LWaitCursor.h"
#include "Controls/LButton.h"
#include "Controls/LLabel.h"
#include "Controls/LMainMenu.h"
#include "Controls/LProgressBar.h"
#include "FirmwareUpdater/Panel/Engine/LDeviceStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareFileStateChangeNotificationData.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateProgressNotificationData.h"
#include "FirmwareUpdater/Panel/UI/MainControl/IUpdaterApplication.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Platform/Clock.h"
#include "SkinModel/LMenuDescriptor.h"

namespace NV
{
namespace
{
constexpr std::string_view kSourcePath = "FirmwareUpdater/Panel/UI/MainControl";
// This is the pause between setting and clearing top-most in ProcessRootWindowAquired.
constexpr std::uint32_t kBringToFrontPauseMs = 10;
} // namespace

LMainControl::LMainControl(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

LMainControl::~LMainControl() = default;

NVRESULT LMainControl::OnNotification(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& notification)
{
    // Dispatches through mOwnHandlers, the table that Subscribe and ProcessRootWindowAquired fill.
    return DispatchToOwnHandlers<LControl>(mOwnHandlers, sender, notification);
}

NVRESULT LMainControl::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                              const wchar_t* id)
{
    // Handlers registered on the departing distributor are erased first, and only then is the base
    // class told.
    EraseOwnHandlers(mOwnHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

RCPtr<LUpdateEngineInterface> LMainControl::Engine() const
{
    // The result is empty until Initialize has obtained a processor, and every caller here checks
    // it before use.
    return mProcessor ? mProcessor->GetEngine() : RCPtr<LUpdateEngineInterface>();
}

template <class T>
RCPtr<T> LMainControl::Bind(const wchar_t* name, bool required)
{
    const ControlRCPtr child = FindChildByName(name);
    // A child of the wrong type counts as missing, because the cast gives null.
    RCPtr<T> bound(dynamic_cast<T*>(child.Get()));
    // An optional control comes back empty. A missing required one throws with its name, and the
    // error reports Initialize because that is where every Bind call here is made.
    if (!bound && required)
        ThrowRuntimeError(
            ErrorText(kNullPointer,
                      "LMainControl couldn't find " + std::string(String(name).ToCharString().GetBuffer()),
                      "NV::LMainControl::Initialize", kSourcePath, __LINE__));
    return bound;
}

void LMainControl::Subscribe(Handler handler, const NotificationDistributorRCPtr& distributor,
                             const wchar_t* id)
{
    // A failed registration throws instead of returning, so Initialize stops at the first
    // subscription that fails.
    ThrowIfFailed(mOwnHandlers->RegisterForNotification(handler, distributor, id),
                  "NV::LMainControl::Initialize", kSourcePath, __LINE__);
}

NVRESULT LMainControl::Initialize()
{
    const NVRESULT base = LControl::Initialize();
    // A failed base initialisation is returned before any child is bound or any subscription is
    // made.
    if (base < 0)
        return base;
    // The table is created on first need, since ProcessRootWindowAquired may already have made it.
    if (!mOwnHandlers)
        mOwnHandlers = MakeRC<OwnHandlers>(this);

    const NotificationDistributorRCPtr center(mNotificationCenter.Get());
    Subscribe(&LMainControl::OnDeviceStateChangeNotification, center, NID_DEVICE_STATE_CHANGE);
    Subscribe(&LMainControl::OnFirmwareFileStateChange, center, NID_FIRMWARE_FILE_STATE_CHANGE);
    Subscribe(&LMainControl::OnFoundDeviceListChange, center, NID_FOUND_DEVICE_LIST_CHANGE);
    Subscribe(&LMainControl::OnFirmwareUpdateProgress, center, NID_FIRMWARE_UPDATE_PROGRESS);
    Subscribe(&LMainControl::OnFirmwareUpdateCompleted, center, NID_FIRMWARE_UPDATE_COMPLETED);

    // Each entry binds a button member by reference and subscribes its click only when the button
    // exists. Exit, update and reinitialize are required and throw when missing; the rest may be
    // absent from the layout.
    const struct
    {
        RCPtr<LButton>& button;
        const wchar_t* name;
        bool required;
        Handler onClick;
    } buttons[] = {
        {mButtonExit, L"buttonExit", true, &LMainControl::OnExitClick},
        {mButtonUpdateFirmware, L"buttonUpdateFirmware", true, &LMainControl::OnUpdateFirmwareClick},
        {mButtonReinitialize, L"buttonReinitialize", true, &LMainControl::OnReinitializeClick},
        {mButtonScanForDevice, L"buttonScanForDevice", false, &LMainControl::OnScanForDeviceClick},
        {mButtonManualDeviceReady, L"buttonManualDeviceReadyForUpdateButton", false,
         &LMainControl::OnManualDeviceReadyClick},
        {mButtonManualRescan, L"buttonManualDeviceHasUpdatedRescanButton", false,
         &LMainControl::OnManualRescanClick},
        {mButtonSelectFirmwareFile, L"buttonSelectFirmwareFile", false,
         &LMainControl::OnSelectFirmwareFileClick},
        {mButtonAbort, L"buttonAbort", false, &LMainControl::OnAbortClick},
        {mButtonWebLink, L"buttonWebLink", false, &LMainControl::OnWebLinkClick},
    };
    for (const auto& entry : buttons)
    {
        entry.button = Bind<LButton>(entry.name, entry.required);
        if (entry.button)
            Subscribe(entry.onClick, NotificationDistributorRCPtr(entry.button.Get()), NID_LEFT_CLICK);
    }

    mLabelDeviceInformation = Bind<LLabel>(L"labelDeviceInformation", true);
    mLabelFirmwareFileInformation = Bind<LLabel>(L"labelFirmwareFileInformation", true);
    mLabelUpdateProcessInformation = Bind<LLabel>(L"labelUpdateProcessInformation", true);
    mLabelFileFirmwareVersion = Bind<LLabel>(L"labelFileFirmwareVersion", true);
    mLabelDeviceFirmwareVersion = Bind<LLabel>(L"labelDeviceFirmwareVersion", true);
    mLabelDeviceCannotUpdateError = Bind<LLabel>(L"labelDeviceCannotUpdateError", true);
    mProgressBar = Bind<LProgressBar>(L"progressBar", true);
    // These two are kept as plain controls without a type check, and either may be empty.
    mTransitioningControl = FindChildByName(L"controlTransitioningToUpdateMode");
    mLabelDeviceNotFound = FindChildByName(L"labelDeviceNotFound");

    // The updater's own version, in the text the label's descriptor formats.
    const RCPtr<LLabel> versionLabel = Bind<LLabel>(L"updaterVersionLabel", true);
    const String version = ApplicationPlatform::GetProductVersion();
    // The label's LABEL string is a format string, and the product version is inserted into it.
    versionLabel->SetText(
        String::Format(versionLabel->LookUpString(L"LABEL").GetBuffer(), version.GetBuffer()));

    mTransitionText =
        mLabelUpdateProcessInformation->LookUpString(L"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE");

    // The menu is optional; when present it receives this control's item updater.
    if (const RCPtr<LMainMenu> menu = Bind<LMainMenu>(L"mainMenu", false))
        menu->SetMenuItemUpdater(CreateMenuItemUpdater());

    // The artwork and the faces of buttons and bar change far less often than the window is
    // drawn whole (each exposure, the wait on the device's restart): composed once, a repaint
    // copies them and draws the texts over them.
    KeepBackdrop(true);

    // Without a registered application the processor stays empty, and every engine-derived value
    // below falls back to 0.
    if (const IUpdaterApplication* const application = IUpdaterApplication::GetInstance())
        mProcessor = application->GetUpdateProcessor();

    const RCPtr<LUpdateEngineInterface> engine = Engine();
    mInitialDeviceState = engine ? engine->GetDeviceState() : 0;
    // An absent scan button is recorded so later UI decisions can tell that layout apart.
    mNoScanButton = !mButtonScanForDevice;
    const std::int32_t result = engine ? engine->GetUpdateResult(false) : 0;
    const std::int32_t file = engine ? engine->GetFirmwareFileState() : 0;
    UpdateUi(result, mInitialDeviceState, file);
    // The base result is returned, so any non-negative code from LControl::Initialize is passed
    // through unchanged.
    return base;
}

void LMainControl::ProcessRootWindowAquired()
{
    LControl::ProcessRootWindowAquired();
    LControl* const top = GetTopLevelControl();
    const RCPtr<IRootWindow> rootWindow = top != nullptr ? top->GetRootWindow() : RCPtr<IRootWindow>();
    // The root window is required, because the menu subscriptions below come from its distributor.
    if (!rootWindow)
        ThrowRuntimeError(ErrorText(kRuntimeError, "No Root Window!",
                                    "NV::LMainControl::ProcessRootWindowAquired", kSourcePath, __LINE__));
    // Brought to the front of the other programs' windows without staying above them.
    const auto* nativeRoot = dynamic_cast<const LRootWindow*>(rootWindow.Get());
    // Only a native root window offers OS services. Otherwise the raise is skipped, but the
    // subscriptions still run.
    if (IWindowOSServices* const window = nativeRoot != nullptr ? nativeRoot->GetOSServices() : nullptr)
    {
        // Setting and then clearing top-most, with a short pause between, raises the window once
        // without keeping it above others.
        window->SetTopMost(true);
        Platform::SleepMs(kBringToFrontPauseMs);
        window->SetTopMost(false);
    }
    // A window attached before it was initialised keeps these subscriptions through it.
    if (!mOwnHandlers)
        mOwnHandlers = MakeRC<OwnHandlers>(this);
    // Menu commands come from the root window's distributor, not from the notification center.
    // File-select goes straight to SelectFirmwareFile, and File-exit shares the exit button's
    // handler.
    const NotificationDistributorRCPtr distributor = rootWindow->GetDistributor();
    ThrowIfFailed(mOwnHandlers->RegisterForNotification(&LMainControl::SelectFirmwareFile, distributor,
                                                        NID_MENU_FILE_SELECT),
                  "NV::LMainControl::ProcessRootWindowAquired", kSourcePath, __LINE__);
    ThrowIfFailed(mOwnHandlers->RegisterForNotification(&LMainControl::OnExitClick, distributor,
                                                        NID_MENU_FILE_EXIT_REQ),
                  "NV::LMainControl::ProcessRootWindowAquired", kSourcePath, __LINE__);
    ThrowIfFailed(mOwnHandlers->RegisterForNotification(&LMainControl::OnAllowDowngradeMenu, distributor,
                                                        NID_MENU_OPTIONS_ALLOW_DOWNGRADE),
                  "NV::LMainControl::ProcessRootWindowAquired", kSourcePath, __LINE__);
}

NVRESULT LMainControl::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, std::int32_t, const String& command,
                                          MenuItemState& state)
{
    // Only the allow-downgrade item's checkmark is set, from the processor's mode flag. Other
    // commands leave the state as given, and 0 is returned in every case.
    if (mProcessor && command == String(NID_MENU_OPTIONS_ALLOW_DOWNGRADE))
        state.checked = mProcessor->GetModeFlag();
    return 0;
}

bool LMainControl::IsNotUpdating() const
{
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    // With no engine, the window counts as not updating.
    return !engine || engine->GetDeviceState() != LUpdateEngineInterface::kUpdating;
}

NVRESULT LMainControl::OnDeviceStateChangeNotification(const NotificationDistributorRCPtr&,
                                                       const ConstNotificationRCPtr& notification)
{
    const auto* data =
        dynamic_cast<const LDeviceStateChangeNotificationData*>(notification->GetPayload().Get());
    // A notification without the expected payload is ignored; 1 is returned on every path of this
    // handler.
    if (data == nullptr)
        return 1;
    const std::int32_t device = data->newState;
    UpdateDeviceLabel(device);
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    const std::int32_t result = engine ? engine->GetUpdateResult(false) : 0;
    const std::int32_t file = engine ? engine->GetFirmwareFileState() : 0;
    if (LControl* const top = GetTopLevelControl(); top != nullptr && top->GetRootWindow())
        top->GetRootWindow()->SetCursor(LWaitCursor::Apply(String(kCursorArrow)));
    // Several devices: the first is taken. Without a scan button a lost device is simply shown
    // as not found; the user can still try again.
    if (device == LUpdateEngineInterface::kSeveralDevices && engine)
        engine->SelectDevice(0);
    // The result and file state were read before SelectDevice, so UpdateUi sees the values from
    // when the notification arrived.
    UpdateUi(result, device, file);
    return 1;
}

NVRESULT LMainControl::OnFirmwareFileStateChange(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr& notification)
{
    if (const auto* data =
            dynamic_cast<const LFirmwareFileStateChangeNotificationData*>(notification->GetPayload().Get()))
    {
        // The file version label is refreshed only for a valid file, so other states leave its
        // previous text.
        UpdateFirmwareFileLabel(data->newState);
        if (data->newState == LUpdateEngineInterface::kFileValid)
            UpdateFileFirmwareVersionLabel();
    }
    const RCPtr<LUpdateEngineInterface> engine = Engine();
    // Unlike the device handler, the UI is redrawn only when there is an engine, with all three
    // values read fresh from it.
    if (engine)
        UpdateUi(engine->GetUpdateResult(false), engine->GetDeviceState(), engine->GetFirmwareFileState());
    return 1;
}

NVRESULT LMainControl::OnFoundDeviceListChange(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr&)
{
    // The device-list change needs no UI work here and is only acknowledged.
    return 1;
}

NVRESULT LMainControl::OnFirmwareUpdateProgress(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr& notification)
{
    const auto* data =
        dynamic_cast<const LFirmwareUpdateProgressNotificationData*>(notification->GetPayload().Get());
    if (data == nullptr)
        return 1;
    mProgressBar->SetValue(data->fraction);
    // When useEstimate is 0 the remaining seconds are shown and the bar's estimate is switched
    // off. When it is nonzero the estimate is switched on and the previous remaining time is left
    // as it was.
    if (data->useEstimate == 0)
        mProgressBar->SetTimeRemaining(data->secondsRemaining);
    mProgressBar->EnableTimeEstimate(data->useEstimate != 0);
    // The progress text also goes to the status bar when a framework application exists.
    if (LFrameworkApp* const app = LFrameworkApp::GetFrameworkApp())
        app->SetStatusBarText(data->text, false);
    return 1;
}
} // namespace NV

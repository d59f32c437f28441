#pragma once
// LMainControl: the updater's main window, the root control "mainControl". It binds its named
// children, follows the update engine's notifications and keeps every label, button and the
// progress bar in step with three numbers it reads afresh from the engine for each decision:
// the update result, the device state and the firmware-file state. It keeps no copy of the
// update's progress.
#include "ControlBase/LControl.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateEngineInterface.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "Notification/LNotificationHandler.h"

#include <cstdint>

namespace NV
{
class LButton;
class LLabel;
class LProgressBar;
class LFileDialog;

class LMainControl : public LControl
{
public:
    static constexpr const wchar_t* kClassName = L"FirmwareUpdater.MainControl";

    LMainControl(const ControlRCPtr& parent, const String& name);
    ~LMainControl() override;

    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;

    void ProcessRootWindowAquired() override;
    NVRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, std::int32_t item, const String& command,
                                MenuItemState& state) override;
    void OnIdle() override;
    NVRESULT Initialize() override;

    // False exactly while the engine's device state is 9 (an update is being sent).
    bool IsNotUpdating() const;

    // Engine notifications; each answers 1.
    NVRESULT OnDeviceStateChangeNotification(const NotificationDistributorRCPtr& sender,
                                             const ConstNotificationRCPtr& notification);
    NVRESULT OnFirmwareFileStateChange(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr& notification);
    NVRESULT OnFoundDeviceListChange(const NotificationDistributorRCPtr& sender,
                                     const ConstNotificationRCPtr& notification);
    NVRESULT OnFirmwareUpdateProgress(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& notification);
    NVRESULT OnFirmwareUpdateCompleted(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr& notification);

    // Buttons and menu commands; each answers 1.
    NVRESULT OnUpdateFirmwareClick(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& n);
    NVRESULT OnScanForDeviceClick(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& n);
    NVRESULT OnExitClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnReinitializeClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnManualDeviceReadyClick(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& n);
    NVRESULT OnManualRescanClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnSelectFirmwareFileClick(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr& n);
    NVRESULT OnAbortClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnWebLinkClick(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT SelectFirmwareFile(const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n);
    NVRESULT OnAllowDowngradeMenu(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& n);

    // The whole display from the update result, the device state and the file state.
    void UpdateUi(std::int32_t result, std::int32_t device, std::int32_t file);
    void UpdateDeviceLabel(std::int32_t device);
    void UpdateFirmwareFileLabel(std::int32_t file);
    void UpdateProcessLabel(std::int32_t result, std::int32_t device);
    void UpdateCannotUpdateLabel(std::int32_t device, bool updateAllowed);
    void UpdateDeviceFirmwareVersionLabel();
    void UpdateFileFirmwareVersionLabel();
    bool IsUpdateAllowed() const;
    bool ShowsUpdateButton(std::int32_t device, std::int32_t file) const;
    bool ShowsCannotUpdateLabel(std::int32_t device, std::int32_t file) const;
    bool ShowsTryAgainButton(std::int32_t device, std::int32_t result, std::int32_t file) const;
    bool ShowsDeviceVersionLabel() const;

    // The update flow: the request to enter update mode when the device runs its normal
    // firmware, the wait for its bootloader, then the transfer.
    NVRESULT StartUpdate();
    // 0 once the bootloader answers a probe, E_FAIL when the device answers otherwise or not
    // within the wait.
    NVRESULT WaitForUpdateMode();
    // The engine's probe of the selected device, under a wait cursor; its result.
    NVRESULT RecheckSelectedDevice();
    // Queues the application's exit request, decided at the next idle pass.
    void PostExitRequest();

    // The waits' poll step and limits.
    static constexpr std::uint32_t kPollStepMs = 500;
    static constexpr std::uint32_t kUpdateModeWaitMs = 10000;   // 20 steps
    static constexpr std::uint32_t kDeviceReturnWaitMs = 20000; // 40 steps
    using SleepFunction = void (*)(std::uint32_t milliseconds);
    // How the waits pass their steps (tests count them instead); null restores the real step,
    // which keeps the message loop running.
    void SetSleepFunction(SleepFunction sleep);

    const RCPtr<LUpdateProcessor>& GetUpdateProcessor() const { return mProcessor; }
    // The processor is taken from the application by Initialize; a window made otherwise (tests)
    // is handed one here.
    void SetUpdateProcessor(const RCPtr<LUpdateProcessor>& processor) { mProcessor = processor; }
    bool IsUpdateLaunched() const { return mUpdateLaunched; }
    void SetUpdateLaunched(bool launched) { mUpdateLaunched = launched; }
    std::int32_t GetHeldIdleRequests() const { return mHeldIdleRequests; }

private:
    using OwnHandlers = LNotificationHandler<LMainControl>;
    using Handler = NVRESULT (LMainControl::*)(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr&);

    RCPtr<LUpdateEngineInterface> Engine() const;
    // The child of that name as a T; raises the Null Pointer error naming it when `required`.
    template <class T>
    RCPtr<T> Bind(const wchar_t* name, bool required);
    void Subscribe(Handler handler, const NotificationDistributorRCPtr& distributor, const wchar_t* id);
    // Sets a label's text to its string-table text for `key`.
    static void SetLabelText(const RCPtr<LLabel>& label, const wchar_t* key);
    static void Show(const ControlRCPtr& control, bool visible);
    void ShowTransitionControl(std::int32_t result, std::int32_t device);
    void UpdateUiFromEngine();
    // Reads the window again, invalidates all of it and paints at once.
    void Refresh();
    // One step of a wait: false when the user asked for the program's end meanwhile (the wait
    // ends then).
    bool Pause(std::uint32_t milliseconds);
    // The application is ending, or an exit request waits that it will accept.
    bool ExitRequested() const;

    RCPtr<OwnHandlers> mOwnHandlers;
    RCPtr<LButton> mButtonUpdateFirmware;
    RCPtr<LButton> mButtonScanForDevice;
    RCPtr<LButton> mButtonExit;
    RCPtr<LButton> mButtonReinitialize;
    RCPtr<LButton> mButtonManualDeviceReady;
    RCPtr<LButton> mButtonManualRescan;
    RCPtr<LButton> mButtonSelectFirmwareFile;
    RCPtr<LButton> mButtonAbort;
    RCPtr<LButton> mButtonWebLink;
    RCPtr<LLabel> mLabelDeviceInformation;
    RCPtr<LLabel> mLabelFirmwareFileInformation;
    RCPtr<LLabel> mLabelUpdateProcessInformation;
    RCPtr<LLabel> mLabelFileFirmwareVersion;
    RCPtr<LLabel> mLabelDeviceFirmwareVersion;
    RCPtr<LLabel> mLabelDeviceCannotUpdateError;
    ControlRCPtr mTransitioningControl;
    ControlRCPtr mLabelDeviceNotFound;
    RCPtr<LProgressBar> mProgressBar;
    RCPtr<LUpdateProcessor> mProcessor;
    RCPtr<LFileDialog> mFileDialog;
    std::int32_t mInitialDeviceState = 0;
    bool mNoScanButton = false;
    bool mUpdateLaunched = false;
    String mTransitionText;
    // Idle requests this window holds for the transition control's animation: at most one.
    std::int32_t mHeldIdleRequests = 0;
    SleepFunction mSleep = nullptr;
};
} // namespace NV

#pragma once
// LUpdateProcessor: owns the update engine and drives it from the program's command line. At
// start-up it installs the KRT25's device definition, locates the firmware image, lets the
// engine look for the device and applies the switches: unattended update ("-SILENT"), skip when
// current ("-SILENT_IF_UPDATE_NOT_NEEDED"), forced update ("-ALWAYS_UPDATE"), start without a
// click ("-START_UPDATE_AUTOMATICALLY") or report the device's update-mode status as the process
// exit status ("-RETURN_UPDATE_MODE_STATUS"). The main window later reaches the engine through it,
// initialises it again and toggles the always-update flag.
#include "FirmwareUpdater/Panel/Engine/LUpdateEngineInterface.h"
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"

#include <cstdint>

class LUpdateProcessor : public NV::LRefCountedObject
{
public:
    using WString = NV::StringT<wchar_t, char>;

    // The result that ends start-up without a window.
    static constexpr NVRESULT kEndWithoutWindow = NV_STATUS_QUIET_EXIT;
    // The name of the KRT25's MIDI ports, in its normal firmware and in its bootloader alike.
    static constexpr const wchar_t* kDevicePortName = L"KRT25";
    // How long an unattended run waits for the update it started.
    static constexpr std::uint32_t kSilentUpdateWaitMs = 600000;

    LUpdateProcessor();
    // Drives the given engine instead of a new one (tests hand in an engine with short waits).
    explicit LUpdateProcessor(const NV::RCPtr<LUpdateEngineInterface>& engine);
    ~LUpdateProcessor() override;

    NVRESULT Initialize(const WString& line);
    // Whether Initialize may end a start-up with this command line without a window (the
    // unattended and the status switches); otherwise the run shows the window, or a start-up
    // error on the display.
    static bool MayEndWithoutWindow(const WString& line);
    NVRESULT Reinitialize();
    bool GetModeFlag() const { return mAlwaysUpdate; }
    NVRESULT SetModeFlag(bool alwaysUpdate);

    NV::RCPtr<LUpdateEngineInterface> GetEngine() const { return mEngine; }
    const WString& GetCommandLine() const { return mCommandLine; }
    void SetSilentUpdateWaitMs(std::uint32_t milliseconds) { mSilentUpdateWaitMs = milliseconds; }

private:
    void SetupFirmwareFile();
    void SetupDeviceDefinitions();
    bool HasCommandSwitch(const wchar_t* switchText) const;

    WString mCommandLine;
    NV::RCPtr<LUpdateEngineInterface> mEngine;
    bool mAlwaysUpdate = false;
    std::uint32_t mSilentUpdateWaitMs = kSilentUpdateWaitMs;
};

#pragma once
// LApplication: the updater's own application class. It names the main control and the settings
// files, supplies the updater's cursors, registers the main window's control
// class, owns the update processor (which runs the engine and the unattended modes) and refuses
// to exit while an update is being sent.
#include "Application/LApplicationBase.h"
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "FirmwareUpdater/Panel/UI/MainControl/IUpdaterApplication.h"

#include "Platform/Shell/DisplayThread.h"

#include <cstdint>
#include <exception>
#include <memory>

class LApplication : public NV::LApplicationBase<LApplication>, public IUpdaterApplication
{
public:
    LApplication(const NV::RCPtr<NV::LControlFactory>& factory,
                 const NV::RCPtr<NV::LStringTable>& stringTable, const String& commandLine);
    ~LApplication() override;

    String GetVersionLabel() override { return L"1_0_0"; }
    String GetMainControlName() override { return L"mainControl"; }
    NV::CursorHandle LoadCursorByName(const String& name) override;
    // 0 the application settings (folder 2), 1 the user settings (folder 3), opened on first
    // request; 0 for any other value.
    std::int32_t GetSettingsHandle(std::int32_t which) override;
    std::int32_t GetRendererType() override { return 1; }
    // The framework's start-up, the main control's class, then the processor started from the
    // command line with its always-update option on. Negative results pass through unchanged.
    NVRESULT RunApplicationStartup() override;
    // Waits for a main window begun ahead before the framework's shut-down.
    NVRESULT Shutdown() override;
    // False exactly while the main window reports an update in progress.
    bool CanExit() override;
    // The main window as CreateMainWindow makes it: made while the device was looked for when the
    // start-up began that (a run that will show it), else now, the GDI+ renderer installed first
    // either way. Its result, or its error raised here, as CreateMainWindow gives them.
    NVRESULT TakeMainWindow();

    NV::RCPtr<LUpdateProcessor> GetUpdateProcessor() const override { return mProcessor; }
    // Starts with the given processor instead of a new one (tests hand in one over a fake engine).
    void SetUpdateProcessor(const NV::RCPtr<LUpdateProcessor>& processor) { mProcessor = processor; }

private:
    void BeginMainWindowAhead();
    // Waits for a main window begun ahead; true when there was one begun.
    bool JoinMainWindowAhead();
    // A start-up that ends before its window is shown takes down the window made ahead.
    void DropMainWindowAhead();

    NV::RCPtr<LUpdateProcessor> mProcessor;
    std::unique_ptr<NV::Platform::DisplayThread> mWindowAhead;
    NVRESULT mWindowAheadResult = 0;
    std::exception_ptr mWindowAheadError;
    std::int32_t mApplicationSettings = 0;
    std::int32_t mUserSettings = 0;
};

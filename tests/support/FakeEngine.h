/*
 * Tests set the public fields before or between calls. Each recorded operation appends its name to
 * calls, with the argument for SelectDevice, SetDeviceState and SetFirmwareFile, and then runs its
 * hook. A hook that changes deviceState or fileState therefore changes what the next getter
 * reports. Operations that go through Record return 0. Initialize and RecheckSelectedDevice
 * instead return initializeResult and recheckResult, after their hooks have run.
 */
#pragma once
// FakeEngine: an update engine whose answers a test sets. Every getter the main window reads
// returns the scripted value; the operations the window calls are recorded by name. It posts
// nothing by itself: a test posts the notifications it wants the window to see.
#include "FirmwareUpdater/Panel/Engine/LUpdateEngineInterface.h"

#include <functional>
#include <string>
#include <vector>

namespace TestSupport
{
class FakeEngine : public LUpdateEngineInterface
{
public:
    std::int32_t deviceState = kNormalFirmware;
    std::int32_t fileState = kFileValid;
    std::int32_t updateResult = kNoResult;
    std::uint32_t noDeviceReason = 0;
    std::uint32_t cannotUpdateReason = 0;
    bool updateNeeded = true;
    WString deviceVersion = L"1.2.0.0";
    WString fileVersion = L"1.2.1.6";
    NVRESULT deviceVersionResult = 0;
    NVRESULT fileVersionResult = 0;
    std::vector<std::string> calls;
    // Run when the operation is called, before it answers: a test scripts the device here.
    std::function<void()> onStartScan;
    std::function<void()> onRecheck;
    std::function<void()> onStartUpdate;
    std::function<void()> onInitialize;
    NVRESULT initializeResult = 0;
    NVRESULT recheckResult = 0;
    int recheckCount = 0;

    std::int32_t GetDeviceState() const override { return deviceState; }
    std::int32_t GetFirmwareFileState() const override { return fileState; }
    // With reset the result is consumed: a second call with reset returns kNoResult until a test
    // sets updateResult again.
    std::int32_t GetUpdateResult(bool reset) override
    {
        const std::int32_t result = updateResult;
        if (reset)
            updateResult = kNoResult;
        return result;
    }
    NVRESULT GetNoDeviceReason(std::uint32_t& reason) const override
    {
        reason = noDeviceReason;
        return 0;
    }
    NVRESULT GetCannotUpdateReason(std::uint32_t& reason) const override
    {
        // The reason shows only while deviceState is kCannotUpdate, so a test can leave
        // cannotUpdateReason set and toggle it through the device state. GetCannotUpdateReasonOf
        // returns it whatever the state.
        reason = deviceState == kCannotUpdate ? cannotUpdateReason : 0;
        return 0;
    }
    bool IsUpdateNeeded() const override { return updateNeeded; }
    NVRESULT GetDeviceVersionText(WString& text) const override
    {
        text = deviceVersion;
        return deviceVersionResult;
    }
    NVRESULT GetFirmwareVersionText(WString& text) const override
    {
        // Without a valid file the text is N/A whatever fileVersion holds, but fileVersionResult
        // is returned either way.
        text = fileState == kFileValid ? fileVersion : WString(L"N/A");
        return fileVersionResult;
    }
    NVRESULT Initialize(const WString&) override
    {
        Record("Initialize", onInitialize);
        return initializeResult;
    }
    NVRESULT RefreshDevices() override { return Record("RefreshDevices"); }
    NVRESULT SelectDevice(std::uint32_t index) override
    {
        return Record("SelectDevice " + std::to_string(index));
    }
    NVRESULT StartScan() override { return Record("StartScan", onStartScan); }
    NVRESULT StartUpdate() override { return Record("StartUpdate", onStartUpdate); }
    void SetDeviceState(std::int32_t state, bool quiet) override
    {
        // The state is stored before the call is recorded, so later getters see it. For example,
        // state 3 with quiet is recorded as "SetDeviceState 3 quiet".
        deviceState = state;
        Record(std::string("SetDeviceState ") + std::to_string(state) + (quiet ? " quiet" : ""));
    }
    NVRESULT SetFirmwareFile(const WString& path) override
    {
        return Record(std::string("SetFirmwareFile ") + path.ToCharString().GetBuffer());
    }

    NVRESULT FindDevices() override { return Record("FindDevices"); }
    // These answer 0 without recording anything or filling their outputs, and the found-device
    // count is fixed at one.
    NVRESULT GetFoundDeviceDefinitions(NV::IArray<DeviceDefinition>&) override { return 0; }
    std::uint32_t GetFoundDeviceCount() const override { return 1; }
    NVRESULT GetDeviceVersion(std::uint32_t, NV::VersionQuad&) const override { return 0; }
    NVRESULT RecheckSelectedDevice() override
    {
        // The count rises before the hook runs, so a hook already sees its own call counted.
        ++recheckCount;
        Record("RecheckSelectedDevice", onRecheck);
        return recheckResult;
    }
    NVRESULT RequestUpdateMode() override { return Record("RequestUpdateMode"); }
    NVRESULT CancelUpdate() override { return Record("CancelUpdate"); }
    // The index is ignored; only the scripted device state decides.
    bool IsInUpdateMode(std::uint32_t) const override { return deviceState == kInUpdateMode; }
    NVRESULT GetCannotUpdateReasonOf(std::uint32_t, std::uint32_t& reason) const override
    {
        reason = cannotUpdateReason;
        return 0;
    }
    NVRESULT RunUpdate(const UpdateRunInputs&) override { return Record("RunUpdate"); }

private:
    // The name is pushed before the hook runs, so an operation that a hook calls is recorded after
    // this one. An empty hook is skipped.
    NVRESULT Record(std::string call, const std::function<void()>& hook = {})
    {
        calls.push_back(std::move(call));
        if (hook)
            hook();
        return 0;
    }
};
} // namespace TestSupport

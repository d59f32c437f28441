#pragma once
// LUpdateEngineInterface: the update engine as the command-line processor and the main window
// see it. It keeps what does not depend on the MIDI transport: the device definitions, the
// device state and selection, the firmware image file with its state and version, the result
// of the last run, the worker thread for the update run, and the notifications that tell the
// user interface about every change. LUpdateEngine supplies discovery, the update-mode request
// and the run.
//
// Operations are called on the user-interface thread; the run executes on the worker. Every
// notification goes through the "application" center's queue, so its handlers run on the
// user-interface thread whichever thread raised it.
//
// The contract with that thread while a run is active (from StartUpdate until the run has
// stored its result):
// - the run works on a copy of its inputs, taken by StartUpdate (the selected device, its
//   update-mode ports and identity words, the image path and bytes), never on the fields behind
//   them;
// - the device state is read and replaced in one step, under a lock that also keeps the state
//   notifications in the order of the changes: each names the state the one before it set;
// - what would change the run's ground is refused with E_FAIL and changes nothing: firmware-file
//   changes, a new scan or update, and (in the engine) a re-check of the device;
// - the getters may be called at any time. The run's result is stored last, after its state and
//   the device's reason, so a caller that sees the run ended also sees what it left.
#include "FirmwareUpdater/Panel/Engine/VersionQuad.h"
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Threads/LEvent.h"
#include "Threads/LThreadWorker.h"
#include "Threads/Mutex.h"
#include "Threads/RetriggerableThreader.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/StringT.h"

#include <atomic>
#include <cstdint>
#include <memory>

class LUpdateEngineInterface : public NV::LThreadWorker
{
public:
    using WString = NV::StringT<wchar_t, char>;

    // One device to look for: the names of its ports in normal firmware and in update mode.
    // A name matches every system port that contains it, ignoring case.
    struct DeviceDefinition
    {
        std::uint32_t reservedWords[4] = {0, 0, 0, 0}; // carried, never read
        WString normalInPort;
        WString updateInPort;
        WString normalOutPort;
        WString updateOutPort;
        WString spareName; // carried, never read
    };

    enum DeviceState : std::int32_t
    {
        kNoDeviceDefinition = 0,
        kNoDriver = 1,
        kNoDevice = 2,
        kScanning = 3,
        kSeveralDevices = 4,
        kCannotUpdate = 5,
        kNormalFirmware = 6,
        kUpdateModeRequested = 7,
        kInUpdateMode = 8,
        kUpdating = 9,
    };

    enum FileState : std::int32_t
    {
        kNoFile = 0,
        kFileMissing = 1,
        kVersionUnknown = 2,
        kFileValid = 3,
    };

    enum UpdateResult : std::int32_t
    {
        kNoResult = 0,
        kRunning = 1,
        kFailed = 2,
        kAborted = 3,
        kSucceeded = 4,
    };

    enum CannotUpdateReason : std::uint32_t
    {
        kNoReason = 0,
        kDriverTooOld = 1,
        kSystemFailure = 2,
        kFileAccessFailure = 3,
        kDeviceAccessFailure = 4,
    };

    enum ThreadWorkerTask : std::int32_t
    {
        kRequestUpdateModeTask = 0,
        kRunUpdateTask = 1,
    };
    using TaskHolder = NV::LHolder<ThreadWorkerTask>;

    // What one update run works with, copied on the user-interface thread when the run starts.
    struct UpdateRunInputs
    {
        std::int32_t selectedIndex = -1;
        // The selected device's update-mode ports.
        WString inPort;
        WString outPort;
        WString imagePath;
        // The image's bytes as the engine read and checked them; shared, never copied. Empty
        // when the file could not be read, which fails the run.
        std::shared_ptr<const NV::Array<unsigned char>> image;
        std::uint32_t identityWord1 = 0;
        std::uint32_t identityWord2 = 0;
    };

    // The box of the run task: the task number and the run's inputs.
    class UpdateTaskBox : public TaskHolder
    {
    public:
        explicit UpdateTaskBox(const UpdateRunInputs& inputs) : TaskHolder(kRunUpdateTask), mInputs(inputs) {}
        const UpdateRunInputs& GetInputs() const { return mInputs; }

    private:
        const UpdateRunInputs mInputs;
    };

    // The device enters update mode when asked and restarts into its normal firmware by itself.
    static constexpr std::int32_t kModeSwitchKind = 4;
    // Every image given by path is taken to carry this version; its contents are not read.
    static constexpr std::uint32_t kImageVersion[4] = {1, 2, 1, 6};

    LUpdateEngineInterface();
    ~LUpdateEngineInterface() override;

    // E_FAIL, changing nothing, while the engine is busy (see IsBusy).
    virtual NVRESULT Initialize(const WString& commandLine);
    // Whether a scan, an update-mode request or an update is under way (an ended run whose state
    // is still "updating" is not). The engine is not set
    // up again then: its worker is waiting for the device's answers through the subscriptions
    // that a new set-up would replace.
    bool IsBusy() const;
    virtual std::int32_t GetDeviceState() const { return mDeviceState.load(); }
    virtual NVRESULT ReservedAction(std::int32_t value);
    virtual NVRESULT SetDeviceDefinitions(const NV::IArray<DeviceDefinition>& definitions);
    virtual NVRESULT RefreshDevices();
    virtual NVRESULT FindDevices() = 0;
    virtual NVRESULT GetFoundDeviceDefinitions(NV::IArray<DeviceDefinition>& definitions) = 0;
    virtual std::uint32_t GetFoundDeviceCount() const = 0;
    virtual NVRESULT GetDeviceVersion(std::uint32_t index, NV::VersionQuad& version) const = 0;
    virtual NVRESULT SelectDevice(std::uint32_t index);
    virtual std::int32_t GetSelectedDeviceIndex() const { return mSelectedIndex; }
    virtual NVRESULT GetCannotUpdateReason(std::uint32_t& reason) const;
    virtual NVRESULT GetNoDeviceReason(std::uint32_t& reason) const;
    virtual NVRESULT GetDeviceVersionText(WString& text) const;
    virtual NVRESULT RecheckSelectedDevice() = 0;
    virtual std::int32_t GetModeSwitchKind() const { return kModeSwitchKind; }
    virtual NVRESULT RequestUpdateMode() = 0;
    virtual NVRESULT StartScan();
    virtual bool IsUpdateNeeded() const;
    virtual std::int32_t ReservedQuery() const { return 1; }
    virtual NVRESULT StartUpdate();
    virtual NVRESULT WaitForUpdateCompletion(std::uint32_t milliseconds);
    virtual NVRESULT CancelUpdate() = 0;
    virtual std::int32_t GetUpdateResult(bool reset);
    virtual std::int32_t GetFirmwareFileState() const { return mFirmwareFileState; }
    virtual NVRESULT SetFirmwareFileWithVersion(const WString& path, const NV::VersionQuad& version);
    virtual NVRESULT SetFirmwareFile(const WString& path);
    virtual void SetFirmwareVersion(const NV::VersionQuad& version);
    virtual NVRESULT GetFirmwareFilePath(WString& path) const;
    virtual NVRESULT GetFirmwareVersionText(WString& text) const;
    virtual NVRESULT GetFirmwareVersion(NV::VersionQuad& version) const;
    virtual bool ParseVersionFromFileName();
    virtual void SetDeviceState(std::int32_t state, bool quiet);
    virtual bool UsesWorkerThread() const { return mUsesWorker; }
    virtual void PostUpdateProgress(std::int32_t code, double fraction, bool useEstimate,
                                    std::int32_t secondsRemaining, bool reservedFlag, const WString& text);
    virtual void PostDeviceStateChange(std::int32_t newState, std::int32_t oldState);
    virtual void PostFirmwareFileStateChange(std::int32_t newState, std::int32_t oldState);
    virtual void PostFoundDeviceListChange();
    virtual void PostUpdateCompleted(bool success);
    virtual void SetFirmwareFileState(std::int32_t state);
    virtual bool IsInUpdateMode(std::uint32_t index) const = 0;
    virtual NVRESULT GetCannotUpdateReasonOf(std::uint32_t index, std::uint32_t& reason) const = 0;
    // Runs on the worker with the inputs StartUpdate copied.
    virtual NVRESULT RunUpdate(const UpdateRunInputs& inputs) = 0;
    // Fills the run's inputs from the current selection; called by StartUpdate.
    virtual void GetUpdateRunInputs(UpdateRunInputs& inputs) const;

    // The worker's entry: the parameters are the task box.
    NVRESULT Run(const NV::RCPtr<NV::LRefCountedObject>& parameters) override
    {
        return RunWorkerTask(parameters);
    }
    NVRESULT RunWorkerTask(const NV::RCPtr<NV::LRefCountedObject>& parameters);

    // Lets a test stop a stuck worker sooner when the engine goes away.
    void SetWorkerStopTimeout(std::uint32_t milliseconds) { mWorker.SetStopTimeout(milliseconds); }

    // True when version a is lower than version b (major, minor, build, revision in turn).
    static bool IsVersionLower(const NV::VersionQuad& a, const NV::VersionQuad& b);

protected:
    // Hands a task box to the worker, with the completion event.
    NVRESULT TriggerTask(const NV::RCPtr<TaskHolder>& box);
    // From StartUpdate until the run has stored its result.
    bool IsUpdateRunning() const { return mUpdateResult.load() == kRunning; }

    NV::RetriggerableThreader mWorker;
    NV::RCPtr<NV::LEvent> mUpdateDoneEvent;
    // Written by the run on the worker as well as on the user-interface thread.
    std::atomic<std::int32_t> mDeviceState{kNoDeviceDefinition};
    // Held while the state is replaced and its change posted, so the posts keep the order of
    // the changes.
    NV::Mutex mDeviceStateLock;
    NV::Array<DeviceDefinition> mDefinitions;
    std::int32_t mSelectedIndex = -1;
    std::uint32_t mNoDeviceReason = 0;
    std::atomic<std::int32_t> mUpdateResult{kNoResult};
    std::atomic<bool> mCancelRequested{false};
    bool mUsesWorker = false;
    std::int32_t mFirmwareFileState = kNoFile;
    WString mFirmwareFilePath;
    NV::VersionQuad mFirmwareVersion;
};

// Creates an LUpdateEngine behind its interface.
NV::RCPtr<LUpdateEngineInterface> CreateEngine();

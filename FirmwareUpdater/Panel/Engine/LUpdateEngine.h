#pragma once
// LUpdateEngine: the update engine over the MIDI service. It finds the device of each
// definition (are its ports there, does it answer the info query with a version, or with the
// all-zero version of its bootloader), re-checks the selected device, asks it to enter update
// mode and runs the update on the worker through the performer.
//
// Probing blocks the calling thread (the user-interface thread) for its waits. The device's
// answers arrive on the MIDI service's pool thread; the handler decodes them into the probe
// slot and wakes the prober through manual-reset events. The probe slot is shared by the two
// threads, so it is guarded by its own lock. A re-check is refused while a run is active: the
// probe would take a fresh MIDI service under the run and query the device mid-transfer.
#include "FirmwareUpdater/Panel/Engine/LUpdateEngineInterface.h"
#include "FirmwareUpdater/Panel/Engine/UpdateEngineWaits.h"
#include "Midi/LMidiCommInterface.h"
#include "Notification/LNotificationClient.h"
#include "Notification/LNotificationHandler.h"
#include "Threads/Event.h"
#include "Threads/Mutex.h"

#include <memory>

class LVellMidiFirmwareUpdatePerformer;

class LUpdateEngine : public LUpdateEngineInterface, public NV::LNotificationClient
{
public:
    // A found device: the definition it was found with and what its last probe learned.
    struct DeviceDefinitionEx
    {
        DeviceDefinitionEx() = default;
        explicit DeviceDefinitionEx(const DeviceDefinition& definitionValue) : definition(definitionValue) {}
        DeviceDefinitionEx(const DeviceDefinitionEx&) = default;
        DeviceDefinitionEx& operator=(const DeviceDefinitionEx&) = default;
        virtual ~DeviceDefinitionEx() = default;

        DeviceDefinition definition;
        // The version the normal firmware last reported; "Unknown" as text while in the bootloader.
        NV::VersionQuad version;
        bool inUpdateMode = false;
        std::uint32_t cannotUpdateReason = kNoReason;
        std::uint32_t identityWord1 = 0;
        std::uint32_t identityWord2 = 0;
    };

    using PortRCPtr = NV::RCPtr<NV::LRefCountedObject>;

    LUpdateEngine();
    ~LUpdateEngine() override;

    NVRESULT Initialize(const WString& commandLine) override;
    NVRESULT FindDevices() override;
    NVRESULT GetFoundDeviceDefinitions(NV::IArray<DeviceDefinition>& definitions) override;
    std::uint32_t GetFoundDeviceCount() const override { return mFoundDevices.GetCount(); }
    NVRESULT GetDeviceVersion(std::uint32_t index, NV::VersionQuad& version) const override;
    NVRESULT RecheckSelectedDevice() override;
    NVRESULT RequestUpdateMode() override;
    NVRESULT CancelUpdate() override;
    void SetDeviceState(std::int32_t state, bool quiet) override;
    bool IsInUpdateMode(std::uint32_t index) const override;
    NVRESULT GetCannotUpdateReasonOf(std::uint32_t index, std::uint32_t& reason) const override;
    NVRESULT RunUpdate(const UpdateRunInputs& inputs) override;
    // Adds the selected device's update-mode ports and identity words.
    void GetUpdateRunInputs(UpdateRunInputs& inputs) const override;
    // These four also check the image against the selected device (see IsImageRefusedForDevice):
    // a refused image sets file state 2, and neither the update-mode request nor the update
    // starts with it, so nothing is sent. StartScan refuses an image that does not validate
    // as well, before the request: device state 5 and a failed result, the file state unchanged.
    NVRESULT SelectDevice(std::uint32_t index) override;
    NVRESULT SetFirmwareFile(const WString& path) override;
    NVRESULT StartScan() override;
    NVRESULT StartUpdate() override;

    virtual NVRESULT GetDeviceIdWord1(std::uint32_t& word) const;
    virtual NVRESULT GetDeviceIdWord2(std::uint32_t& word) const;
    virtual NVRESULT QueryNormalFirmware(DeviceDefinitionEx& record, const PortRCPtr& input,
                                         const PortRCPtr& output);

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& distributor,
                            const NV::ConstNotificationRCPtr& notification) override;
    NVRESULT OnMidiDataCaptured(const NV::NotificationDistributorRCPtr& distributor,
                                const NV::ConstNotificationRCPtr& notification);

    // Creates the performer for one transfer, with the engine's waits.
    NVRESULT CreatePerformer(NV::RCPtr<LVellMidiFirmwareUpdatePerformer>& performer, std::uint32_t key,
                             std::uint32_t secondWord) const;

    // Raw senders that the program itself never calls. Each pauses the message delay after
    // every message or chunk and stops between messages once a cancel is requested.
    void SetMessageDelay(std::uint16_t milliseconds) { mMessageDelay = milliseconds; }
    virtual NVRESULT SendWrappedSysEx(const NV::IArray<unsigned char>& payload, const PortRCPtr& port);
    virtual NVRESULT SendIdentityRequest(const PortRCPtr& port);
    virtual NVRESULT ReservedTransfer(std::int32_t, std::int32_t, std::int32_t) { return S_OK; }
    virtual NVRESULT SendRawChunked(const NV::IArray<unsigned char>& bytes, std::int32_t ignored,
                                    const WString& portName);
    virtual NVRESULT SendSysExStream(const NV::IArray<unsigned char>& bytes, std::int32_t ignored,
                                     const WString& portName);

    void SetWaits(const UpdateEngineWaits& waits) { mWaits = waits; }
    const UpdateEngineWaits& GetWaits() const { return mWaits; }
    const NV::RCPtr<NV::LMidiCommInterface>& GetMidi() const { return mMidi; }

    // The largest image file that is read. Its offsets are signed 32-bit numbers in the reads
    // that fill the image's array.
    static constexpr std::int64_t kMaxImageFileSize = 0x7FFFFFFF;
    // Reads the whole image at path (folder and name split at the last '/' or '\', both
    // non-empty): a regular file no larger than kMaxImageFileSize whose
    // region headers chain from its first byte to its last. The headers are walked before the
    // rest is read, so that a file that is no image is refused without reading it whole. A
    // file that cannot be read, or that reads short, fails: a partial image must never reach
    // the bootloader.
    static bool ReadImageFile(const WString& path, NV::Array<unsigned char>& image);

protected:
    // The bytes of the current image file, read at their first use and kept until the file is
    // set again, so that a run reads its image once: the checks before the update-mode request
    // and the update, and the transfer itself, all work on the same bytes, and what was checked
    // is what is sent. Empty when the file cannot be read (tried again at the next use).
    // User-interface thread only; a run holds its own reference.
    std::shared_ptr<const NV::Array<unsigned char>> GetImageBytes();
    // True when the image file reads and validates (structure and every section's CRC-32).
    bool IsImageValid();
    // Reads one image file for GetImageBytes (ReadImageFile).
    virtual bool LoadImageFile(const WString& path, NV::Array<unsigned char>& image);
    // True when the image validates but its regions for the selected device's key do not hold
    // the positions 0 to n-1 or give it no byte to write: such an image would update the device
    // partly and report success. An image that does not validate is left to the run, which
    // refuses it; without a selected device or a known key nothing can be told.
    bool IsImageRefusedForDevice();
    // Sets file state 2 for a refused image, and back to 3 when the image it refused now fits.
    void CheckImageForDevice();
    NVRESULT ProbeDevice(DeviceDefinitionEx& record);
    bool CheckPortsConnected(const WString& inName, const WString& outName);
    bool IsBootloaderPresent(const WString& inName, const WString& outName);
    // Removes the handler's registration on the current service, if it has one.
    void UnsubscribeFromMidi();
    [[nodiscard]] NVRESULT SubscribeToMidi();
    // Takes the shared MIDI service (a fresh one when nothing else holds the current one).
    void TakeMidiService();

    NV::Array<DeviceDefinitionEx> mFoundDevices;
    NV::RCPtr<NV::LNotificationHandler<LUpdateEngine>> mMidiHandler;
    // Initialize replaces the handler while a pool thread may be dispatching through it.
    mutable NV::Mutex mMidiHandlerLock;
    NV::RCPtr<NV::LMidiCommInterface> mMidi;
    // The service whose notifications the handler accepts. The handler runs on a service's pool
    // thread while the prober may be taking a fresh service, so it compares with this copy.
    std::atomic<const NV::LNotificationDistributor*> mMidiDistributor{nullptr};
    NV::TrafficLight mNormalReplyEvent;
    NV::TrafficLight mBootloaderReplyEvent;
    // Set by either reply to an info query, so that a bootloader's answer ends the normal
    // queries at once.
    NV::TrafficLight mQueryAnsweredEvent;
    NV::TrafficLight mAckEvent;
    std::uint16_t mChunkSize = 256;
    std::uint16_t mMessageDelay = 60;
    // Written by the reply handler on the MIDI pool thread while a probe runs.
    DeviceDefinitionEx mProbeSlot;
    mutable NV::Mutex mProbeSlotLock;
    // A failed run writes the selected device's reason on the worker while the user interface
    // may read it.
    mutable NV::Mutex mReasonLock;
    bool mAllowSeveral = false;
    UpdateEngineWaits mWaits;
    // File state 2 was set because the image does not fit the selected device.
    bool mImageRefused = false;
    // What GetImageBytes read, and the path it read it from.
    std::shared_ptr<const NV::Array<unsigned char>> mImageBytes;
    WString mImageBytesPath;
};

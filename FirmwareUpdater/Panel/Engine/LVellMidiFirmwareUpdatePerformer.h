#pragma once
// LVellMidiFirmwareUpdatePerformer: one complete firmware transfer to a device that already runs
// its bootloader. It validates the image, opens the bootloader's ports through the shared MIDI
// service and drives the bootloader protocol: start, region count, then for every region
// select, header, data chunks (every eighth one acknowledged with its CRC-32) and
// finish-region with the region's check value, and at last finish. A failed header, chunk or
// region check is redone from select-region, within a budget of redos for the whole run.
//
// The run blocks the caller's thread (the engine's worker). Replies arrive on the MIDI pool
// thread; the handler decodes them and hands them over through the reply box, a one-slot store
// beside a manual-reset light. Progress goes to the user interface as queued notifications.
//
// TrafficLightWithData: the reply box. Storing replaces the held reply and sets the light.
#include "FirmwareUpdater/Panel/Engine/LProtoBootloaderMidiMessagePayloadData.h"
#include "FirmwareUpdater/Panel/Engine/UpdateEngineWaits.h"
#include "FirmwareUpdater/Panel/Engine/VellRegionIndex.h"
#include "Midi/LMidiCommInterface.h"
#include "Notification/LNotificationClient.h"
#include "Notification/LNotificationHandler.h"
#include "Threads/Event.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/StringT.h"

#include <atomic>
#include <cstdint>

class TrafficLightWithData : public NV::TrafficLight
{
public:
    ~TrafficLightWithData() override = default;

    // Replaces the held reply (releasing the previous one), then sets the light.
    void Store(const NV::RCPtr<LProtoBootloaderMidiMessagePayloadData>& reply)
    {
        mReply = reply;
        Set();
    }

    NV::RCPtr<LProtoBootloaderMidiMessagePayloadData> mReply;
};

class LVellMidiFirmwareUpdatePerformer : public NV::LNotificationClient
{
public:
    using WString = NV::StringT<wchar_t, char>;

    // The key that is learned from the first select-region reply.
    static constexpr std::uint32_t kUnknownKey = 0xFFFFFFFFu;
    // More redos than this in one run end it.
    static constexpr std::uint32_t kMaxRedos = 5;
    // A run of seven unacknowledged chunks is followed by one acknowledged chunk.
    static constexpr std::uint32_t kUnacknowledgedChunks = 7;
    static constexpr std::uint32_t kFinishRegionSends = 2;

    // Which replies the handler accepts.
    enum Phase : std::int32_t
    {
        kPhaseIdle = 0,
        kPhaseStart = 2,
        kPhaseSelect = 3,
        kPhaseHeader = 4,
        kPhaseFinishRegion = 6,
    };

    LVellMidiFirmwareUpdatePerformer(std::uint32_t key, std::uint32_t secondWord,
                                     const UpdateEngineWaits& waits = UpdateEngineWaits());
    ~LVellMidiFirmwareUpdatePerformer() override;

    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr& distributor,
                            const NV::ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;

    // S_OK, E_FAIL or E_OUTOFMEMORY. The image must stay alive and unchanged until it returns.
    virtual NVRESULT PerformUpdate(const NV::IArray<unsigned char>& image, const WString& inputPortName,
                                   const WString& outputPortName);
    virtual void CreateNotificationHandler();
    // Frames command bytes with the key and the second identity word; always S_OK.
    virtual NVRESULT WrapSysEx(const NV::IArray<unsigned char>& command, NV::IArray<signed char>& message);
    virtual NVRESULT SendSelectRegion(std::uint32_t position);
    virtual NVRESULT SendRegionCount(std::uint32_t count);
    virtual NVRESULT SendRegionHeader(std::uint32_t key, std::uint32_t position);
    virtual NVRESULT SendSectionData(std::uint32_t key, std::uint32_t position, std::uint32_t section);
    virtual NVRESULT IndexRegions(const NV::IArray<unsigned char>& image);

    NVRESULT OnMidiDataCaptured(const NV::NotificationDistributorRCPtr& distributor,
                                const NV::ConstNotificationRCPtr& notification);

    std::uint32_t GetKey() const { return mKey; }
    std::int32_t GetPhase() const { return mPhase.load(); }
    // Stops the dispatch of notifications to the handler.
    void SetReceiving(bool receiving) { mReceiving.store(receiving); }

private:
    enum class Await
    {
        kReply,    // the light was set and a reply is stored
        kMissing,  // the wait timed out
        kNotStored // the light was set without a reply
    };

    // Waits for the light (at once when it is set already) and takes the stored reply.
    Await AwaitReply(NV::RCPtr<LProtoBootloaderMidiMessagePayloadData>& reply);
    // Under the reply lock: unsets the light, and drops the stored reply when asked.
    void ResetReply(bool dropStored);
    // Frames the command bytes and sends them on the output port: the send's result.
    NVRESULT SendCommand(const NV::IArray<unsigned char>& command);
    // The listed region with this key and index (the one the region lookup finds), or null.
    const VellFileRegion* FindListedRegion(std::uint32_t key, std::uint32_t index) const;
    // Runs one region from select-region to its check. S_OK when written and verified, S_FALSE
    // when skipped, kRedo when it is to be sent again, or the failure that ends the run.
    NVRESULT TransferRegion(std::uint32_t position);
    void PostProgress(std::uint32_t position, const VellFileRegion& region, std::uint32_t section,
                      std::uint32_t offset) const;

    static constexpr NVRESULT kRedo = 2;

    NV::RCPtr<NV::LNotificationHandler<LVellMidiFirmwareUpdatePerformer>> mHandler;
    std::atomic<bool> mReceiving{true};
    NV::RCPtr<NV::LMidiCommInterface> mMidi;
    NV::RCPtr<NV::LRefCountedObject> mInputPort;
    NV::RCPtr<NV::LRefCountedObject> mOutputPort;
    TrafficLightWithData mReplyBox;
    std::uint32_t mKey;
    std::uint32_t mSecondWord;
    // Written by the run, read by the handler on the MIDI pool thread.
    std::atomic<std::int32_t> mPhase{kPhaseIdle};
    VellRegionIndex mRegions;
    NV::Mutex mReplyLock;
    UpdateEngineWaits mWaits;
};

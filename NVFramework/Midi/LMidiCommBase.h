#pragma once
// LMidiCommBase: the part of the MIDI service that does not depend on the system's MIDI
// support: per-receiver filters, the two optional notification centers, and the delivery of
// captured messages.
//
// Delivery: a capture port hands each captured message over on the driver's callback thread
// (QueueCapturedData), which only queues it. The service's pool ("MidiCommBaseThreadPool", one
// worker) then runs Run for each message, one at a time and in the order they were queued, and
// calls every receiver registered for "NID_MIDI_DATA_CAPTURED" on that thread, newest
// registration first, with one notification per message. Receivers hand results to other
// threads themselves.
#include "Midi/LIMidiFilter.h"
#include "Midi/LMidiCaptureNotificationData.h"
#include "Midi/LMidiCommInterface.h"
#include "Notification/LNotificationCenter.h"
#include "Threads/LThreadWorker.h"
#include "Threads/Mutex.h"
#include "Threads/RetriggerableThreader.h"
#include "Threads/TThreadPool.h"
#include "Utilities/Storage/Array.h"

#include <cstdint>

namespace NV
{
class LMidiCommBase : public LMidiCommInterface, public LThreadWorker
{
public:
    // One receiver's filter. The receiver is a key compared by address and is not counted.
    struct MidiFilterEntry
    {
        const LNotificationReceiver* mKey = nullptr;
        RCPtr<LIMidiFilter> mFilter;
    };

    using ThreadPool = TThreadPool<RetriggerableThreader>;

    LMidiCommBase();
    ~LMidiCommBase() override;

    [[nodiscard]] NVRESULT QueryDouble(double& value) override;
    void SetCaptureCenter(CenterRCPtr& previous, const CenterRCPtr& center) override;
    void GetCaptureCenter(CenterRCPtr& center) override;
    void SetConnectionCenter(CenterRCPtr& previous, const CenterRCPtr& center) override;
    void GetConnectionCenter(CenterRCPtr& center) override;
    void GetMidiFilter(RCPtr<LIMidiFilter>& filter, const LNotificationReceiver* receiver) override;
    NVRESULT SetMidiFilter(const LNotificationReceiver* receiver, const RCPtr<LIMidiFilter>& filter) override;

    // Called by a capture port on the driver's callback thread: queues the message for delivery.
    void QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data);
    // Delivers one captured message (the parameters); runs on the pool's worker. Returns 0.
    [[nodiscard]] NVRESULT Run(const RCPtr<LRefCountedObject>& parameters) override;

    // Shortens the waits of the pool's destruction (tests).
    void SetStopTimeout(NVDWORD milliseconds);

private:
    // The index of the receiver's filter entry, or -1; call with the filter lock held.
    [[nodiscard]] std::int32_t FindFilter(const LNotificationReceiver* receiver) const;
    // Whether the receiver registered at index of the pool is to hear the message.
    [[nodiscard]] bool Passes(LNotificationDistributor::LNotificationClientPool& pool, std::int32_t index,
                              const LMidiCaptureNotificationData* data);
    void Deliver(const RCPtr<LMidiCaptureNotificationData>& data);

    Array<MidiFilterEntry> mFilters;
    Mutex mFilterLock;
    CenterRCPtr mCaptureCenter;
    Mutex mCaptureCenterLock;
    CenterRCPtr mConnectionCenter;
    Mutex mConnectionCenterLock;
    RCPtr<ThreadPool> mThreadPool;
};
} // namespace NV

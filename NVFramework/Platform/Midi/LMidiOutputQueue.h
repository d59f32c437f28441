#pragma once
// The part of an open output device that every back end shares: short and long messages go
// out one at a time, in the order they were given, on the device's driver thread, and each
// long message is reported done with MOM_DONE. The bytes of a long message are copied when it
// is queued, so a caller that gives up waiting may release its buffer at once.
#include "Platform/Midi/MidiDriver.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace NV::Platform::Midi
{
class LMidiOutputQueue : public IMidiOutput
{
public:
    LMidiOutputQueue(MidiCallback callback, void* instance);
    ~LMidiOutputQueue() override;

    [[nodiscard]] MidiResult ShortMessage(std::uint32_t message) override;
    [[nodiscard]] MidiResult PrepareHeader(MidiHeader& header) override;
    [[nodiscard]] MidiResult UnprepareHeader(MidiHeader& header) override;
    [[nodiscard]] MidiResult LongMessage(MidiHeader& header) override;

protected:
    // Sends one message to the device; runs on the driver thread.
    [[nodiscard]] virtual MidiResult Transmit(const std::uint8_t* bytes, std::size_t count) = 0;
    // Whether a long message may be queued now (a device that has gone refuses it).
    [[nodiscard]] virtual bool AcceptsMessages() { return true; }
    // Sends what is queued, reports MOM_CLOSE and ends the driver thread. A back end calls it
    // first thing in its destructor, while Transmit still works; idempotent.
    void Shutdown();

private:
    struct Completion
    {
        bool done = false;
        MidiResult result = MMSYSERR_NOERROR;
    };
    struct Job
    {
        std::vector<std::uint8_t> bytes;
        MidiHeader* header = nullptr;
        std::shared_ptr<Completion> completion; // set for short messages, whose sender waits
        std::uint32_t notice = 0;               // MOM_OPEN or MOM_CLOSE instead of a message
    };

    void Run();
    // Transmit, with an exception of the back end turned into MMSYSERR_ERROR.
    [[nodiscard]] MidiResult TransmitSafely(const std::vector<std::uint8_t>& bytes) noexcept;

    MidiCallback mCallback;
    void* mInstance;
    std::mutex mLock;
    std::condition_variable mChanged;
    std::deque<Job> mJobs;
    MidiHeader* mInFlight = nullptr; // header of the long message being sent
    bool mClosed = false;
    bool mExit = false;
    std::thread mThread;
    std::thread::id mThreadId;
};
} // namespace NV::Platform::Midi

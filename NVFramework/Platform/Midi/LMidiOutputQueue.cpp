/*
 * Sends an output device's messages in order on one driver thread. Caller methods post Jobs to
 * mJobs under mLock, and Run takes them in order and calls the back end's Transmit with the lock
 * dropped. After each send it either wakes a waiting short-message sender through its Completion,
 * or marks the header done and reports MOM_DONE. MOM_OPEN and MOM_CLOSE travel the same queue as
 * notices, so they come before and after every message. mInFlight lets UnprepareHeader detach the
 * header of the message being sent.
 */
#include "Platform/Midi/LMidiOutputQueue.h"

#include "Platform/DebugOutput.h"
#include "Platform/ThreadName.h"

namespace NV::Platform::Midi
{
LMidiOutputQueue::LMidiOutputQueue(MidiCallback callback, void* instance)
    : mCallback(callback), mInstance(instance)
{
    // Held while the thread starts, so mThreadId is set before Run can take the lock.
    std::lock_guard held(mLock);
    mJobs.push_back(Job{{}, nullptr, nullptr, MOM_OPEN});
    mThread = std::thread(&LMidiOutputQueue::Run, this);
    mThreadId = mThread.get_id();
}

LMidiOutputQueue::~LMidiOutputQueue()
{
    Shutdown();
}

void LMidiOutputQueue::Shutdown()
{
    std::unique_lock held(mLock);
    if (mClosed)
        return;
    mClosed = true;
    mJobs.push_back(Job{{}, nullptr, nullptr, MOM_CLOSE});
    mExit = true;
    mChanged.notify_all();
    if (std::this_thread::get_id() == mThreadId)
    {
        mThread.detach(); // closed from its own callback (a misuse)
        return;
    }
    held.unlock();
    mThread.join();
}

void LMidiOutputQueue::Run()
{
    SetCurrentThreadName("MidiOutput");
    std::unique_lock held(mLock);
    for (;;)
    {
        mChanged.wait(held, [&] { return !mJobs.empty() || mExit; });
        // Exits only once the queue is drained, so the messages queued before Shutdown and
        // MOM_CLOSE still go out.
        if (mJobs.empty())
            return;
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        if (job.notice)
        {
            held.unlock();
            CallMidiCallback(mCallback, mInstance, MidiEvent{job.notice, 0, 0, nullptr});
            held.lock();
            continue;
        }
        // Set before the lock is dropped, so an UnprepareHeader that runs during the send can
        // clear it.
        mInFlight = job.header;
        held.unlock();
        const MidiResult result = TransmitSafely(job.bytes);
        held.lock();
        if (job.completion)
        {
            job.completion->result = result;
            job.completion->done = true;
            mChanged.notify_all();
            continue;
        }
        MidiHeader* header = mInFlight; // null when it was unprepared meanwhile
        mInFlight = nullptr;
        if (header)
            header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
        held.unlock();
        // MOM_DONE is reported even when the header was detached, with a null header.
        CallMidiCallback(mCallback, mInstance, MidiEvent{MOM_DONE, 0, 0, header});
        held.lock();
    }
}

MidiResult LMidiOutputQueue::TransmitSafely(const std::vector<std::uint8_t>& bytes) noexcept
{
    // A back end that throws has failed this message; the queue and its waiters go on.
    try
    {
        return Transmit(bytes.data(), bytes.size());
    }
    catch (...)
    {
        WriteCaughtException("the transmission of a MIDI output");
        return MMSYSERR_ERROR;
    }
}

MidiResult LMidiOutputQueue::ShortMessage(std::uint32_t message)
{
    std::vector<std::uint8_t> bytes;
    // The length comes from the status byte, and bytes are taken low byte first: 0x00643C90 with
    // length 3 gives 90 3C 64.
    const std::uint32_t length = ShortMessageLength(static_cast<std::uint8_t>(message & 0xFF));
    for (std::uint32_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<std::uint8_t>(message >> (8 * i)));

    std::unique_lock held(mLock);
    if (mClosed)
        return MMSYSERR_INVALHANDLE;
    // From the driver thread's own callback the message is sent at once, because queuing it and
    // waiting would deadlock.
    if (std::this_thread::get_id() == mThreadId)
    {
        held.unlock();
        return TransmitSafely(bytes);
    }
    auto completion = std::make_shared<Completion>();
    mJobs.push_back(Job{std::move(bytes), nullptr, completion, 0});
    mChanged.notify_all();
    // The sender blocks until Run has sent this message; the shared Completion carries the result
    // back.
    mChanged.wait(held, [&] { return completion->done; });
    return completion->result;
}

MidiResult LMidiOutputQueue::PrepareHeader(MidiHeader& header)
{
    if (!header.data || header.bufferLength == 0)
        return MMSYSERR_INVALPARAM;
    std::lock_guard held(mLock);
    header.flags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MidiResult LMidiOutputQueue::UnprepareHeader(MidiHeader& header)
{
    std::lock_guard held(mLock);
    if (header.flags & MHDR_INQUEUE)
    {
        // The caller stops waiting for this message: its copy still goes out, but the driver
        // forgets the header so the caller may reuse or release it.
        if (mInFlight == &header)
            mInFlight = nullptr;
        for (Job& job : mJobs)
        {
            if (job.header == &header)
                job.header = nullptr;
        }
    }
    header.flags &= ~(MHDR_PREPARED | MHDR_INQUEUE);
    return MMSYSERR_NOERROR;
}

MidiResult LMidiOutputQueue::LongMessage(MidiHeader& header)
{
    if (!AcceptsMessages())
        return MMSYSERR_NODRIVER;
    std::lock_guard held(mLock);
    if (mClosed)
        return MMSYSERR_INVALHANDLE;
    if (const MidiResult refused = CheckHeaderToQueue(header); refused != MMSYSERR_NOERROR)
        return refused;
    header.flags = (header.flags & ~MHDR_DONE) | MHDR_INQUEUE;
    // Copies the full bufferLength, so the queued bytes no longer depend on the caller's buffer.
    mJobs.push_back(
        Job{std::vector<std::uint8_t>(header.data, header.data + header.bufferLength), &header, nullptr, 0});
    mChanged.notify_all();
    return MMSYSERR_NOERROR;
}
} // namespace NV::Platform::Midi

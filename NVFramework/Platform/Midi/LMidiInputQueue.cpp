/*
 * Turns the messages a back end hands to Receive into callback events on one driver thread per
 * open input. The caller-side methods and the thread share one State under its mutex: callers post
 * Jobs to a deque, and Run takes them one at a time, dropping the lock around every callback. The
 * thread holds its own shared_ptr to the State, so a thread detached by Shutdown keeps the State
 * alive after the queue object is gone. Reset and Shutdown raise resetCount to stop a System
 * Exclusive message partway through, and post a ticketed ReturnBuffers job that a caller can wait
 * on.
 */
#include "Platform/Midi/LMidiInputQueue.h"

#include "Platform/Clock.h"
#include "Platform/ThreadName.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace NV::Platform::Midi
{
namespace
{
enum class JobKind
{
    Open,
    Message,
    ReturnBuffers,
    Close
};

// ticket is used only by ReturnBuffers jobs; timeStampMs counts milliseconds since the last Start.
struct Job
{
    JobKind kind = JobKind::Message;
    std::vector<std::uint8_t> bytes;
    std::uint32_t timeStampMs = 0;
    std::uint64_t ticket = 0;
};
} // namespace

struct LMidiInputQueue::State
{
    MidiCallback callback = nullptr;
    void* instance = nullptr;
    // Applies to each buffer in turn, not to the whole message.
    std::uint32_t bufferWaitMs = kSysExBufferWaitMs;

    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool closed = false;
    bool exit = false;
    std::uint64_t startMs = 0;
    std::uint64_t resetCount = 0; // a reset abandons the message being cut
    // Reset waits until ticketsDone reaches the ticket it was issued, so its buffers are back
    // before it returns.
    std::uint64_t ticketsIssued = 0;
    std::uint64_t ticketsDone = 0;
    std::deque<MidiHeader*> buffers;
    std::deque<Job> jobs;
    std::thread thread;
    // Compared with the calling thread so that a call made from a callback never waits on or joins
    // its own thread, which would deadlock.
    std::thread::id threadId;

    void Call(const MidiEvent& event) const { CallMidiCallback(callback, instance, event); }

    void DropMessages()
    {
        // Open, Close and ReturnBuffers jobs stay queued, so their notices and handed-back buffers
        // still arrive after a reset.
        std::erase_if(jobs, [](const Job& job) { return job.kind == JobKind::Message; });
    }

    // Takes every queued buffer out and hands it back empty; called with the lock held, returns
    // with it held.
    void ReturnBuffers(std::unique_lock<std::mutex>& held)
    {
        std::deque<MidiHeader*> back;
        back.swap(buffers);
        for (MidiHeader* header : back)
        {
            header->bytesRecorded = 0;
            header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        // The lock is released around the callbacks so that a callback can call AddBuffer or
        // another locking method without deadlocking.
        held.unlock();
        for (MidiHeader* header : back)
            Call(MidiEvent{MIM_LONGDATA, 0, 0, header});
        held.lock();
    }

    void Deliver(const Job& job)
    {
        const auto& bytes = job.bytes;
        if (bytes.empty())
            return;
        if (bytes[0] != 0xF0)
        {
            // The first three bytes are packed low byte first: 90 3C 64 gives 0x00643C90, and a
            // one-byte F8 gives 0xF8. Bytes past the third are not sent.
            std::uint32_t packed = 0;
            for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 3); ++i)
                packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
            Call(MidiEvent{MIM_DATA, packed, job.timeStampMs, nullptr});
            return;
        }
        // A message cut short by the device (no F7 at its end) comes back as an error in every
        // buffer, so none of its bytes is taken for the start of a message.
        const std::uint32_t kind = bytes.back() == 0xF7 ? MIM_LONGDATA : MIM_LONGERROR;
        std::unique_lock held(lock);
        const std::uint64_t resetAtStart = resetCount;
        std::size_t offset = 0;
        while (offset < bytes.size())
        {
            // A reset wakes this wait at once; otherwise an empty queue gives up after
            // bufferWaitMs.
            changed.wait_for(held, std::chrono::milliseconds(bufferWaitMs),
                             [&] { return !buffers.empty() || resetCount != resetAtStart; });
            if (buffers.empty() || resetCount != resetAtStart)
                return; // no buffer to take the rest, or input was reset: the rest is lost
            MidiHeader* header = buffers.front();
            buffers.pop_front();
            // A 300-byte message with 256-byte buffers fills one buffer with 256 bytes, then puts
            // the last 44 in the next.
            const std::size_t piece = std::min<std::size_t>(header->bufferLength, bytes.size() - offset);
            std::memcpy(header->data, bytes.data() + offset, piece);
            header->bytesRecorded = static_cast<std::uint32_t>(piece);
            header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
            offset += piece;
            held.unlock();
            Call(MidiEvent{kind, 0, 0, header});
            held.lock();
        }
    }

    // Runs with its own shared_ptr so that the State outlives a queue whose thread was detached.
    static void Run(const std::shared_ptr<State>& self)
    {
        SetCurrentThreadName("MidiInput");
        std::unique_lock held(self->lock);
        for (;;)
        {
            self->changed.wait(held, [&] { return !self->jobs.empty() || self->exit; });
            // Returns only when exit is set and the queue is empty, so the ReturnBuffers and Close
            // jobs queued by Shutdown still run.
            if (self->jobs.empty())
                return;
            Job job = std::move(self->jobs.front());
            self->jobs.pop_front();
            switch (job.kind)
            {
            case JobKind::Open:
                held.unlock();
                self->Call(MidiEvent{MIM_OPEN, 0, 0, nullptr});
                held.lock();
                break;
            case JobKind::Close:
                held.unlock();
                self->Call(MidiEvent{MIM_CLOSE, 0, 0, nullptr});
                held.lock();
                break;
            case JobKind::ReturnBuffers:
                self->ReturnBuffers(held);
                self->ticketsDone = std::max(self->ticketsDone, job.ticket);
                self->changed.notify_all();
                break;
            case JobKind::Message:
                held.unlock();
                // Deliver takes the lock itself, and only for the System Exclusive path.
                self->Deliver(job);
                held.lock();
                break;
            }
        }
    }
};

LMidiInputQueue::LMidiInputQueue(MidiCallback callback, void* instance, std::uint32_t bufferWaitMs)
    : mState(std::make_shared<State>())
{
    mState->callback = callback;
    mState->instance = instance;
    mState->bufferWaitMs = bufferWaitMs;
    // Queued before the thread exists, so MIM_OPEN is always the first event.
    mState->jobs.push_back(Job{JobKind::Open, {}, 0, 0});
    // Held while the thread starts, so Run cannot take the lock until threadId is set; the other
    // methods read threadId under this lock.
    std::lock_guard held(mState->lock);
    mState->thread = std::thread(&State::Run, mState);
    mState->threadId = mState->thread.get_id();
}

LMidiInputQueue::~LMidiInputQueue()
{
    Shutdown();
}

void LMidiInputQueue::Shutdown()
{
    std::unique_lock held(mState->lock);
    // A second call returns at once, so a back end's Shutdown and this destructor can both run.
    if (mState->closed)
        return;
    mState->closed = true;
    mState->started = false;
    mState->DropMessages();
    // Wakes a Deliver that is waiting for a buffer, so it abandons the message instead of waiting
    // out bufferWaitMs.
    ++mState->resetCount;
    mState->jobs.push_back(Job{JobKind::ReturnBuffers, {}, 0, ++mState->ticketsIssued});
    mState->jobs.push_back(Job{JobKind::Close, {}, 0, 0});
    mState->exit = true;
    mState->changed.notify_all();
    if (std::this_thread::get_id() == mState->threadId)
    {
        // Closed from its own callback (a misuse): the thread ends by itself after it returns.
        mState->thread.detach();
        return;
    }
    held.unlock();
    mState->thread.join();
}

MidiResult LMidiInputQueue::Start()
{
    std::lock_guard held(mState->lock);
    if (mState->closed)
        return MMSYSERR_INVALHANDLE;
    if (!mState->started)
    {
        mState->started = true;
        // A repeated Start leaves startMs unchanged; only a Start after Stop or Reset restarts the
        // time stamps from zero.
        mState->startMs = MonotonicMs();
    }
    return MMSYSERR_NOERROR;
}

MidiResult LMidiInputQueue::Stop()
{
    std::lock_guard held(mState->lock);
    if (mState->closed)
        return MMSYSERR_INVALHANDLE;
    mState->started = false;
    return MMSYSERR_NOERROR;
}

MidiResult LMidiInputQueue::Reset()
{
    std::unique_lock held(mState->lock);
    if (mState->closed)
        return MMSYSERR_INVALHANDLE;
    mState->started = false;
    mState->DropMessages();
    ++mState->resetCount;
    mState->changed.notify_all();
    // Called from a callback, the buffers are handed back inline, because waiting for a ticket
    // from this thread would never end.
    if (std::this_thread::get_id() == mState->threadId)
    {
        mState->ReturnBuffers(held);
        return MMSYSERR_NOERROR;
    }
    // The buffers go back on the driver thread, after any callback that is running now, so a
    // buffer that callback queues again is handed back too.
    const std::uint64_t ticket = ++mState->ticketsIssued;
    mState->jobs.push_back(Job{JobKind::ReturnBuffers, {}, 0, ticket});
    mState->changed.notify_all();
    mState->changed.wait(held, [&] { return mState->ticketsDone >= ticket; });
    return MMSYSERR_NOERROR;
}

MidiResult LMidiInputQueue::PrepareHeader(MidiHeader& header)
{
    if (!header.data || header.bufferLength == 0)
        return MMSYSERR_INVALPARAM;
    std::lock_guard held(mState->lock);
    header.flags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MidiResult LMidiInputQueue::UnprepareHeader(MidiHeader& header)
{
    std::lock_guard held(mState->lock);
    // A header still in the queue cannot be unprepared.
    if (header.flags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    header.flags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MidiResult LMidiInputQueue::AddBuffer(MidiHeader& header)
{
    std::lock_guard held(mState->lock);
    if (mState->closed)
        return MMSYSERR_INVALHANDLE;
    if (const MidiResult refused = CheckHeaderToQueue(header); refused != MMSYSERR_NOERROR)
        return refused;
    header.bytesRecorded = 0;
    // Clearing MHDR_DONE marks a reused header as pending again until Deliver or ReturnBuffers
    // hands it back.
    header.flags = (header.flags & ~MHDR_DONE) | MHDR_INQUEUE;
    mState->buffers.push_back(&header);
    mState->changed.notify_all();
    return MMSYSERR_NOERROR;
}

void LMidiInputQueue::Receive(const std::uint8_t* bytes, std::size_t count)
{
    if (!bytes || count == 0)
        return;
    std::lock_guard held(mState->lock);
    // Messages that arrive while input is stopped are discarded, not kept for a later Start.
    if (!mState->started || mState->closed)
        return;
    Job job{JobKind::Message, std::vector<std::uint8_t>(bytes, bytes + count),
            static_cast<std::uint32_t>(MonotonicMs() - mState->startMs), 0};
    mState->jobs.push_back(std::move(job));
    mState->changed.notify_all();
}
} // namespace NV::Platform::Midi

#pragma once
// Callback recorders and buffers shared by the driver tests: they use a driver as the MIDI
// service does (three 256-byte SysEx buffers, requeued from the callback).
#include "Platform/Midi/MidiDriver.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace MidiTest
{
using namespace NV::Platform::Midi;
using Bytes = std::vector<std::uint8_t>;

// Records every callback of an input and requeues returned buffers, as the MIDI service does.
struct InputRecorder
{
    struct Record
    {
        std::uint32_t message;
        std::uint32_t shortMessage;
        Bytes bytes;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Record> records;
    IMidiInput* input = nullptr; // buffers handed back are queued on it again while requeue is set
    bool requeue = true;

    void SetInput(IMidiInput* in, bool again = true)
    {
        std::lock_guard held(lock);
        input = in;
        requeue = again;
    }

    static void Callback(void* instance, const MidiEvent& event)
    {
        auto* self = static_cast<InputRecorder*>(instance);
        Record record{event.message, event.shortMessage, {}};
        if (event.header)
            record.bytes.assign(event.header->data, event.header->data + event.header->bytesRecorded);
        IMidiInput* again = nullptr;
        {
            std::lock_guard held(self->lock);
            self->records.push_back(record);
            if (self->requeue && event.header)
                again = self->input;
            self->changed.notify_all();
        }
        // Refused only while the input closes, when nothing more is recorded.
        if (again)
            (void)again->AddBuffer(*event.header);
    }

    // Waits until count callbacks have arrived.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(5), [&] { return records.size() >= count; });
    }

    std::vector<Record> Of(std::uint32_t message)
    {
        std::lock_guard held(lock);
        std::vector<Record> found;
        for (const auto& r : records)
        {
            if (r.message == message)
                found.push_back(r);
        }
        return found;
    }
};

struct Buffers
{
    std::array<std::array<std::uint8_t, 256>, 3> data{};
    std::array<MidiHeader, 3> headers{};

    void Queue(IMidiInput& input)
    {
        for (std::size_t i = 0; i < headers.size(); ++i)
        {
            headers[i].data = data[i].data();
            headers[i].bufferLength = 256;
            headers[i].user = i;
            ASSERT_EQ(input.PrepareHeader(headers[i]), MMSYSERR_NOERROR);
            ASSERT_EQ(input.AddBuffer(headers[i]), MMSYSERR_NOERROR);
        }
    }
};

// Opens a driver's input as the MIDI service does: its callbacks go to recorder, which requeues
// the three buffers queued before the input starts.
inline void OpenRecordedInput(IMidiDriver& driver, std::uint32_t index, InputRecorder& recorder,
                              Buffers& buffers, std::unique_ptr<IMidiInput>& input)
{
    ASSERT_EQ(driver.OpenInput(index, &InputRecorder::Callback, &recorder, input), MMSYSERR_NOERROR);
    recorder.SetInput(input.get());
    buffers.Queue(*input);
    ASSERT_EQ(input->Start(), MMSYSERR_NOERROR);
}

inline Bytes SysEx(std::size_t length)
{
    Bytes message(length);
    message.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < length; ++i)
        message[i] = static_cast<std::uint8_t>(i & 0x7F);
    message.back() = 0xF7;
    return message;
}

struct OutputRecorder
{
    // Waits until count long messages are done.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(5), [&] { return done.size() >= count; });
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<MidiHeader*> done;

    static void Callback(void* instance, const MidiEvent& event)
    {
        auto* self = static_cast<OutputRecorder*>(instance);
        if (event.message != MOM_DONE)
            return;
        std::lock_guard held(self->lock);
        self->done.push_back(event.header);
        self->changed.notify_all();
    }
};

// Joins the bytes of consecutive MIM_LONGDATA pieces up to and including the one that ends a
// message (shorter than its buffer or ending in F7), as the capture port does.
inline std::vector<Bytes> JoinSysEx(const std::vector<InputRecorder::Record>& pieces)
{
    std::vector<Bytes> messages;
    Bytes pending;
    for (const auto& piece : pieces)
    {
        pending.insert(pending.end(), piece.bytes.begin(), piece.bytes.end());
        if (piece.bytes.size() < 256 || (!piece.bytes.empty() && piece.bytes.back() == 0xF7))
        {
            if (!pending.empty())
                messages.push_back(pending);
            pending.clear();
        }
    }
    return messages;
}
// JACK may lose a message when the machine is so loaded that a cycle runs late; the tests
// then send again, as the program itself repeats its queries.
inline constexpr int kSendAttempts = 5;
inline constexpr std::uint32_t kArrivalWaitMs = 1000;

// Sends until the condition holds: true when it did.
template <class Send, class Condition>
bool SendUntil(Send send, Condition arrived)
{
    for (int attempt = 0; attempt < kSendAttempts; ++attempt)
    {
        send();
        for (std::uint32_t waited = 0; waited < kArrivalWaitMs; waited += 5)
        {
            if (arrived())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return arrived();
}

// Time for a new device to show in a driver's listing.
inline constexpr std::uint32_t kPortWaitMs = 5000;

// Index of the first device of that name, or -1 once kPortWaitMs have passed.
inline int FindDevice(IMidiDriver& driver, bool input, const std::wstring& wanted)
{
    for (std::uint32_t waited = 0; waited < kPortWaitMs; waited += 50)
    {
        const std::uint32_t count = input ? driver.GetInputCount() : driver.GetOutputCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::wstring name;
            const MidiResult r = input ? driver.GetInputName(i, name) : driver.GetOutputName(i, name);
            if (r == MMSYSERR_NOERROR && name == wanted)
                return static_cast<int>(i);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

} // namespace MidiTest

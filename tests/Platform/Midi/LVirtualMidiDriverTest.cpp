/*
 * Tests the virtual MIDI driver from both sides: a test plays a device by calling Send on a
 * registered input or by setting a receiver on an output, and it plays the MIDI service by opening
 * handles whose callbacks go to the recorders. Input bytes pass from Send through the open handle
 * into InputRecorder::Callback, which requeues SysEx buffers as they come back. Output messages
 * pass from a handle to the device's receiver, and finished long messages are reported as
 * MOM_DONE. Each test gets a new fixture, so device indexes start from the single input that the
 * fixture registers.
 */
#include "Platform/Midi/LVirtualMidiDriver.h"
#include "MidiRecorders.h"
#include "Platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace NV::Platform::Midi;
using namespace MidiTest;

// Members are destroyed in reverse order, so input is closed first, while the recorder and buffers
// that its callbacks write to still exist, and driver is destroyed last.
class VirtualDriver : public testing::Test
{
protected:
    LVirtualMidiDriver driver;
    // Registered when the fixture is built, so this device is input index 0 in every test unless
    // it is hidden.
    std::shared_ptr<LVirtualMidiDevice> source = driver.AddInputDevice(L"KRT25");
    InputRecorder recorder;
    Buffers buffers;
    std::unique_ptr<IMidiInput> input;

    // Opens index 0, queues three 256-byte buffers and starts, so MIM_OPEN is always the first
    // record and counts toward WaitFor.
    void OpenStarted() { OpenRecordedInput(driver, 0, recorder, buffers, input); }
};

// Only present devices are listed, and indexes close up around hidden ones.
TEST_F(VirtualDriver, ListsPresentDevicesOfEachKindInRegistrationOrder)
{
    auto out = driver.AddOutputDevice(L"KRT25");
    auto other = driver.AddInputDevice(L"Other");
    std::wstring name;
    ASSERT_EQ(driver.GetInputCount(), 2u);
    ASSERT_EQ(driver.GetInputName(1, name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, L"Other");
    // Index 2 equals the count of 2, so it is out of range.
    EXPECT_EQ(driver.GetInputName(2, name), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(driver.GetOutputCount(), 1u);

    // After the first device is hidden, "Other" moves from index 1 to index 0.
    source->SetPresent(false);
    ASSERT_EQ(driver.GetInputCount(), 1u);
    ASSERT_EQ(driver.GetInputName(0, name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, L"Other");
    driver.RemoveDevice(other);
    EXPECT_EQ(driver.GetInputCount(), 0u);
}

TEST_F(VirtualDriver, SysExIsCutIntoTheQueuedBuffers)
{
    // Lengths around the buffer size: the piece that ends a message is shorter than its buffer
    // or ends in F7, so the receiver can tell where the message ends.
    const struct
    {
        std::size_t length;
        std::vector<std::size_t> pieces;
    } cases[] = {{6, {6}},        {255, {255}},      {256, {256}},
                 {257, {256, 1}}, {512, {256, 256}}, {600, {256, 256, 88}}};
    // The recorder keeps every case's records, so each case checks only the newest pieces.
    OpenStarted();
    std::size_t seen = 0;
    for (const auto& c : cases)
    {
        const Bytes message = SysEx(c.length);
        EXPECT_EQ(source->Send(message), 1u);
        seen += c.pieces.size();
        // seen is a running total, for example 1+1+1+2 = 5 pieces after the 257-byte case, so the
        // wait is for 6 records.
        ASSERT_TRUE(recorder.WaitFor(1 + seen)); // MIM_OPEN first
        const auto pieces = recorder.Of(MIM_LONGDATA);
        Bytes joined;
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
        {
            // Takes the last c.pieces.size() MIM_LONGDATA records, which belong to the message
            // just sent.
            const auto& piece = pieces[pieces.size() - c.pieces.size() + i];
            EXPECT_EQ(piece.bytes.size(), c.pieces[i]) << c.length;
            joined.insert(joined.end(), piece.bytes.begin(), piece.bytes.end());
        }
        EXPECT_EQ(joined, message) << c.length;
    }
}

TEST_F(VirtualDriver, SysExWithoutEndComesBackAsErrorInEveryBuffer)
{
    OpenStarted();
    // Dropping the final F7 leaves 299 bytes with no end marker.
    Bytes broken = SysEx(300);
    broken.pop_back();
    source->Send(broken);
    source->Send(SysEx(10));
    // Two error pieces plus one data piece for the 10-byte message, after MIM_OPEN.
    ASSERT_TRUE(recorder.WaitFor(1 + 3));
    const auto errors = recorder.Of(MIM_LONGERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].bytes.size(), 256u);
    // 299 bytes fill one 256-byte buffer and leave 43 for the next one.
    EXPECT_EQ(errors[1].bytes.size(), 43u);
    EXPECT_EQ(JoinSysEx(recorder.Of(MIM_LONGDATA)), std::vector<Bytes>{SysEx(10)});
}

// Bytes go into the 32-bit value with the first byte lowest: 90 3C 7F gives 0x7F3C90, and a
// one-byte F8 stays 0xF8.
TEST_F(VirtualDriver, ShortMessagesArePackedFirstByteLowest)
{
    OpenStarted();
    source->Send({0x90, 0x3C, 0x7F});
    source->Send({0xC5, 0x07});
    source->Send({0xF8});
    ASSERT_TRUE(recorder.WaitFor(4));
    const auto data = recorder.Of(MIM_DATA);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].shortMessage, 0x7F3C90u);
    EXPECT_EQ(data[1].shortMessage, 0x07C5u);
    EXPECT_EQ(data[2].shortMessage, 0xF8u);
}

TEST_F(VirtualDriver, NothingArrivesBeforeStartOrAfterStop)
{
    // Opened without OpenStarted, so no SysEx buffers are queued and only short messages are
    // expected.
    ASSERT_EQ(driver.OpenInput(0, &InputRecorder::Callback, &recorder, input), MMSYSERR_NOERROR);
    // Sent before Start, so it must be dropped.
    source->Send({0x90, 1, 2});
    EXPECT_EQ(input->Start(), MMSYSERR_NOERROR);
    EXPECT_EQ(input->Stop(), MMSYSERR_NOERROR);
    // Sent after Stop, so it must be dropped as well.
    source->Send({0x90, 1, 2});
    EXPECT_EQ(input->Start(), MMSYSERR_NOERROR);
    source->Send({0x80, 1, 2});
    // MIM_OPEN plus the note-off, which is the only message sent while started.
    ASSERT_TRUE(recorder.WaitFor(2));
    const auto data = recorder.Of(MIM_DATA);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].shortMessage & 0xFF, 0x80u);
}

TEST_F(VirtualDriver, ResetHandsEveryBufferBackAndCloseEndsWithMimClose)
{
    OpenStarted();
    // Turns requeueing off so that the buffers Reset hands back stay out of the queue.
    recorder.SetInput(input.get(), false);
    ASSERT_EQ(input->Reset(), MMSYSERR_NOERROR);
    // Reset returns only after the buffers came back, so they can be unprepared at once.
    const auto back = recorder.Of(MIM_LONGDATA);
    // All three buffers queued by OpenStarted come back, empty.
    ASSERT_EQ(back.size(), 3u);
    for (auto& header : buffers.headers)
    {
        EXPECT_EQ(header.flags & MHDR_INQUEUE, 0u);
        EXPECT_EQ(header.bytesRecorded, 0u);
        EXPECT_EQ(input->UnprepareHeader(header), MMSYSERR_NOERROR);
    }
    // An unprepared buffer is refused before any queue check.
    EXPECT_EQ(input->AddBuffer(buffers.headers[0]), MIDIERR_UNPREPARED);
    // Destroying the handle closes the input, and MIM_CLOSE is already recorded when the next line
    // reads it.
    input.reset();
    const auto closes = recorder.Of(MIM_CLOSE);
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(recorder.records.front().message, MIM_OPEN);
    EXPECT_EQ(recorder.records.back().message, MIM_CLOSE);
}

TEST_F(VirtualDriver, QueuedBufferCannotBeUnprepared)
{
    OpenStarted();
    // Nothing has been sent, so the buffer is still queued and both calls are refused.
    EXPECT_EQ(input->UnprepareHeader(buffers.headers[0]), MIDIERR_STILLPLAYING);
    EXPECT_EQ(input->AddBuffer(buffers.headers[0]), MIDIERR_STILLPLAYING);
}

TEST_F(VirtualDriver, VanishedDeviceStaysGoneForItsOpenHandles)
{
    auto sink = driver.AddOutputDevice(L"KRT25");
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(0, nullptr, nullptr, output), MMSYSERR_NOERROR);
    OpenStarted();
    EXPECT_TRUE(input->IsPresent());
    EXPECT_TRUE(output->IsPresent());

    // Hiding and then showing a device again does not bring back handles that were open while it
    // was hidden.
    source->SetPresent(false);
    sink->SetPresent(false);
    source->SetPresent(true);
    sink->SetPresent(true);
    EXPECT_FALSE(input->IsPresent());
    EXPECT_FALSE(output->IsPresent());
    // Send reports 0 here, where it reports 1 while one started input is open.
    EXPECT_EQ(source->Send({0x90, 1, 2}), 0u);
    EXPECT_EQ(output->ShortMessage(0x90), MMSYSERR_NODRIVER);

    std::unique_ptr<IMidiOutput> again;
    // A handle opened after the device reappears is present again.
    ASSERT_EQ(driver.OpenOutput(0, nullptr, nullptr, again), MMSYSERR_NOERROR);
    EXPECT_TRUE(again->IsPresent());
}

TEST_F(VirtualDriver, RefusedOpenGivesTheCodeAndNoHandle)
{
    // The device's open result is passed back to the caller unchanged, and input stays empty.
    source->SetOpenResult(MMSYSERR_ALLOCATED);
    EXPECT_EQ(driver.OpenInput(0, &InputRecorder::Callback, &recorder, input), MMSYSERR_ALLOCATED);
    EXPECT_FALSE(input);
    // Only one input is registered, so index 1 does not exist.
    EXPECT_EQ(driver.OpenInput(1, &InputRecorder::Callback, &recorder, input), MMSYSERR_BADDEVICEID);
}

TEST_F(VirtualDriver, OutputSendsInOrderAndReportsLongMessagesDone)
{
    auto sink = driver.AddOutputDevice(L"KRT25");
    std::vector<Bytes> received;
    sink->SetReceiver([&](const Bytes& message) { received.push_back(message); });
    OutputRecorder done;
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(0, &OutputRecorder::Callback, &done, output), MMSYSERR_NOERROR);

    Bytes message = SysEx(297);
    MidiHeader header{message.data(), static_cast<std::uint32_t>(message.size()), 0, 0, 0};
    // A long message is refused until its header has been prepared.
    EXPECT_EQ(output->LongMessage(header), MIDIERR_UNPREPARED);
    ASSERT_EQ(output->PrepareHeader(header), MMSYSERR_NOERROR);
    ASSERT_EQ(output->LongMessage(header), MMSYSERR_NOERROR);
    EXPECT_EQ(output->ShortMessage(0x7F3C90), MMSYSERR_NOERROR); // goes out after the long one
    {
        std::unique_lock held(done.lock);
        ASSERT_TRUE(done.changed.wait_for(held, std::chrono::seconds(5), [&] { return !done.done.empty(); }));
    }
    EXPECT_EQ(done.done.front(), &header);
    EXPECT_EQ(header.flags & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
    EXPECT_EQ(output->UnprepareHeader(header), MMSYSERR_NOERROR);
    // received is read without a lock only after the handle is destroyed, and the test relies on
    // both transmissions having finished by then.
    output.reset();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], message);
    EXPECT_EQ(received[1], (Bytes{0x90, 0x3C, 0x7F}));
}

TEST_F(VirtualDriver, UnpreparedLongMessageStillGoesOutFromTheDriversCopy)
{
    auto sink = driver.AddOutputDevice(L"KRT25");
    std::mutex gate;
    std::vector<Bytes> received;
    // The receiver blocks on gate, so the first message stays in delivery and the second waits in
    // the queue.
    std::unique_lock blocked(gate); // holds the device busy so the message stays queued
    sink->SetReceiver(
        [&](const Bytes& message)
        {
            std::lock_guard held(gate);
            received.push_back(message);
        });
    OutputRecorder done;
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(0, &OutputRecorder::Callback, &done, output), MMSYSERR_NOERROR);
    auto first = std::make_unique<Bytes>(SysEx(20));
    auto second = std::make_unique<Bytes>(SysEx(30));
    const Bytes secondCopy = *second;
    MidiHeader h1{first->data(), 20, 0, 0, 0};
    auto h2 = std::make_unique<MidiHeader>(MidiHeader{second->data(), 30, 0, 0, 0});
    EXPECT_EQ(output->PrepareHeader(h1), MMSYSERR_NOERROR);
    EXPECT_EQ(output->PrepareHeader(*h2), MMSYSERR_NOERROR);
    EXPECT_EQ(output->LongMessage(h1), MMSYSERR_NOERROR);
    EXPECT_EQ(output->LongMessage(*h2), MMSYSERR_NOERROR);
    // The sender gives up on the second message and releases everything.
    EXPECT_EQ(output->UnprepareHeader(*h2), MMSYSERR_NOERROR);
    h2.reset();
    second.reset();
    // Unblocks the receiver. Both messages are then delivered before output.reset() returns.
    blocked.unlock();
    output.reset();
    ASSERT_EQ(received.size(), 2u);
    // The second message arrives intact, which means the driver sent it from its own copy of the
    // bytes.
    EXPECT_EQ(received[1], secondCopy);
    ASSERT_EQ(done.done.size(), 2u);
    // The header of the second message was unprepared, so its MOM_DONE carries a null header.
    EXPECT_EQ(done.done[1], nullptr);
}

// Nothing that a callback or a device throws reaches the driver's threads: it is reported, and
// the device goes on with its next event.
TEST_F(VirtualDriver, ThrowingCallbackOrDeviceIsReportedAndTheDeviceGoesOn)
{
    // Throws once, on the first MIM_DATA, and passes every other event to the recorder.
    struct FirstMessageThrows
    {
        InputRecorder* recorder;
        std::atomic<bool> thrown{false};
        static void Callback(void* instance, const MidiEvent& event)
        {
            auto* self = static_cast<FirstMessageThrows*>(instance);
            // exchange returns the old flag, so only the first short message throws.
            if (event.message == MIM_DATA && !self->thrown.exchange(true))
                throw std::runtime_error("callback failed");
            InputRecorder::Callback(self->recorder, event);
        }
    } throwing{&recorder};
    auto sink = driver.AddOutputDevice(L"KRT25");
    std::atomic<bool> deviceThrown{false};
    sink->SetReceiver(
        [&](const Bytes&)
        {
            if (!deviceThrown.exchange(true))
                throw std::runtime_error("device failed");
        });

    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    ASSERT_EQ(driver.OpenInput(0, &FirstMessageThrows::Callback, &throwing, input), MMSYSERR_NOERROR);
    EXPECT_EQ(input->Start(), MMSYSERR_NOERROR);
    source->Send({0x90, 1, 2});
    source->Send({0x80, 1, 2});
    // The first note is never recorded because its callback threw before recording.
    const bool secondArrived = recorder.WaitFor(2); // MIM_OPEN and the second message
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(0, &OutputRecorder::Callback, nullptr, output), MMSYSERR_NOERROR);
    // This send reaches the receiver that throws and gets MMSYSERR_ERROR, and the next one
    // succeeds.
    const MidiResult failedSend = output->ShortMessage(0x7F3C90);
    const MidiResult nextSend = output->ShortMessage(0x7F3C90);
    output.reset();
    input.reset();
    sink->SetReceiver(nullptr); // does not wait for the call that threw
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);

    ASSERT_TRUE(secondArrived);
    const auto data = recorder.Of(MIM_DATA);
    // Only the note-off was recorded, which shows the device went on after the callback threw.
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].shortMessage & 0xFF, 0x80u);
    EXPECT_EQ(failedSend, MMSYSERR_ERROR);
    EXPECT_EQ(nextSend, MMSYSERR_NOERROR);
    EXPECT_NE(report.find("Exception caught in a MIDI driver callback: callback failed\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Exception caught in the transmission of a MIDI output: device failed\n"),
              std::string::npos)
        << report;
}
} // namespace

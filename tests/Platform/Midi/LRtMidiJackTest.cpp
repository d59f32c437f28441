// The RtMidi back end against a real JACK server (its dummy back end): a peer made with RtMidi
// directly plays the device.
#include "MidiRecorders.h"
#include "Platform/Midi/LRtMidiDriver.h"
#include "tests/support/LJackServer.h"

#include <RtMidi.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace MidiTest;
using TestSupport::LJackServer;

// Time for JACK to show a new port to other clients.
constexpr std::uint32_t kPortWaitMs = 5000;

struct PeerInput
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> messages;

    static void OnMessage(double, std::vector<unsigned char>* message, void* user)
    {
        auto* self = static_cast<PeerInput*>(user);
        std::lock_guard held(self->lock);
        self->messages.push_back(*message);
        self->changed.notify_all();
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(5), [&] { return messages.size() >= count; });
    }
};

// Index of the first device of that name, or -1 once kPortWaitMs have passed.
int FindDevice(IMidiDriver& driver, bool input, const std::wstring& wanted)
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

class RtMidiJack : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!LJackServer::IsInstalled())
            GTEST_SKIP() << "no JACK server installed";
        ASSERT_TRUE(server.Start()) << server.ReadOutput();
    }

    LJackServer server;
};

TEST_F(RtMidiJack, MessagesPassBothWaysAndSysExIsCutIntoBuffers)
{
    RtMidiOut peerOut(RtMidi::UNIX_JACK, "Peer Out");
    peerOut.openVirtualPort("KRT25");
    PeerInput received;
    RtMidiIn peerIn(RtMidi::UNIX_JACK, "Peer In");
    peerIn.ignoreTypes(false, false, false);
    peerIn.setCallback(&PeerInput::OnMessage, &received);
    peerIn.openVirtualPort("KRT25");

    LRtMidiDriver driver(LRtMidiDriver::Api::Jack);
    const int inIndex = FindDevice(driver, true, L"KRT25");
    const int outIndex = FindDevice(driver, false, L"KRT25");
    ASSERT_GE(inIndex, 0);
    ASSERT_GE(outIndex, 0);

    InputRecorder recorder;
    Buffers buffers;
    std::unique_ptr<IMidiInput> input;
    ASSERT_EQ(driver.OpenInput(inIndex, &InputRecorder::Callback, &recorder, input), MMSYSERR_NOERROR);
    recorder.input = input.get();
    buffers.Queue(*input);
    ASSERT_EQ(input->Start(), MMSYSERR_NOERROR);
    OutputRecorder done;
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(outIndex, &OutputRecorder::Callback, &done, output), MMSYSERR_NOERROR);
    // The program's own ports are never listed as devices.
    for (std::uint32_t i = 0; i < driver.GetOutputCount(); ++i)
    {
        std::wstring name;
        driver.GetOutputName(i, name);
        EXPECT_NE(name, L"in");
    }

    Bytes chunk = SysEx(297);
    MidiHeader header{chunk.data(), static_cast<std::uint32_t>(chunk.size()), 0, 0, 0};
    ASSERT_EQ(output->PrepareHeader(header), MMSYSERR_NOERROR);
    ASSERT_EQ(output->LongMessage(header), MMSYSERR_NOERROR);
    ASSERT_TRUE(done.WaitFor(1));
    output->UnprepareHeader(header);
    EXPECT_EQ(output->ShortMessage(0x7F3C90), MMSYSERR_NOERROR);
    ASSERT_TRUE(received.WaitFor(2));
    EXPECT_EQ(received.messages[0], chunk);
    EXPECT_EQ(received.messages[1], (Bytes{0x90, 0x3C, 0x7F}));

    const Bytes reply = SysEx(600);
    peerOut.sendMessage(&reply);
    peerOut.sendMessage(std::vector<unsigned char>{0xC5, 0x07}.data(), 2);
    ASSERT_TRUE(recorder.WaitFor(1 + 3 + 1));
    const auto pieces = recorder.Of(MIM_LONGDATA);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(JoinSysEx(pieces), std::vector<Bytes>{reply});
    EXPECT_EQ(recorder.Of(MIM_DATA).at(0).shortMessage, 0x07C5u);

    EXPECT_TRUE(input->IsPresent());
    peerOut.closePort();
    EXPECT_FALSE(input->IsPresent());
    EXPECT_TRUE(output->IsPresent());
}
} // namespace

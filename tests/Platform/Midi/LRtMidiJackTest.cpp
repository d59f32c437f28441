// The RtMidi back end against a real JACK server (its dummy back end): a peer made with RtMidi
// directly plays the device.
#include "MidiRecorders.h"
#include "Platform/Midi/LJackMidiClient.h"
#include "Platform/Midi/LRtMidiDriver.h"
#include "tests/support/LJackFrameInput.h"
#include "tests/support/LJackFrameOutput.h"
#include "tests/support/LJackServer.h"

#include <RtMidi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

namespace
{
using namespace MidiTest;
using TestSupport::LJackFrameOutput;
using TestSupport::LJackServer;

// The peer's input: a virtual JACK port "Peer In:KRT25", open from construction on, that keeps
// every message it receives.
struct PeerInput
{
    PeerInput()
    {
        port.ignoreTypes(false, false, false);
        port.setCallback(&PeerInput::OnMessage, this);
        port.openVirtualPort("KRT25");
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> messages;
    // Last, so that the port closes before what its callback uses goes.
    RtMidiIn port{RtMidi::UNIX_JACK, "Peer In"};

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
    auto peerOut = LJackFrameOutput::Open("Peer Out", "KRT25");
    ASSERT_TRUE(peerOut);
    PeerInput received;

    LRtMidiDriver driver(LRtMidiDriver::Api::Jack);
    const int inIndex = FindDevice(driver, true, L"KRT25");
    const int outIndex = FindDevice(driver, false, L"KRT25");
    ASSERT_GE(inIndex, 0);
    ASSERT_GE(outIndex, 0);

    InputRecorder recorder;
    Buffers buffers;
    std::unique_ptr<IMidiInput> input;
    ASSERT_NO_FATAL_FAILURE(OpenRecordedInput(driver, inIndex, recorder, buffers, input));
    OutputRecorder done;
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(outIndex, &OutputRecorder::Callback, &done, output), MMSYSERR_NOERROR);
    // The program's own ports are never listed as devices.
    for (std::uint32_t i = 0; i < driver.GetOutputCount(); ++i)
    {
        std::wstring name;
        EXPECT_EQ(driver.GetOutputName(i, name), MMSYSERR_NOERROR);
        EXPECT_NE(name, L"in");
    }

    const auto peerGot = [&](const Bytes& message)
    {
        std::lock_guard held(received.lock);
        return std::find(received.messages.begin(), received.messages.end(), message) !=
               received.messages.end();
    };
    Bytes chunk = SysEx(297);
    EXPECT_TRUE(SendUntil(
        [&]
        {
            MidiHeader header{chunk.data(), static_cast<std::uint32_t>(chunk.size()), 0, 0, 0};
            const std::size_t before = done.done.size();
            ASSERT_EQ(output->PrepareHeader(header), MMSYSERR_NOERROR);
            ASSERT_EQ(output->LongMessage(header), MMSYSERR_NOERROR);
            EXPECT_TRUE(done.WaitFor(before + 1));
            EXPECT_EQ(output->UnprepareHeader(header), MMSYSERR_NOERROR);
        },
        [&] { return peerGot(chunk); }));
    // Closing right after a send (as a caller that sends one request and lets the port go
    // does) must not lose the message.
    output.reset();
    EXPECT_TRUE(SendUntil(
        [&]
        {
            std::unique_ptr<IMidiOutput> shortLived;
            ASSERT_EQ(driver.OpenOutput(outIndex, nullptr, nullptr, shortLived), MMSYSERR_NOERROR);
            EXPECT_EQ(shortLived->ShortMessage(0x7F3C90), MMSYSERR_NOERROR);
        },
        [&] {
            return peerGot({0x90, 0x3C, 0x7F});
        }));

    const Bytes reply = SysEx(600);
    EXPECT_TRUE(SendUntil([&] { peerOut->Send(reply); },
                          [&] { return !JoinSysEx(recorder.Of(MIM_LONGDATA)).empty(); }));
    // Each copy that arrived came through three buffers (256 + 256 + 88) and is intact.
    const auto pieces = recorder.Of(MIM_LONGDATA);
    EXPECT_EQ(pieces.size() % 3, 0u);
    EXPECT_EQ(pieces.front().bytes.size(), 256u);
    for (const Bytes& message : JoinSysEx(pieces))
        EXPECT_EQ(message, reply);
    const Bytes programChange{0xC5, 0x07};
    EXPECT_TRUE(
        SendUntil([&] { peerOut->Send(programChange); }, [&] { return !recorder.Of(MIM_DATA).empty(); }));
    EXPECT_EQ(recorder.Of(MIM_DATA).at(0).shortMessage, 0x07C5u);

    EXPECT_TRUE(input->IsPresent());
    peerOut.reset(); // the device's port goes away
    EXPECT_FALSE(input->IsPresent());
}
// A client without ports stops taking the server's periods after a while (an idle program costs
// the server nothing), and its next port brings them back: a device opened after that carries
// its first message at once.
TEST_F(RtMidiJack, AClientWithoutPortsGoesIdleAndItsNextPortCarriesAgain)
{
    const auto waitUntil = [](auto condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };
    PeerInput received;
    JackServerState state = JackServerState::NotRunning;
    const std::shared_ptr<LJackMidiClient> client = LJackMidiClient::Open("Idle Client", 5000, state);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->IsActive());
    const auto present = []
    {
        return true;
    };
    std::uint64_t periods = 0;
    for (const std::uint8_t note : {0x3C, 0x3E})
    {
        {
            // One message without a second try: the output's port makes the client active again.
            LJackMidiOutput output(client, "Peer In:KRT25", present, nullptr, nullptr);
            ASSERT_EQ(output.Open(), MMSYSERR_NOERROR);
            EXPECT_TRUE(client->IsActive());
            EXPECT_EQ(output.ShortMessage(0x7F0090u | static_cast<std::uint32_t>(note) << 8),
                      MMSYSERR_NOERROR);
        }
        EXPECT_GT(client->GetPeriods(), periods);
        ASSERT_TRUE(received.WaitFor(note == 0x3C ? 1 : 2));
        {
            std::lock_guard held(received.lock);
            EXPECT_EQ(received.messages.back(), (Bytes{0x90, note, 0x7F}));
        }
        // Its last port gone, the client goes idle and takes no more periods.
        ASSERT_TRUE(waitUntil([&] { return !client->IsActive(); }));
        periods = client->GetPeriods();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(client->GetPeriods(), periods) << "no periods while idle";
    }
}

// A sender's pauses hold where the device sees them: each message leaves at a frame no sooner
// after the one before it than the sender's pause between them, also when the process periods
// come late (held back here) and find several messages waiting, which then leave spread over
// the following periods instead of all in one. The peer measures by JACK frame times.
TEST_F(RtMidiJack, PausesBetweenMessagesHoldOnTheWireWhenPeriodsComeLate)
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::uint64_t> arrivals;
    const auto peer = TestSupport::LJackFrameInput::Open("Pacing Peer", "KRT25",
                                                         [&](const Bytes&, std::uint64_t arrivalUs)
                                                         {
                                                             std::lock_guard held(lock);
                                                             arrivals.push_back(arrivalUs);
                                                             changed.notify_all();
                                                         });
    ASSERT_TRUE(peer);
    JackServerState state = JackServerState::NotRunning;
    const std::shared_ptr<LJackMidiClient> client = LJackMidiClient::Open("Pacing Client", 5000, state);
    ASSERT_TRUE(client);
    LJackMidiOutput output(
        client, peer->GetPortName(), [] { return true; }, nullptr, nullptr);
    ASSERT_EQ(output.Open(), MMSYSERR_NOERROR);
    const auto waitFor = [&](std::size_t count)
    {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(10), [&] { return arrivals.size() >= count; });
    };
    // Once a first message has arrived, the connection carries.
    ASSERT_EQ(output.ShortMessage(0x7F3C90), MMSYSERR_NOERROR);
    ASSERT_TRUE(waitFor(1));

    constexpr int kMessages = 8;
    constexpr std::uint64_t kPauseUs = 5000;
    for (int round = 0; round < 2; ++round)
    {
        // The second round as the first, with every period held back for longer than its sends.
        if (round == 1)
            LJackMidiClient::HoldOutputsForTest(kMessages * kPauseUs / 1000 + 10);
        std::size_t before = 0;
        {
            std::lock_guard held(lock);
            before = arrivals.size();
        }
        for (int i = 0; i < kMessages; ++i)
        {
            ASSERT_EQ(output.ShortMessage(0x7F3C90u | static_cast<std::uint32_t>(i) << 8), MMSYSERR_NOERROR);
            std::this_thread::sleep_for(std::chrono::microseconds(kPauseUs));
        }
        ASSERT_TRUE(waitFor(before + kMessages));
        std::lock_guard held(lock);
        for (std::size_t i = before + 1; i < before + kMessages; ++i)
            EXPECT_GE(arrivals[i] - arrivals[i - 1], kPauseUs)
                << "round " << round << ", message " << i - before;
    }
}

// The last message of a run is handed over just before its output closes (the device's restart,
// its request to enter the bootloader); on a loaded machine the periods may then come more than
// a second late. The close waits for the message rather than dropping it.
TEST_F(RtMidiJack, AMessageHandedOverBeforeTheCloseLeavesWhenPeriodsComeLate)
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> arrived;
    const auto peer = TestSupport::LJackFrameInput::Open("Closing Peer", "KRT25",
                                                         [&](const Bytes& message, std::uint64_t)
                                                         {
                                                             std::lock_guard held(lock);
                                                             arrived.push_back(message);
                                                             changed.notify_all();
                                                         });
    ASSERT_TRUE(peer);
    JackServerState state = JackServerState::NotRunning;
    const std::shared_ptr<LJackMidiClient> client = LJackMidiClient::Open("Closing Client", 5000, state);
    ASSERT_TRUE(client);
    auto output = std::make_unique<LJackMidiOutput>(
        client, peer->GetPortName(), [] { return true; }, nullptr, nullptr);
    ASSERT_EQ(output->Open(), MMSYSERR_NOERROR);
    const auto waitFor = [&](std::size_t count)
    {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::seconds(10), [&] { return arrived.size() >= count; });
    };
    // Once a first message has arrived, the connection carries.
    ASSERT_EQ(output->ShortMessage(0x7F3C90), MMSYSERR_NOERROR);
    ASSERT_TRUE(waitFor(1));

    LJackMidiClient::HoldOutputsForTest(2000);
    ASSERT_EQ(output->ShortMessage(0x7F3D90), MMSYSERR_NOERROR);
    output.reset();
    ASSERT_TRUE(waitFor(2)) << "the message handed over before the close was dropped";
    std::lock_guard held(lock);
    EXPECT_EQ(arrived[1], (Bytes{0x90, 0x3D, 0x7F}));
}

// A server stopped while a device is open (SIGSTOP) answers nothing: every request of the client
// ends within its limit, the server then counts as gone, and closing the device and the client
// never waits for it. (The port listings come from the client's own copy of the server's graph
// and need no answer.)
TEST_F(RtMidiJack, AStalledServerEndsEveryRequestWithinTheClientsLimit)
{
    PeerInput received;
    JackServerState state = JackServerState::NotRunning;
    std::shared_ptr<LJackMidiClient> client = LJackMidiClient::Open("Stalled Client", 1000, state);
    ASSERT_TRUE(client);
    const auto present = []
    {
        return true;
    };
    auto output = std::make_unique<LJackMidiOutput>(client, "Peer In:KRT25", present, nullptr, nullptr);
    ASSERT_EQ(output->Open(), MMSYSERR_NOERROR);

    ASSERT_TRUE(server.Pause());
    struct Outcome
    {
        bool goneAfterClose = false;
        bool presentAfterClose = true;
        MidiResult openedAfterClose = MMSYSERR_NOERROR;
    };
    auto requests =
        std::async(std::launch::async,
                   [&]
                   {
                       Outcome outcome;
                       // Its port's disconnection is the first request.
                       output.reset();
                       outcome.goneAfterClose = client->IsServerGone();
                       LJackMidiOutput another(client, "Peer In:KRT25", present, nullptr, nullptr);
                       outcome.openedAfterClose = another.Open();
                       outcome.presentAfterClose = another.IsPresent();
                       client.reset();
                       return outcome;
                   });
    // Far beyond the client's limit; reached only when a request waits for the server.
    const bool ended = requests.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    server.Resume();
    ASSERT_TRUE(ended) << "a request waited for the stopped server";
    const Outcome outcome = requests.get();
    EXPECT_TRUE(outcome.goneAfterClose);
    EXPECT_EQ(outcome.openedAfterClose, MMSYSERR_NODRIVER);
    EXPECT_FALSE(outcome.presentAfterClose);
}

// Devices opened and closed again and again are ports of one JACK client, which the driver
// keeps: outputs destroyed right after their one message deliver every message, once and in
// order, without a second try, and taking an output's port away never meets the process thread
// (which read freed memory in an output that freed its buffers first).
TEST_F(RtMidiJack, DevicesOpenedAgainAndAgainShareOneClientAndLoseNoMessage)
{
    PeerInput received;
    const auto peerOut = LJackFrameOutput::Open("Peer Out", "KRT25");
    ASSERT_TRUE(peerOut);

    LRtMidiDriver driver(LRtMidiDriver::Api::Jack);
    const int outIndex = FindDevice(driver, false, L"KRT25");
    const int inIndex = FindDevice(driver, true, L"KRT25");
    ASSERT_GE(outIndex, 0);
    ASSERT_GE(inIndex, 0);
    const std::uint64_t clientsBefore = LJackMidiClient::GetClientsOpened();
    constexpr int kOutputs = 25;
    for (int i = 0; i < kOutputs; ++i)
    {
        // An input open beside the output, as the program opens its ports in pairs.
        std::unique_ptr<IMidiInput> input;
        ASSERT_EQ(driver.OpenInput(inIndex, nullptr, nullptr, input), MMSYSERR_NOERROR);
        Bytes message = SysEx(40);
        message[1] = static_cast<std::uint8_t>(i);
        OutputRecorder done;
        std::unique_ptr<IMidiOutput> output;
        ASSERT_EQ(driver.OpenOutput(outIndex, &OutputRecorder::Callback, &done, output), MMSYSERR_NOERROR);
        MidiHeader header{message.data(), static_cast<std::uint32_t>(message.size()), 0, 0, 0};
        ASSERT_EQ(output->PrepareHeader(header), MMSYSERR_NOERROR);
        ASSERT_EQ(output->LongMessage(header), MMSYSERR_NOERROR);
        ASSERT_TRUE(done.WaitFor(1));
        EXPECT_EQ(output->UnprepareHeader(header), MMSYSERR_NOERROR);
        output.reset();
    }
    EXPECT_LE(LJackMidiClient::GetClientsOpened() - clientsBefore, 1u);
    received.WaitFor(kOutputs);
    // The numbers of the messages that arrived intact, in their order.
    std::vector<int> numbers;
    std::vector<int> expected;
    {
        std::lock_guard held(received.lock);
        for (const Bytes& message : received.messages)
        {
            Bytes intact = SysEx(40);
            intact[1] = message.size() > 1 ? message[1] : 0;
            numbers.push_back(message == intact ? message[1] : -1);
        }
    }
    for (int i = 0; i < kOutputs; ++i)
        expected.push_back(i);
    EXPECT_EQ(numbers, expected);
}

// The client opened ahead is the one the listings and the devices use: one client in all.
TEST_F(RtMidiJack, TheClientOpenedAheadIsTheDriversOnlyClient)
{
    PeerInput received;
    const std::uint64_t clientsBefore = LJackMidiClient::GetClientsOpened();
    LRtMidiDriver driver(LRtMidiDriver::Api::Jack);
    driver.PrepareAhead();
    // The wait ends once the opening ahead has made the client, before the first listing asks.
    driver.WaitAhead();
    ASSERT_EQ(LJackMidiClient::GetClientsOpened() - clientsBefore, 1u);
    const int outIndex = FindDevice(driver, false, L"KRT25");
    ASSERT_GE(outIndex, 0);
    std::unique_ptr<IMidiOutput> output;
    ASSERT_EQ(driver.OpenOutput(outIndex, nullptr, nullptr, output), MMSYSERR_NOERROR);
    ASSERT_EQ(output->ShortMessage(0x403C90), MMSYSERR_NOERROR);
    EXPECT_TRUE(received.WaitFor(1));
    EXPECT_EQ(LJackMidiClient::GetClientsOpened() - clientsBefore, 1u);
    EXPECT_EQ(driver.GetUnavailableReason(), "");
}

// Inputs closed while the device keeps sending: each input's callback ends with MIM_CLOSE and
// is never called after its close, and a System Exclusive message that the device sends in two
// pieces arrives as one.
TEST_F(RtMidiJack, InputsClosedWhileTheDeviceSendsAreQuietAfterTheirClose)
{
    const auto peerOut = LJackFrameOutput::Open("Peer Out", "KRT25");
    ASSERT_TRUE(peerOut);
    LRtMidiDriver driver(LRtMidiDriver::Api::Jack);
    const int inIndex = FindDevice(driver, true, L"KRT25");
    ASSERT_GE(inIndex, 0);

    std::atomic<bool> sending{true};
    std::thread device(
        [&]
        {
            const Bytes noteOn{0x90, 0x3C, 0x7F};
            while (sending)
            {
                peerOut->Send(noteOn);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    for (int i = 0; i < 10; ++i)
    {
        InputRecorder recorder;
        std::unique_ptr<IMidiInput> input;
        ASSERT_EQ(driver.OpenInput(inIndex, &InputRecorder::Callback, &recorder, input), MMSYSERR_NOERROR);
        ASSERT_EQ(input->Start(), MMSYSERR_NOERROR);
        recorder.WaitFor(2); // MIM_OPEN and a message, unless the machine is very slow
        input.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard held(recorder.lock);
        ASSERT_FALSE(recorder.records.empty());
        EXPECT_EQ(recorder.records.back().message, MIM_CLOSE);
    }
    sending = false;
    device.join();

    InputRecorder recorder;
    Buffers buffers;
    std::unique_ptr<IMidiInput> input;
    ASSERT_NO_FATAL_FAILURE(OpenRecordedInput(driver, inIndex, recorder, buffers, input));
    const Bytes whole = SysEx(300);
    const Bytes head(whole.begin(), whole.begin() + 100);
    const Bytes tail(whole.begin() + 100, whole.end());
    EXPECT_TRUE(SendUntil(
        [&]
        {
            peerOut->Send(head);
            peerOut->Send(tail);
        },
        [&] { return !JoinSysEx(recorder.Of(MIM_LONGDATA)).empty(); }));
    for (const Bytes& message : JoinSysEx(recorder.Of(MIM_LONGDATA)))
        EXPECT_EQ(message, whole);
}
} // namespace

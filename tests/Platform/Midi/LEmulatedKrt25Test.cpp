// The emulated KRT25 on the virtual driver, spoken to through the driver layer as the MIDI
// service speaks to the device: every message kind, the restarts and the scripted faults.
#include "tests/support/LEmulatedKrt25.h"
#include "FirmwareUpdater/Panel/Engine/Crc32.h"
#include "FirmwareUpdater/Panel/Engine/SysExPacking.h"
#include "MidiRecorders.h"
#include "Platform/Midi/LVirtualMidiDriver.h"

#include <gtest/gtest.h>

namespace
{
using namespace MidiTest;
using namespace TestSupport;

// Waits of the tests: generous, since nothing here should ever take long.
constexpr std::uint32_t kWaitMs = 5000;
// How long a test listens to be sure that no reply comes.
constexpr std::uint32_t kSilenceMs = 100;

// Reads four bytes at offset as a little-endian word, low byte first, so {0x01, 0x02, 0x03, 0x04}
// gives 0x04030201. Bytes past the end count as zero: with two bytes left, only the low half is
// filled.
std::uint32_t Word(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// Appends value low byte first, the inverse of Word: 0x8000 appends 00 80 00 00.
void PutWord(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Drops the five leading bytes (F0 00 00 17 and the kind byte) and the closing F7, then undoes the
// 7-bit packing. Anything shorter than six bytes has no payload and gives an empty result. The
// 84-byte info reply leaves 78 packed bytes, which the tests expect to unpack into 68.
Bytes Unpack(const Bytes& message)
{
    if (message.size() < 6)
        return {};
    const std::span<const std::uint8_t> packed(message.data() + 5, message.size() - 6);
    Bytes payload(UnpackedLength(packed.size()));
    Unpack7BitInto(packed, payload);
    return payload;
}

class EmulatedKrt25 : public testing::Test
{
protected:
    // A short restart time keeps EnterBootloader and Reconnect quick, since both wait out a device
    // restart.
    static Krt25Config FastConfig()
    {
        Krt25Config config;
        config.restartMs = 30;
        return config;
    }

    LVirtualMidiDriver driver;
    Krt25Config config = FastConfig();
    // Declared after driver and config, so both exist when the device is made from them.
    std::unique_ptr<LEmulatedKrt25> emulator = std::make_unique<LEmulatedKrt25>(driver, config);
    InputRecorder recorder;
    Buffers buffers;
    OutputRecorder done;
    std::unique_ptr<IMidiInput> input;
    std::unique_ptr<IMidiOutput> output;
    std::size_t consumed = 0; // replies already taken by NextReply

    // Each test starts with the device's ports open and started.
    void SetUp() override { Connect(); }

    // Opens the device's ports as the service does: three buffers, input started.
    void Connect()
    {
        // The old ports are dropped and the records cleared under the recorder's lock. Replies
        // from a previous connection then cannot be mistaken for new ones.
        input.reset();
        output.reset();
        recorder.SetInput(nullptr);
        {
            std::lock_guard held(recorder.lock);
            recorder.records.clear();
        }
        // The records were just cleared, so NextReply must count from the start again; otherwise
        // it would skip the new replies.
        consumed = 0;
        buffers = Buffers{};
        // The helper may fail an assertion of its own; wrapping it makes that failure end Connect
        // as well.
        ASSERT_NO_FATAL_FAILURE(OpenRecordedInput(driver, 0, recorder, buffers, input));
        ASSERT_EQ(driver.OpenOutput(0, &OutputRecorder::Callback, &done, output), MMSYSERR_NOERROR);
    }

    // Replaces the device with a new one and connects to it.
    void FreshDevice()
    {
        input.reset();
        output.reset();
        // The old device goes before the new one is made, so the driver lists exactly one device
        // at index 0. Connect opens index 0 and WaitUntilListed expects a count of one.
        emulator.reset();
        emulator = std::make_unique<LEmulatedKrt25>(driver, config);
        Connect();
    }

    // Waits for the device to restart and connects again.
    void Reconnect()
    {
        // The old ports stop working for good once the device has gone away.
        for (std::uint32_t waited = 0; input->IsPresent() && waited < kWaitMs; waited += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The old input must have gone; the wait above ends either way after kWaitMs.
        ASSERT_FALSE(input->IsPresent());
        ASSERT_TRUE(WaitUntilListed());
        Connect();
    }

    // Polls every 5 ms until one input and one output are listed, giving up after kWaitMs of
    // sleeps.
    bool WaitUntilListed()
    {
        for (std::uint32_t waited = 0; waited < kWaitMs; waited += 5)
        {
            if (driver.GetInputCount() == 1 && driver.GetOutputCount() == 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // message is taken by value, so the buffer the header points into lives until the send has
    // completed. The wait for the output's done callback comes before UnprepareHeader, so the
    // header is not released while the driver still holds it.
    void Send(Bytes message)
    {
        MidiHeader header{message.data(), static_cast<std::uint32_t>(message.size()), 0, 0, 0};
        const std::size_t before = done.done.size();
        ASSERT_EQ(output->PrepareHeader(header), MMSYSERR_NOERROR);
        ASSERT_EQ(output->LongMessage(header), MMSYSERR_NOERROR);
        ASSERT_TRUE(done.WaitFor(before + 1));
        EXPECT_EQ(output->UnprepareHeader(header), MMSYSERR_NOERROR);
    }

    // The payload is identity word 1, identity word 2, the command byte at index 8, then the
    // arguments; it is 7-bit packed between F0 00 00 17 73 and F7. Replies carry their reply code
    // at the same index 8, which the tests read with at(8).
    Bytes Command(std::uint8_t command, const Bytes& args = {})
    {
        Bytes payload;
        PutWord(payload, config.identityWord1);
        PutWord(payload, config.identityWord2);
        payload.push_back(command);
        payload.insert(payload.end(), args.begin(), args.end());
        Bytes message{0xF0, 0x00, 0x00, 0x17, 0x73};
        Bytes packed(PackedLength(payload.size()));
        Pack7BitInto(payload, packed);
        message.insert(message.end(), packed.begin(), packed.end());
        message.push_back(0xF7);
        return message;
    }

    std::vector<Bytes> Replies() { return JoinSysEx(recorder.Of(MIM_LONGDATA)); }

    // The next complete SysEx reply, or nothing after waitMs.
    std::optional<Bytes> NextReply(std::uint32_t waitMs = kWaitMs)
    {
        for (std::uint32_t waited = 0;; waited += 2)
        {
            const auto replies = Replies();
            if (replies.size() > consumed)
                return replies[consumed++];
            if (waited >= waitMs)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Sends a bootloader command and returns the payload of its reply.
    Bytes Ask(std::uint8_t command, const Bytes& args = {})
    {
        // A missing reply gives an empty payload.
        Send(Command(command, args));
        const auto reply = NextReply();
        return reply ? Unpack(*reply) : Bytes{};
    }

    void EnterBootloader()
    {
        // The update-mode request; Reconnect then waits for the ports to go and for the
        // bootloader's ports to appear.
        Send({0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7});
        Reconnect();
    }
};

TEST_F(EmulatedKrt25, NormalFirmwareAnswersTheInfoQuery)
{
    Send({0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7});
    const auto reply = NextReply();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->size(), 84u);
    EXPECT_EQ(Bytes(reply->begin(), reply->begin() + 5), (Bytes{0xF0, 0x00, 0x00, 0x17, 0x71}));
    EXPECT_EQ(reply->back(), 0xF7);
    const Bytes payload = Unpack(*reply);
    ASSERT_EQ(payload.size(), 68u);
    EXPECT_EQ(Word(payload, 0), config.identityWord1);
    EXPECT_EQ(Word(payload, 16), config.identityWord2);
    // Version bytes 12 to 15 hold the last part first, so {0, 0, 2, 1} reads as 1.2.0.0.
    EXPECT_EQ(Bytes(payload.begin() + 12, payload.begin() + 16), (Bytes{0, 0, 2, 1})); // 1.2.0.0
}

TEST_F(EmulatedKrt25, EveryMessageKindPassesBetweenProgramAndDevice)
{
    EXPECT_EQ(output->ShortMessage(0xF8), MMSYSERR_NOERROR); // heard and logged, not answered
    // Waits until the device has logged exactly that one message.
    ASSERT_TRUE(emulator->Device().WaitForLog([](const auto& log) { return log.size() == 1; }, kWaitMs));
    EXPECT_EQ(emulator->Device().GetLog()[0].message, Bytes{0xF8});

    // What the device's port sends reaches the program: a long SysEx through three buffers,
    // once and intact; a short message; a SysEx cut short as an error.
    const Bytes large = SysEx(600);
    emulator->ProgramInput()->Send(large);
    emulator->ProgramInput()->Send({0x90, 0x3C, 0x7F});
    emulator->ProgramInput()->Send({0xF0, 0x01});
    Send({0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7}); // done, then the info reply
    const auto first = NextReply();
    const auto second = NextReply();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, large);
    EXPECT_EQ(second->size(), 84u);
    // The 600-byte SysEx comes in three pieces (256 + 256 + 88) and the 84-byte info reply in one,
    // giving four pieces.
    EXPECT_EQ(recorder.Of(MIM_LONGDATA).size(), 4u);
    // A short message is packed low byte first: 90 3C 7F becomes 0x7F3C90.
    EXPECT_EQ(recorder.Of(MIM_DATA).at(0).shortMessage, 0x7F3C90u);
    // The SysEx without its F7 is reported as an error, not as data.
    EXPECT_EQ(recorder.Of(MIM_LONGERROR).at(0).bytes, (Bytes{0xF0, 0x01}));

    input.reset();
    EXPECT_EQ(recorder.records.front().message, MIM_OPEN);
    EXPECT_EQ(recorder.records.back().message, MIM_CLOSE);
}

TEST_F(EmulatedKrt25, UpdateModeRequestRestartsIntoTheBootloader)
{
    EnterBootloader();
    Send({0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7});
    const auto reply = NextReply();
    ASSERT_TRUE(reply);
    const Bytes payload = Unpack(*reply);
    ASSERT_EQ(payload.size(), 68u);
    // All four version bytes are zero.
    EXPECT_EQ(Word(payload, 12), 0u); // all-zero version
    EXPECT_EQ(Word(payload, 0), config.identityWord1);
    EXPECT_EQ(Word(payload, 16), config.identityWord2);
    EXPECT_EQ(emulator->Device().GetMode(), LKrt25Device::Mode::Bootloader);
}

TEST_F(EmulatedKrt25, BootloaderSessionWritesTheFlashAndRestartsAtTheNewVersion)
{
    EnterBootloader();
    EXPECT_EQ(Ask(0xC0).at(8), 0x80);
    const Bytes start = Ask(0xC2);
    EXPECT_EQ(start.at(8), 0x84);
    EXPECT_EQ(start.at(9), config.startReplyCount);
    // The select that follows expects its own reply next, so 0xC3 is sent without reading one.
    Send(Command(0xC3, {2}));

    Bytes position;
    PutWord(position, 0);
    const Bytes select = Ask(0xC4, position);
    EXPECT_EQ(select.at(8), 0x83);
    EXPECT_EQ(Word(select, 9), config.identityWord1);
    EXPECT_EQ(Word(select, 13), 0u);
    Bytes header(24, 0);
    header[20] = 0x44; // announced check value
    EXPECT_EQ(Ask(0xC5, header).at(8), 0x82);

    // Two chunks written out of address order: the check value covers them in address order.
    Bytes data(480);
    // A byte pattern that differs along the data: i = 40 gives 280, kept as 0x18.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    // Chunk arguments: the address word, a length byte of 240, then the bytes. The high half goes
    // by 0xC7 without a reply read; the low half goes by 0xC6, whose acknowledgement carries the
    // CRC of its 240 bytes.
    Bytes high;
    PutWord(high, 0x8000 + 240);
    high.push_back(240);
    high.insert(high.end(), data.begin() + 240, data.end());
    Send(Command(0xC7, high));
    Bytes low;
    PutWord(low, 0x8000);
    low.push_back(240);
    low.insert(low.end(), data.begin(), data.begin() + 240);
    const Bytes ack = Ask(0xC6, low);
    EXPECT_EQ(ack.at(8), 0x81);
    EXPECT_EQ(Word(ack, 9), Crc32(data.data(), 240));
    // The check over the region gives the CRC of all 480 bytes as they lie in address order.
    const Bytes check = Ask(0xC8, position);
    EXPECT_EQ(check.at(8), 0x81);
    EXPECT_EQ(Word(check, 9), Crc32(data.data(), data.size()));

    const auto flash = emulator->Device().GetFlash();
    ASSERT_EQ(flash.size(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(flash.at(0x8000 + static_cast<std::uint32_t>(i)), data[i]);
    EXPECT_EQ(emulator->Device().GetReportedRegionCount(), 2u);

    // 0xC1 restarts the device into its normal firmware.
    Send(Command(0xC1));
    Reconnect();
    EXPECT_EQ(emulator->Device().GetMode(), LKrt25Device::Mode::Normal);
    Send({0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7});
    const auto info = NextReply();
    ASSERT_TRUE(info);
    // Bytes 15 and 14 give 1.3.0.0.
    EXPECT_EQ(Unpack(*info).at(15), 1);
    EXPECT_EQ(Unpack(*info).at(14), 3); // 1.3.0.0

    // The log holds every message received, in order, with times that never go back.
    const auto log = emulator->Device().GetLog();
    // Eleven messages: 72, C0, C2, C3, C4, C5, C7, C6, C8, C1 and the final info query.
    ASSERT_EQ(log.size(), 11u);
    EXPECT_EQ(log.front().message, (Bytes{0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7}));
    EXPECT_FALSE(log.front().inBootloader);
    EXPECT_TRUE(log[1].inBootloader);
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_LE(log[i - 1].timeUs, log[i].timeUs);
}

TEST_F(EmulatedKrt25, ScriptedReplyFaults)
{
    Bytes position;
    PutWord(position, 3);
    Bytes chunk;
    PutWord(chunk, 0x100);
    chunk.push_back(2);
    chunk.push_back(0xAA);
    chunk.push_back(0x55);
    const std::uint8_t chunkBytes[] = {0xAA, 0x55};
    // Each case names a fault (command, occurrence, kind), the command to send, its arguments and
    // the check on the faulted reply.
    const struct
    {
        Krt25Fault fault;
        std::uint8_t command;
        Bytes args;
        std::function<void(const Bytes&)> check;
    } cases[] = {
        {{0xC6, 1, Krt25FaultKind::WrongCrc},
         0xC6,
         chunk,
         [&](const Bytes& p)
         {
             EXPECT_NE(Word(p, 9), Crc32(chunkBytes, 2));
         }},
        {{0xC8, 1, Krt25FaultKind::WrongCheckValue},
         0xC8,
         position,
         [&](const Bytes& p)
         {
             EXPECT_NE(Word(p, 9), Crc32(chunkBytes, 2));
         }},
        {{0xC4, 1, Krt25FaultKind::WrongPosition},
         0xC4,
         position,
         [](const Bytes& p)
         {
             // The selected position was 3; the fault reports 4.
             EXPECT_EQ(Word(p, 13), 4u);
         }},
        {{0xC4, 2, Krt25FaultKind::ShortPayload},
         0xC4,
         position,
         [](const Bytes& p)
         {
             // Nine bytes hold only the two identity words and the reply code.
             EXPECT_EQ(p.size(), 9u);
         }},
    };
    for (const auto& c : cases)
    {
        // A new device each time, so neither faults nor flash from an earlier case carry over.
        FreshDevice();
        EnterBootloader();
        emulator->Device().AddFault(c.fault);
        // For a fault on the second occurrence, this first ask uses up the unfaulted one.
        if (c.fault.occurrence == 2)
            Ask(c.command, c.args);
        // With the chunk written after the select, the right check value would be the chunk's CRC;
        // the faulted one must differ from it.
        if (c.command == 0xC8)
        {
            Ask(0xC4, position); // the region then holds only the chunk below
            Ask(0xC6, chunk);
        }
        const Bytes payload = Ask(c.command, c.args);
        // The checks read from offset 9 at most, so at least nine bytes must have come back.
        ASSERT_GE(payload.size(), 9u) << int(c.command);
        c.check(payload);
    }
}

TEST_F(EmulatedKrt25, NoReplyAndLateReply)
{
    EnterBootloader();
    emulator->Device().AddFault({0xC0, 1, Krt25FaultKind::NoReply});
    emulator->Device().AddFault({0xC0, 2, Krt25FaultKind::LateReply, 1000});
    Send(Command(0xC0));
    // The first 0xC0 gets no reply within kSilenceMs.
    EXPECT_FALSE(NextReply(kSilenceMs));
    // The late acknowledgement arrives after the start reply to a command sent behind it.
    Send(Command(0xC0));
    Send(Command(0xC2));
    const auto first = NextReply();
    const auto second = NextReply();
    ASSERT_TRUE(first && second);
    // The start reply (0x84) comes before the delayed acknowledgement (0x80) of the 0xC0 sent
    // ahead of it.
    EXPECT_EQ(Unpack(*first).at(8), 0x84);
    EXPECT_EQ(Unpack(*second).at(8), 0x80);
}

TEST_F(EmulatedKrt25, PortsVanishMidUpdateAndComeBack)
{
    EnterBootloader();
    emulator->Device().AddFault({0xC6, 1, Krt25FaultKind::VanishPorts, 30});
    Bytes chunk;
    PutWord(chunk, 0);
    chunk.push_back(1);
    chunk.push_back(0x11);
    Send(Command(0xC6, chunk));
    // The first chunk write makes the ports vanish; Reconnect waits for them to come back.
    Reconnect();
    EXPECT_EQ(Ask(0xC0).at(8), 0x80); // still the bootloader
}

TEST_F(EmulatedKrt25, DeviceThatNeverEntersItsBootloader)
{
    emulator->Device().AddFault({0x72, 0, Krt25FaultKind::NoReply});
    Send({0xF0, 0x00, 0x00, 0x17, 0x72, 0xF7});
    Send({0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7});
    const auto reply = NextReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Unpack(*reply).at(15), 1); // normal firmware still answers
    // The device never restarted, so its first input stays present.
    EXPECT_TRUE(input->IsPresent());
}

TEST_F(EmulatedKrt25, PortsPresentButFailingToOpenAndASecondDevice)
{
    // The ports stay listed while opening them fails with MMSYSERR_ALLOCATED.
    emulator->SetOpenResult(MMSYSERR_ALLOCATED);
    std::unique_ptr<IMidiInput> other;
    EXPECT_EQ(driver.OpenInput(0, &InputRecorder::Callback, &recorder, other), MMSYSERR_ALLOCATED);
    EXPECT_EQ(driver.GetInputCount(), 1u);
    emulator->SetOpenResult(MMSYSERR_NOERROR);

    // A second device of the same name answers on its own ports.
    Krt25Config second = FastConfig();
    second.identityWord1 = 0x1234;
    LEmulatedKrt25 twin(driver, second);
    ASSERT_EQ(driver.GetInputCount(), 2u);
    std::wstring name;
    EXPECT_EQ(driver.GetInputName(1, name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, L"KRT25");
    InputRecorder twinRecorder;
    Buffers twinBuffers;
    std::unique_ptr<IMidiOutput> twinOutput;
    // Opened by hand with its own recorder, so the twin's replies stay apart from the fixture's.
    ASSERT_EQ(driver.OpenInput(1, &InputRecorder::Callback, &twinRecorder, other), MMSYSERR_NOERROR);
    twinRecorder.SetInput(other.get());
    twinBuffers.Queue(*other);
    EXPECT_EQ(other->Start(), MMSYSERR_NOERROR);
    ASSERT_EQ(driver.OpenOutput(1, nullptr, nullptr, twinOutput), MMSYSERR_NOERROR);
    EXPECT_EQ(twinOutput->ShortMessage(0xF8), MMSYSERR_NOERROR); // not for the device: ignored
    Bytes query{0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7};
    MidiHeader header{query.data(), 6, 0, 0, 0};
    EXPECT_EQ(twinOutput->PrepareHeader(header), MMSYSERR_NOERROR);
    EXPECT_EQ(twinOutput->LongMessage(header), MMSYSERR_NOERROR);
    // MIM_OPEN and the 84-byte reply, which fits in one buffer.
    ASSERT_TRUE(twinRecorder.WaitFor(2));
    const auto replies = JoinSysEx(twinRecorder.Of(MIM_LONGDATA));
    ASSERT_EQ(replies.size(), 1u);
    // The identity word given to the twin shows that the twin, not the first device, answered.
    EXPECT_EQ(Word(Unpack(replies[0]), 0), 0x1234u);
    EXPECT_FALSE(NextReply(kSilenceMs)); // the first device heard nothing
    // other was declared before twin and would outlive it; resetting both closes the twin's ports
    // while it still exists.
    twinOutput.reset();
    other.reset();
}
} // namespace

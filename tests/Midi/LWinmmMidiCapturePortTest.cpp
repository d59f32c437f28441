// The capture port's side of the driver: short messages with their lengths and time stamps,
// System Exclusive messages collected over the 256-byte buffers, and when buffers go back to the
// driver.
#include "MidiServiceTestSupport.h"

#include "Midi/LWinmmMidiCapturePort.h"
#include "Notification/NotificationNames.h"

namespace
{
using namespace MidiServiceTest;

// A port on one device of the given driver, with a recorder for what it captures.
struct CaptureFixture
{
    // The driver is selected before the service is created, and the handler is registered before
    // the port opens, so the port is built on this driver and its first capture already has a
    // receiver.
    explicit CaptureFixture(std::shared_ptr<IMidiDriver> driver)
    {
        SetMidiDriver(std::move(driver));
        // Create hands out the service shared across tests, which the destructor waits to be
        // released; the cast gives access to the concrete port and static methods.
        service = DynamicCast<LWinmmMidiComm>(LWinmmMidiComm::Create());
        EXPECT_NE(
            recorder->RegisterHandler(NotificationDistributorRCPtr(service.Get()), NID_MIDI_DATA_CAPTURED),
            nullptr);
        EXPECT_EQ(service->OpenInputPort(L"KRT25", port, false), 0);
        // capture borrows the object that port owns, so it stays valid only while port is set; the
        // destructor clears port only after the recorder stops listening.
        capture = DynamicCast<LWinmmMidiCapturePort>(port).Get();
    }
    // Teardown runs in reverse: stop hearing, drop the port, drop the service, wait until nothing
    // else holds the shared service, then go back to the real driver.
    ~CaptureFixture()
    {
        recorder->UnregisterFromAll();
        port = nullptr;
        service = nullptr;
        ReleaseSharedService();
        SetMidiDriver(nullptr);
    }

    // Waits for count captures in all, then gives all of them.
    std::vector<Bytes> Captured(std::size_t count)
    {
        // A timeout only fails the expectation; what was heard is still returned, so the caller's
        // comparison shows which captures are missing.
        EXPECT_TRUE(recorder->WaitFor(count));
        return recorder->GetMessages();
    }

    RCPtr<LWinmmMidiComm> service;
    RCPtr<Recorder> recorder = MakeRC<Recorder>();
    LMidiCommInterface::PortRCPtr port;
    LWinmmMidiCapturePort* capture = nullptr;
};

TEST(MidiCapturePort, ShortMessageLengthFollowsItsStatusAndTimeStampIsInSeconds)
{
    auto driver = std::make_shared<LVirtualMidiDriver>();
    driver->AddInputDevice(L"KRT25");
    CaptureFixture f(driver);
    struct Case
    {
        std::uint32_t message;
        std::uint32_t word;
        std::uint32_t timeStampMs;
        Bytes bytes;
        double seconds;
    };
    // The word packs the status in its low byte and the data bytes above it: 0x7F3C90 reads 90 3C
    // 7F. The length follows the status: C5 keeps 2 bytes, F8 keeps 1, F3 keeps 2, and 42, with no
    // status, keeps 1. The time stamp is milliseconds over 1000, so 1500 gives 1.5. MIM_MOREDATA
    // is read like MIM_DATA.
    const Case cases[] = {
        {MIM_DATA, 0x7F3C90, 1500, {0x90, 0x3C, 0x7F}, 1.5},
        {MIM_DATA, 0x0010C5, 0, {0xC5, 0x10}, 0.0},
        {MIM_DATA, 0x0000F8, 1, {0xF8}, 0.001},
        {MIM_MOREDATA, 0x004080, 250, {0x80, 0x40, 0x00}, 0.25},
        {MIM_DATA, 0x0201F2, 0, {0xF2, 0x01, 0x02}, 0.0},
        {MIM_DATA, 0x0005F3, 0, {0xF3, 0x05}, 0.0},
        {MIM_DATA, 0x000042, 0, {0x42}, 0.0},
    };
    for (const Case& c : cases)
        LWinmmMidiCapturePort::MidiInProc(f.capture, MidiEvent{c.message, c.word, c.timeStampMs, nullptr});
    // Messages that carry nothing for the port are ignored.
    LWinmmMidiCapturePort::MidiInProc(f.capture, MidiEvent{MIM_ERROR, 0x90, 0, nullptr});
    // A long-data event without a header carries nothing to read.
    LWinmmMidiCapturePort::MidiInProc(f.capture, MidiEvent{MIM_LONGDATA, 0, 0, nullptr});
    // A null instance means there is no port to deliver to.
    LWinmmMidiCapturePort::MidiInProc(nullptr, MidiEvent{MIM_DATA, 0x90, 0, nullptr});

    const std::size_t count = std::size(cases);
    ASSERT_TRUE(f.recorder->WaitFor(count));
    const auto heard = f.recorder->GetHeard();
    // The exact count checks that none of the three ignored events became a notification.
    ASSERT_EQ(heard.size(), count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto* data = dynamic_cast<const LMidiCaptureNotificationData*>(heard[i].payload.Get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(BytesOf(*data), cases[i].bytes) << i;
        EXPECT_DOUBLE_EQ(data->mTimeStamp, cases[i].seconds) << i;
        // mPort identifies the capturing port object itself.
        EXPECT_EQ(data->mPort, static_cast<const LRefCountedObject*>(f.capture));
        EXPECT_STREQ(data->mPortName.GetBuffer(), L"KRT25");
    }
}

class MidiSysExCapture : public testing::Test
{
protected:
    static std::shared_ptr<ScriptedMidiDriver> OneDevice()
    {
        auto driver = std::make_shared<ScriptedMidiDriver>();
        driver->mNames = {L"KRT25"};
        return driver;
    }

    std::shared_ptr<ScriptedMidiDriver> scripted = OneDevice();
    // Members initialize in order, so the scripted driver exists before the fixture selects it.
    CaptureFixture f{scripted};
};

TEST_F(MidiSysExCapture, MessageIsCollectedOverItsBuffersAndDeliveredOnce)
{
    // Opening the port queues three buffers with the driver.
    EXPECT_EQ(scripted->GetQueuedCount(), 3u);
    struct Case
    {
        std::vector<std::size_t> pieces; // bytes per returned buffer
    };
    // 600 bytes arrive as 256 + 256 + 88; 256 and 512 bytes end in F7 with a full buffer.
    const Case cases[] = {{{256, 256, 88}}, {{256}}, {{256, 256}}, {{6}}};
    std::vector<Bytes> expected;
    std::size_t returned = 0;
    // Each case's pieces are cut from one message and handed back in order; the port joins them
    // until F7. Example: 600 bytes come back as 256, 256 and 88 and arrive as a single 600-byte
    // capture.
    for (const Case& c : cases)
    {
        returned += c.pieces.size();
        std::size_t total = 0;
        for (const std::size_t piece : c.pieces)
            total += piece;
        // The seed is the case index, so each expected message differs from the others.
        const Bytes message = SysEx(total, static_cast<std::uint8_t>(expected.size()));
        std::size_t offset = 0;
        for (const std::size_t piece : c.pieces)
        {
            scripted->ReturnBuffer(Bytes(message.begin() + offset, message.begin() + offset + piece));
            offset += piece;
        }
        expected.push_back(message);
    }
    EXPECT_EQ(f.Captured(expected.size()), expected);
    // Every buffer went back to the driver.
    EXPECT_EQ(scripted->GetQueuedCount(), 3u);
    // Each buffer that came back is added again: 3 at open plus the 7 returned gives 10.
    EXPECT_EQ(scripted->GetAddedCount(), 3u + returned);
    // ReturnBuffer delivers with a time stamp of 0 ms.
    for (const auto& heard : f.recorder->GetHeard())
        EXPECT_EQ(dynamic_cast<const LMidiCaptureNotificationData&>(*heard.payload).mTimeStamp, 0.0);
}

TEST_F(MidiSysExCapture, ErrorBuffersAndStrayPiecesAreDroppedButRequeued)
{
    // An error buffer is dropped, yet it is still queued again.
    scripted->ReturnBuffer(SysEx(20), MIM_LONGERROR);
    scripted->ReturnBuffer(Bytes{0x01, 0x02, 0xF7}); // ends a message that never began
    scripted->ReturnBuffer(SysEx(10, 5));
    EXPECT_EQ(f.Captured(1), std::vector<Bytes>{SysEx(10, 5)});
    EXPECT_EQ(scripted->GetQueuedCount(), 3u);
    // The three returned buffers are each re-added, on top of the 3 added at open.
    EXPECT_EQ(scripted->GetAddedCount(), 6u);
}

TEST_F(MidiSysExCapture, ClosingTakesTheBuffersBackAndDeliversTheCutMessage)
{
    const Bytes message = SysEx(600);
    scripted->ReturnBuffer(Bytes(message.begin(), message.begin() + 256));
    const std::size_t added = scripted->GetAddedCount();
    // Closing resets the input; the scripted Reset hands every queued buffer back empty. None is
    // re-added, and the 256 bytes collected so far are delivered as they stand.
    f.capture->Close();
    EXPECT_EQ(scripted->GetQueuedCount(), 0u);
    EXPECT_EQ(scripted->GetAddedCount(), added);
    EXPECT_EQ(f.Captured(1), std::vector<Bytes>{Bytes(message.begin(), message.begin() + 256)});
}
} // namespace

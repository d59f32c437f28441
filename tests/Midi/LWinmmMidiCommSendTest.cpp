// Sending through the service: short messages and their lengths, System Exclusive messages,
// refused arguments, and a long message that the driver does not finish in time.
#include "MidiServiceTestSupport.h"

#include "Midi/LWinmmMidiRenderPort.h"
#include "tests/support/Polling.h"

#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/LBufferT.h"

#include <future>

namespace
{
using namespace MidiServiceTest;

class MidiSending : public VirtualDriverTest
{
protected:
    void SetUp() override
    {
        VirtualDriverTest::SetUp();
        device->SetReceiver(
            [this](const Bytes& message)
            {
                std::unique_lock held(lock);
                received.push_back(message);
                changed.notify_all();
                // The first message may be held back, as by a driver that does not get it out.
                changed.wait(held, [&] { return !holdFirst || received.size() > 1 || released; });
            });
        ASSERT_EQ(service->OpenOutputPort(L"KRT25", port, false), 0);
    }
    void TearDown() override
    {
        Release();
        port = nullptr;
        service = nullptr;
        device->SetReceiver(nullptr);
        VirtualDriverTest::TearDown();
    }

    void Release()
    {
        std::lock_guard held(lock);
        released = true;
        changed.notify_all();
    }
    std::vector<Bytes> Received()
    {
        std::lock_guard held(lock);
        return received;
    }

    std::shared_ptr<LVirtualMidiDevice> device = driver->AddOutputDevice(L"KRT25");
    RCPtr<LWinmmMidiComm> service = Service();
    LMidiCommInterface::PortRCPtr port;

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> received;
    bool holdFirst = false;
    bool released = false;
};

TEST_F(MidiSending, ResultIsTheMessageLength)
{
    struct Case
    {
        Bytes message;
        NVRESULT result;
        Bytes sent; // what the device receives
    };
    const Bytes sysEx = SysEx(300);
    const Case cases[] = {
        {{0x90, 0x3C, 0x7F}, 3, {0x90, 0x3C, 0x7F}},
        {{0xE0, 0x00, 0x40}, 3, {0xE0, 0x00, 0x40}},
        {{0xC5, 0x10}, 2, {0xC5, 0x10}},
        {{0xD0, 0x10}, 2, {0xD0, 0x10}},
        {{0xF2, 0x01, 0x02}, 3, {0xF2, 0x01, 0x02}},
        {{0xF1, 0x10}, 2, {0xF1, 0x10}},
        {{0xF8}, 1, {0xF8}},
        {{0xF6}, 1, {0xF6}},
        {{0x90, 0x3C, 0x7F, 0x11, 0x22}, 3, {0x90, 0x3C, 0x7F}}, // a short message takes what its status says
        {{0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7}, 6, {0xF0, 0x00, 0x00, 0x17, 0x70, 0xF7}},
        {sysEx, 300, sysEx},
        {{0x10, 0x20}, 2, {0x10, 0x20}}, // no status: sent unchanged as a long message
    };
    for (const Case& c : cases)
    {
        const std::size_t before = Received().size();
        EXPECT_EQ(service->SendToPort(port, c.message.data(), static_cast<std::uint32_t>(c.message.size())),
                  c.result);
        const auto now = Received();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), c.sent);
    }
}

TEST_F(MidiSending, ArraysAndBuffersAreSentWhole)
{
    Array<signed char> array;
    for (const std::uint8_t byte : SysEx(20))
        array.Append(static_cast<signed char>(byte));
    EXPECT_EQ(service->Send(port, array), 20);

    ConstRCPtr<LIBuffer> buffer;
    LBufferT<1, 0>::Create(buffer, 8);
    const Bytes bytes = SysEx(8, 3);
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer->GetData()));
    EXPECT_EQ(service->SendBuffer(port, RCPtr<LRefCountedObject>(const_cast<LIBuffer*>(buffer.Get()))), 8);
    EXPECT_EQ(service->SendBuffer(port, port), E_INVALIDARG);

    const auto sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], SysEx(20));
    EXPECT_EQ(sent[1], bytes);
}

TEST_F(MidiSending, RefusedArguments)
{
    driver->AddInputDevice(L"KRT25");
    LMidiCommInterface::PortRCPtr input;
    ASSERT_EQ(service->OpenInputPort(L"KRT25", input, false), 0);
    const std::uint8_t note[] = {0x90, 0x3C, 0x7F};
    EXPECT_EQ(service->SendToPort(port, note, 0), E_INVALIDARG);
    EXPECT_EQ(service->SendToPort(input, note, 3), E_INVALIDARG);
    EXPECT_EQ(service->SendToPort(LMidiCommInterface::PortRCPtr(), note, 3), E_INVALIDARG);
    EXPECT_TRUE(Received().empty());
}

TEST_F(MidiSending, SendToAVanishedDeviceFails)
{
    device->SetPresent(false);
    const Bytes sysEx = SysEx(10);
    EXPECT_EQ(service->SendToPort(port, sysEx.data(), 10), E_FAIL);
    const std::uint8_t note[] = {0x90, 0x3C, 0x7F};
    EXPECT_EQ(service->SendToPort(port, note, 3), E_FAIL);
}

TEST_F(MidiSending, LongMessageNotDoneInTimeFailsAndStillArrivesIntact)
{
    service->SetSendTimeout(50);
    holdFirst = true;
    {
        // The bytes go away as soon as the send gives up; the driver must not need them.
        const Bytes stuck = SysEx(200, 1);
        EXPECT_EQ(service->SendToPort(port, stuck.data(), 200), E_FAIL);
    }
    // The next send waits for its own message, not for the late completion of the first one.
    service->SetSendTimeout(kWaitMs);
    const Bytes next = SysEx(100, 2);
    auto sending = std::async(std::launch::async,
                              [&]
                              {
                                  const NVRESULT result = service->SendToPort(port, next.data(), 100);
                                  return std::pair{result, Received().size()};
                              });
    // Let the first message out only once the second send is waiting for its own.
    auto* render = DynamicCast<LWinmmMidiRenderPort>(port).Get();
    EXPECT_TRUE(NV::Test::PollUntil([&] { return render->WaitDone(0) == WAIT_TIMEOUT; }));
    Release();
    const auto [result, receivedWhenDone] = sending.get();
    EXPECT_EQ(result, 100);
    EXPECT_EQ(receivedWhenDone, 2u);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], SysEx(200, 1));
    EXPECT_EQ(sent[1], next);
}
} // namespace

#pragma once
// Shared by the MIDI service tests: a fixture that selects a fresh virtual driver for the
// process, a notification client that records what it hears, and a scripted driver whose one
// input device lets a test hand System Exclusive buffers back exactly as it likes.
#include "Midi/LMidiCaptureNotificationData.h"
#include "Midi/LWinmmMidiComm.h"
#include "Notification/LNotificationClient.h"
#include "Platform/Midi/LVirtualMidiDriver.h"
#include "Platform/Midi/MidiDriver.h"
#include "tests/support/Polling.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace MidiServiceTest
{
using namespace NV;
using namespace NV::Platform::Midi;
using Bytes = std::vector<std::uint8_t>;
using String = StringT<wchar_t, char>;

// Generous: nothing here should ever take long.
constexpr std::uint32_t kWaitMs = 5000;

inline Bytes SysEx(std::size_t length, std::uint8_t seed = 0)
{
    Bytes message(length);
    message.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < length; ++i)
        message[i] = static_cast<std::uint8_t>((i + seed) & 0x7F);
    message.back() = 0xF7;
    return message;
}

inline Bytes BytesOf(const LMidiCaptureNotificationData& data)
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(
        const_cast<LMidiCaptureNotificationData&>(data).mData.GetData());
    return Bytes(first, first + data.mData.GetCount());
}

// Records every notification it is called with.
class Recorder : public LNotificationClient
{
public:
    struct Heard
    {
        const wchar_t* id;
        ConstNotificationRCPtr notification;
        RCPtr<LRefCountedObject> payload;
        std::thread::id thread;
    };

    NVRESULT OnNotification(const NotificationDistributorRCPtr&,
                            const ConstNotificationRCPtr& notification) override
    {
        std::function<void()> first;
        {
            std::lock_guard held(mLock);
            first = mOnHeard;
        }
        if (first)
            first();
        std::lock_guard held(mLock);
        mHeard.push_back(Heard{notification->GetID(), notification, notification->GetPayload(),
                               std::this_thread::get_id()});
        mChanged.notify_all();
        return S_OK;
    }

    // Runs on the notifying thread at each call, before the call is recorded.
    void SetOnHeard(std::function<void()> action)
    {
        std::lock_guard held(mLock);
        mOnHeard = std::move(action);
    }

    bool WaitFor(std::size_t count, std::uint32_t timeoutMs = kWaitMs)
    {
        std::unique_lock held(mLock);
        return mChanged.wait_for(held, std::chrono::milliseconds(timeoutMs),
                                 [&] { return mHeard.size() >= count; });
    }

    std::vector<Heard> GetHeard()
    {
        std::lock_guard held(mLock);
        return mHeard;
    }

    // The bytes of every captured message heard, in order.
    std::vector<Bytes> GetMessages()
    {
        std::vector<Bytes> messages;
        for (const Heard& heard : GetHeard())
        {
            if (const auto* data = dynamic_cast<const LMidiCaptureNotificationData*>(heard.payload.Get()))
                messages.push_back(BytesOf(*data));
        }
        return messages;
    }

    void Clear()
    {
        std::lock_guard held(mLock);
        mHeard.clear();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Heard> mHeard;
    std::function<void()> mOnHeard;
};

// Waits until nothing but the caller would hold the shared service (a delivery job may hold it
// for a moment after its last message), then lets it go, so the next test gets a fresh one.
inline void ReleaseSharedService()
{
    EXPECT_TRUE(NV::Test::PollUntil(
        []
        {
            const auto service = LWinmmMidiComm::Create();
            return service->GetRefCount() - service->GetSelfRefCount() == 1;
        }));
}

// Selects a fresh virtual driver for each test and goes back to the real one afterwards.
class VirtualDriverTest : public testing::Test
{
protected:
    void SetUp() override { SetMidiDriver(driver); }
    void TearDown() override
    {
        ReleaseSharedService();
        SetMidiDriver(nullptr);
    }

    static RCPtr<LWinmmMidiComm> Service() { return DynamicCast<LWinmmMidiComm>(LWinmmMidiComm::Create()); }

    std::shared_ptr<LVirtualMidiDriver> driver = std::make_shared<LVirtualMidiDriver>();
};

// A driver with one input device whose buffers the test hands back itself: it records every
// buffer queued, and ReturnBuffer delivers bytes (or an error) through the callback as the
// driver's thread would. Names can be made to fail from a given index on.
class ScriptedMidiDriver : public IMidiDriver
{
public:
    class Input : public IMidiInput
    {
    public:
        Input(ScriptedMidiDriver& driver, MidiCallback callback, void* instance)
            : mDriver(driver), mCallback(callback), mInstance(instance)
        {
        }
        ~Input() override
        {
            Reset();
            std::lock_guard held(mDriver.mLock);
            mDriver.mInput = nullptr;
        }
        MidiResult Start() override { return MMSYSERR_NOERROR; }
        MidiResult Stop() override { return MMSYSERR_NOERROR; }
        MidiResult Reset() override
        {
            std::vector<MidiHeader*> back;
            {
                std::lock_guard held(mDriver.mLock);
                back.swap(mDriver.mQueued);
            }
            for (MidiHeader* header : back)
            {
                header->bytesRecorded = 0;
                header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
                mCallback(mInstance, MidiEvent{MIM_LONGDATA, 0, 0, header});
            }
            return MMSYSERR_NOERROR;
        }
        MidiResult PrepareHeader(MidiHeader& header) override
        {
            header.flags |= MHDR_PREPARED;
            return MMSYSERR_NOERROR;
        }
        MidiResult UnprepareHeader(MidiHeader& header) override
        {
            header.flags &= ~MHDR_PREPARED;
            return MMSYSERR_NOERROR;
        }
        MidiResult AddBuffer(MidiHeader& header) override
        {
            std::lock_guard held(mDriver.mLock);
            header.flags = (header.flags & ~MHDR_DONE) | MHDR_INQUEUE;
            mDriver.mQueued.push_back(&header);
            ++mDriver.mAdded;
            return MMSYSERR_NOERROR;
        }
        bool IsPresent() override { return true; }

        void Deliver(std::uint32_t message, MidiHeader* header)
        {
            mCallback(mInstance, MidiEvent{message, 0, 0, header});
        }

    private:
        ScriptedMidiDriver& mDriver;
        MidiCallback mCallback;
        void* mInstance;
    };

    std::uint32_t GetInputCount() override { return static_cast<std::uint32_t>(mNames.size()); }
    MidiResult GetInputName(std::uint32_t index, std::wstring& name) override
    {
        if (index >= mNames.size() || index >= mFailNamesFrom)
            return MMSYSERR_ERROR;
        name = mNames[index];
        return MMSYSERR_NOERROR;
    }
    std::uint32_t GetOutputCount() override { return 0; }
    MidiResult GetOutputName(std::uint32_t, std::wstring&) override { return MMSYSERR_BADDEVICEID; }
    MidiResult OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                         std::unique_ptr<IMidiInput>& input) override
    {
        if (index >= mNames.size())
            return MMSYSERR_BADDEVICEID;
        auto opened = std::make_unique<Input>(*this, callback, instance);
        {
            std::lock_guard held(mLock);
            mInput = opened.get();
        }
        input = std::move(opened);
        return MMSYSERR_NOERROR;
    }
    MidiResult OpenOutput(std::uint32_t, MidiCallback, void*, std::unique_ptr<IMidiOutput>&) override
    {
        return MMSYSERR_NODRIVER;
    }

    // Hands the oldest queued buffer back with bytes (MIM_LONGDATA) or as MIM_LONGERROR.
    void ReturnBuffer(const Bytes& bytes, std::uint32_t message = MIM_LONGDATA)
    {
        MidiHeader* header = nullptr;
        Input* input = nullptr;
        {
            std::lock_guard held(mLock);
            ASSERT_FALSE(mQueued.empty());
            header = mQueued.front();
            mQueued.erase(mQueued.begin());
            input = mInput;
        }
        ASSERT_LE(bytes.size(), header->bufferLength);
        std::copy(bytes.begin(), bytes.end(), header->data);
        header->bytesRecorded = static_cast<std::uint32_t>(bytes.size());
        header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
        input->Deliver(message, header);
    }

    std::size_t GetQueuedCount()
    {
        std::lock_guard held(mLock);
        return mQueued.size();
    }
    std::size_t GetAddedCount()
    {
        std::lock_guard held(mLock);
        return mAdded;
    }

    std::vector<std::wstring> mNames;
    std::uint32_t mFailNamesFrom = ~0u;

private:
    std::mutex mLock;
    std::vector<MidiHeader*> mQueued;
    std::size_t mAdded = 0;
    Input* mInput = nullptr;
};
} // namespace MidiServiceTest

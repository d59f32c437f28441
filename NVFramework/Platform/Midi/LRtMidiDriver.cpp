#include "Platform/Midi/LRtMidiDriver.h"

#include "Platform/DebugOutput.h"
#include "Platform/Midi/LJackMidiClient.h"
#include "Platform/Midi/LMidiInputQueue.h"
#include "Platform/Midi/LMidiOutputQueue.h"
#include "Platform/Midi/MidiDiagnostics.h"

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace NV::Platform::Midi
{
namespace
{
// RtMidi reports errors through this callback instead of throwing or printing; the caller
// looks at the flag after each call. The text itself is for the developer only.
void NoteError(RtMidiError::Type type, const std::string& text, void* userData)
{
    WriteMidiDiagnostic("RtMidi: " + text);
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING && userData)
        static_cast<std::atomic<bool>*>(userData)->store(true);
}

// Port names are UTF-8; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80           ? 0
                                  : (lead >> 5) == 0x6  ? 1
                                  : (lead >> 4) == 0xE  ? 2
                                  : (lead >> 3) == 0x1E ? 3
                                                        : 4;
        char32_t code = extra == 0 ? lead : (lead & (0x3F >> extra));
        bool good = extra < 4 && i + extra < text.size();
        for (std::size_t k = 1; good && k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!good)
        {
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += extra + 1;
    }
    return out;
}

RtMidi::Api ToRtApi(LRtMidiDriver::Api api)
{
    return api == LRtMidiDriver::Api::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

bool IsOwnPort(const std::string& portName)
{
    return portName.rfind(kRtMidiClientPrefix, 0) == 0;
}

struct PortEntry
{
    unsigned int rtIndex = 0;
    std::string portName;
};

std::vector<PortEntry> ListPorts(RtMidi& midi)
{
    std::vector<PortEntry> ports;
    const unsigned int count = midi.getPortCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        std::string name = midi.getPortName(i);
        if (name.empty() || IsOwnPort(name))
            continue;
        ports.push_back(PortEntry{i, std::move(name)});
    }
    return ports;
}

// RtMidi objects are made here only: their constructors throw when the API cannot start.
template <class T>
std::unique_ptr<T> MakeRtMidi(LRtMidiDriver::Api api, std::atomic<bool>& failed)
{
    try
    {
        auto midi = std::make_unique<T>(ToRtApi(api), RtMidiClientName());
        midi->setErrorCallback(&NoteError, &failed);
        return midi;
    }
    catch (const RtMidiError&)
    {
        return nullptr;
    }
}

// Finds the port of that name in a connection's own listing.
bool FindPort(RtMidi& midi, const std::string& portName, unsigned int& rtIndex)
{
    for (const PortEntry& port : ListPorts(midi))
    {
        if (port.portName == portName)
        {
            rtIndex = port.rtIndex;
            return true;
        }
    }
    return false;
}
} // namespace

struct LRtMidiDriver::Impl
{
    Api api = Api::Jack;
    std::uint32_t openTimeoutMs = kJackOpenTimeoutMs;
    std::mutex lock;
    // Over ALSA: RtMidi's connections that list the devices.
    std::atomic<bool> listerFailed{false};
    std::unique_ptr<RtMidiIn> inputLister;
    std::unique_ptr<RtMidiOut> outputLister;
    // Set once a JACK server did not answer in time: it is not asked again.
    std::atomic<bool> stalled{false};
    // Guarded by lock; see GetUnavailableReason.
    std::string unavailableReason;
    // Over JACK: the client that lists the devices and whose ports are the open ones, kept for
    // the next device. Guarded by lock.
    std::shared_ptr<LJackMidiClient> jackClient;
    // The opening begun ahead (PrepareAhead) while it is under way, and then what it found, kept
    // for the first JackClientLocked to take over as its own opening. Guarded by lock.
    std::shared_ptr<LJackMidiClient::PendingOpen> aheadOpening;
    std::optional<JackServerState> aheadState;
    std::shared_ptr<LJackMidiClient> aheadClient;
    // Whether a client was asked for (opened here or ahead). Guarded by lock.
    bool opened = false;

    // The JACK client, opened when there is none yet or the server shut the last one down.
    // Null when the server is not running, refuses the client or does not answer in time; a
    // server that did not answer in time is not asked again. Called with lock held.
    std::shared_ptr<LJackMidiClient> JackClientLocked()
    {
        if (jackClient && !jackClient->IsServerGone())
            return jackClient;
        jackClient.reset();
        SettleAheadLocked();
        if (stalled)
            return nullptr;
        JackServerState state = JackServerState::NotRunning;
        if (aheadState)
        {
            // The opening made ahead counts as this one, whatever it met.
            state = *aheadState;
            jackClient = std::move(aheadClient);
            aheadState.reset();
        }
        else
        {
            opened = true;
            jackClient = LJackMidiClient::Open(RtMidiClientName(), openTimeoutMs, state);
        }
        switch (state)
        {
        case JackServerState::Answering:
            if (jackClient)
                unavailableReason.clear();
            else
                unavailableReason = "the JACK server refused a MIDI client";
            break;
        case JackServerState::NotRunning:
            unavailableReason = "no MIDI system is running (no ALSA sequencer, no JACK server)";
            break;
        case JackServerState::Stalled:
            stalled = true;
            unavailableReason = "the JACK server does not answer (no reply within " +
                                (openTimeoutMs % 1000 == 0 ? std::to_string(openTimeoutMs / 1000) + " s"
                                                           : std::to_string(openTimeoutMs) + " ms") +
                                "), so no MIDI device can be reached";
            WriteMidiDiagnostic("JACK server gave no answer in time; not asked again");
            break;
        }
        return jackClient;
    }

    // Waits for the opening begun ahead, if one is under way, and keeps what it found. Called
    // with lock held.
    void SettleAheadLocked()
    {
        if (!aheadOpening)
            return;
        JackServerState state = JackServerState::NotRunning;
        aheadClient = LJackMidiClient::FinishOpen(aheadOpening, state);
        aheadOpening.reset();
        aheadState = state;
    }

    std::shared_ptr<LJackMidiClient> JackClient()
    {
        std::lock_guard held(lock);
        return JackClientLocked();
    }

    // Notes why a lister could not be made.
    template <class T>
    std::unique_ptr<T> Started(std::unique_ptr<T> midi)
    {
        if (!midi)
            unavailableReason = "the ALSA sequencer cannot be opened";
        return midi;
    }

    // The current listing of one kind; empty when the API does not start.
    std::vector<PortEntry> List(bool inputs)
    {
        if (api == Api::Jack)
        {
            // The driver's own client lists the ports: no client of RtMidi's is opened.
            std::vector<PortEntry> ports;
            if (const std::shared_ptr<LJackMidiClient> client = JackClientLocked())
            {
                for (std::string& name : client->ListPorts(inputs))
                {
                    if (!name.empty() && !IsOwnPort(name))
                        ports.push_back(PortEntry{static_cast<unsigned int>(ports.size()), std::move(name)});
                }
            }
            return ports;
        }
        try
        {
            if (inputs)
            {
                if (!inputLister)
                    inputLister = Started(MakeRtMidi<RtMidiIn>(api, listerFailed));
                return inputLister ? ListPorts(*inputLister) : std::vector<PortEntry>{};
            }
            if (!outputLister)
                outputLister = Started(MakeRtMidi<RtMidiOut>(api, listerFailed));
            return outputLister ? ListPorts(*outputLister) : std::vector<PortEntry>{};
        }
        catch (const RtMidiError&)
        {
            return {};
        }
    }

    bool IsListed(bool inputs, const std::string& portName)
    {
        std::lock_guard held(lock);
        for (const PortEntry& port : List(inputs))
        {
            if (port.portName == portName)
                return true;
        }
        return false;
    }
};

namespace
{
class LRtMidiInput : public LMidiInputQueue
{
public:
    LRtMidiInput(std::shared_ptr<LRtMidiDriver::Impl> driver, std::string portName, MidiCallback callback,
                 void* instance)
        : LMidiInputQueue(callback, instance), mDriver(std::move(driver)), mPortName(std::move(portName))
    {
    }

    ~LRtMidiInput() override
    {
        Disconnect();
        Shutdown();
    }

    MidiResult Open()
    {
        if (mDriver->stalled)
            return MMSYSERR_NODRIVER;
        mMidi = MakeRtMidi<RtMidiIn>(mDriver->api, mFailed);
        if (!mMidi)
            return MMSYSERR_NODRIVER;
        try
        {
            unsigned int rtIndex = 0;
            if (!FindPort(*mMidi, mPortName, rtIndex))
                return Fail(MMSYSERR_NODRIVER);
            // System Exclusive, timing and active sensing all reach the program, as they do
            // from the multimedia system.
            mMidi->ignoreTypes(false, false, false);
            mMidi->setCallback(&LRtMidiInput::OnMessage, this);
            mMidi->openPort(rtIndex, "in");
            if (mFailed || !mMidi->isPortOpen())
                return Fail(MMSYSERR_ALLOCATED);
            return MMSYSERR_NOERROR;
        }
        catch (const RtMidiError&)
        {
            return Fail(MMSYSERR_ERROR);
        }
    }

    bool IsPresent() override { return mMidi && mDriver->IsListed(true, mPortName); }

private:
    // Runs on RtMidi's thread, where nothing may escape: a message that cannot be queued is lost.
    static void OnMessage(double, std::vector<unsigned char>* message, void* user)
    {
        try
        {
            if (message && user)
                static_cast<LRtMidiInput*>(user)->Receive(message->data(), message->size());
        }
        catch (...)
        {
            WriteCaughtException("the MIDI input callback");
        }
    }

    MidiResult Fail(MidiResult result)
    {
        Disconnect();
        return result;
    }

    void Disconnect()
    {
        if (!mMidi)
            return;
        try
        {
            mMidi->cancelCallback();
            mMidi->closePort();
        }
        catch (const RtMidiError&)
        {
        }
        mMidi.reset();
    }

    std::shared_ptr<LRtMidiDriver::Impl> mDriver;
    std::string mPortName;
    std::atomic<bool> mFailed{false};
    std::unique_ptr<RtMidiIn> mMidi;
};

class LRtMidiOutput : public LMidiOutputQueue
{
public:
    LRtMidiOutput(std::shared_ptr<LRtMidiDriver::Impl> driver, std::string portName, MidiCallback callback,
                  void* instance)
        : LMidiOutputQueue(callback, instance), mDriver(std::move(driver)), mPortName(std::move(portName))
    {
    }

    ~LRtMidiOutput() override
    {
        Shutdown();
        std::lock_guard held(mLock);
        if (mMidi)
        {
            try
            {
                mMidi->closePort();
            }
            catch (const RtMidiError&)
            {
            }
            mMidi.reset();
        }
    }

    MidiResult Open()
    {
        std::lock_guard held(mLock);
        if (mDriver->stalled)
            return MMSYSERR_NODRIVER;
        mMidi = MakeRtMidi<RtMidiOut>(mDriver->api, mFailed);
        if (!mMidi)
            return MMSYSERR_NODRIVER;
        try
        {
            unsigned int rtIndex = 0;
            if (!FindPort(*mMidi, mPortName, rtIndex))
            {
                mMidi.reset();
                return MMSYSERR_NODRIVER;
            }
            mMidi->openPort(rtIndex, "out");
            if (mFailed || !mMidi->isPortOpen())
            {
                mMidi.reset();
                return MMSYSERR_ALLOCATED;
            }
            return MMSYSERR_NOERROR;
        }
        catch (const RtMidiError&)
        {
            mMidi.reset();
            return MMSYSERR_ERROR;
        }
    }

    bool IsPresent() override { return mDriver->IsListed(false, mPortName); }

protected:
    MidiResult Transmit(const std::uint8_t* bytes, std::size_t count) override
    {
        std::lock_guard held(mLock);
        if (!mMidi)
            return MMSYSERR_INVALHANDLE;
        mFailed = false;
        try
        {
            mMidi->sendMessage(bytes, count);
        }
        catch (const RtMidiError&)
        {
            return MMSYSERR_ERROR;
        }
        return mFailed ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }

private:
    std::shared_ptr<LRtMidiDriver::Impl> mDriver;
    std::string mPortName;
    std::mutex mLock;
    std::atomic<bool> mFailed{false};
    std::unique_ptr<RtMidiOut> mMidi;
};
} // namespace

std::string RtMidiClientName()
{
    return std::string(kRtMidiClientPrefix) + "-" + std::to_string(getpid());
}

LRtMidiDriver::LRtMidiDriver(Api api, std::uint32_t openTimeoutMs) : mImpl(std::make_shared<Impl>())
{
    if (api == Api::Automatic)
        api = access("/dev/snd/seq", R_OK | W_OK) == 0 ? Api::Alsa : Api::Jack;
    mImpl->api = api;
    mImpl->openTimeoutMs = openTimeoutMs;
    // Listing must never start a JACK server as a side effect: the one JACK client of the driver
    // is opened without starting one (RtMidi opens none over JACK). The environment is left as
    // it is: the driver is made while other threads run (the display starting ahead reads it),
    // and changing the environment beside them is a race.
    RouteJackLibraryOutput();
}

std::string LRtMidiDriver::GetUnavailableReason()
{
    std::lock_guard held(mImpl->lock);
    return mImpl->unavailableReason;
}

LRtMidiDriver::~LRtMidiDriver()
{
    // A client opened ahead and never taken is closed with the driver; the wait ends within the
    // server's time limit.
    std::lock_guard held(mImpl->lock);
    mImpl->SettleAheadLocked();
}

void LRtMidiDriver::PrepareAhead()
{
    std::lock_guard held(mImpl->lock);
    if (mImpl->api != Api::Jack || mImpl->opened || mImpl->stalled)
        return;
    // The JACK library's opening runs on a thread of its own from here; without one, the first
    // listing opens the client.
    mImpl->aheadOpening = LJackMidiClient::BeginOpen(RtMidiClientName(), mImpl->openTimeoutMs);
    mImpl->opened = mImpl->aheadOpening != nullptr;
}

void LRtMidiDriver::WaitAhead()
{
    std::lock_guard held(mImpl->lock);
    mImpl->SettleAheadLocked();
}

LRtMidiDriver::Api LRtMidiDriver::GetApi() const
{
    return mImpl->api;
}

std::string LRtMidiDriver::GetPortScope()
{
    if (mImpl->api == Api::Alsa)
        return "ALSA sequencer";
    // The JACK library connects to the server this variable names, else to "default".
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    return std::string("JACK server ") + (server != nullptr && *server != '\0' ? server : "default");
}

std::wstring LRtMidiDriver::ReadableName(const std::string& portName, Api api)
{
    std::string name = portName;
    if (api == Api::Alsa)
    {
        // "client:port 20:0": drop the trailing client and port numbers.
        const auto space = name.find_last_of(' ');
        if (space != std::string::npos)
        {
            const std::string tail = name.substr(space + 1);
            const auto colon = tail.find(':');
            const auto isNumber = [](const std::string& s)
            {
                return !s.empty() &&
                       std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
            };
            if (colon != std::string::npos && isNumber(tail.substr(0, colon)) &&
                isNumber(tail.substr(colon + 1)))
                name.erase(space);
        }
    }
    const auto colon = name.find(':');
    if (colon != std::string::npos && colon + 1 < name.size())
        name.erase(0, colon + 1);
    return Utf8ToWide(name);
}

std::uint32_t LRtMidiDriver::GetInputCount()
{
    std::lock_guard held(mImpl->lock);
    return static_cast<std::uint32_t>(mImpl->List(true).size());
}

std::uint32_t LRtMidiDriver::GetOutputCount()
{
    std::lock_guard held(mImpl->lock);
    return static_cast<std::uint32_t>(mImpl->List(false).size());
}

MidiResult LRtMidiDriver::GetInputName(std::uint32_t index, std::wstring& name)
{
    std::lock_guard held(mImpl->lock);
    const auto ports = mImpl->List(true);
    if (index >= ports.size())
        return MMSYSERR_BADDEVICEID;
    name = ReadableName(ports[index].portName, mImpl->api);
    return MMSYSERR_NOERROR;
}

MidiResult LRtMidiDriver::GetOutputName(std::uint32_t index, std::wstring& name)
{
    std::lock_guard held(mImpl->lock);
    const auto ports = mImpl->List(false);
    if (index >= ports.size())
        return MMSYSERR_BADDEVICEID;
    name = ReadableName(ports[index].portName, mImpl->api);
    return MMSYSERR_NOERROR;
}

namespace
{
// Opens the listed port at `index` as a device of our own JACK client, or through RtMidi on the
// other back ends.
template <class JackDevice, class RtDevice, class Device>
MidiResult OpenPort(const std::shared_ptr<LRtMidiDriver::Impl>& driver, bool isInput, std::uint32_t index,
                    MidiCallback callback, void* instance, std::unique_ptr<Device>& opened)
{
    opened.reset();
    std::string portName;
    {
        std::lock_guard held(driver->lock);
        const auto ports = driver->List(isInput);
        if (index >= ports.size())
            return MMSYSERR_BADDEVICEID;
        portName = ports[index].portName;
    }
    const auto open = [&opened](auto device)
    {
        const MidiResult result = device->Open();
        if (result == MMSYSERR_NOERROR)
            opened = std::move(device);
        return result;
    };
    if (driver->api != LRtMidiDriver::Api::Jack)
        return open(std::make_unique<RtDevice>(driver, portName, callback, instance));

    // Our own JACK ports rather than RtMidi's: its output frees memory that its process thread
    // may still read when it is destroyed.
    if (driver->stalled)
        return MMSYSERR_NODRIVER;
    std::shared_ptr<LJackMidiClient> client = driver->JackClient();
    if (!client)
        return MMSYSERR_NODRIVER;
    return open(std::make_unique<JackDevice>(
        std::move(client), portName,
        [driver, isInput, portName] { return driver->IsListed(isInput, portName); }, callback, instance));
}
} // namespace

MidiResult LRtMidiDriver::OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                                    std::unique_ptr<IMidiInput>& input)
{
    return OpenPort<LJackMidiInput, LRtMidiInput>(mImpl, true, index, callback, instance, input);
}

MidiResult LRtMidiDriver::OpenOutput(std::uint32_t index, MidiCallback callback, void* instance,
                                     std::unique_ptr<IMidiOutput>& output)
{
    return OpenPort<LJackMidiOutput, LRtMidiOutput>(mImpl, false, index, callback, instance, output);
}
} // namespace NV::Platform::Midi

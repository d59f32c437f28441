#include "Midi/LWinmmMidiComm.h"

#include "Midi/LWinmmMidiCapturePort.h"
#include "Midi/LWinmmMidiRenderPort.h"
#include "Notification/LMidiConnectionStatusChangedNotificationData.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "Platform/Midi/MidiDriver.h"
#include "Platform/ProcessExit.h"
#include "Utilities/Storage/LIBuffer.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace NV
{
using namespace Platform::Midi;
using String = StringT<wchar_t, char>;

namespace
{
// The shared instance and its lock. The lock is never destroyed, so a service released late in
// the exit sequence still finds it.
Mutex& SharedLock()
{
    static Mutex* const lock = new Mutex;
    return *lock;
}

// Never destroyed; the exit sequence lets it go, once the framework's threads have stopped
// working and before the tables the service's teardown reaches are destroyed. Under the same
// lock as every other access: a delivery still running may make the service's last release.
RCPtr<LWinmmMidiComm>& SharedInstance()
{
    static RCPtr<LWinmmMidiComm>* const instance = []
    {
        auto* made = new RCPtr<LWinmmMidiComm>();
        Platform::ProcessExit::AddStep(
            [made]
            {
                RCPtr<LWinmmMidiComm> last;
                MutexLocker held(SharedLock());
                last = std::move(*made);
            });
        return made;
    }();
    return *instance;
}

std::wstring_view View(const String& text)
{
    return std::wstring_view(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

// A decimal number as the C library's wide atoi reads it: leading blanks, a sign, digits.
std::int32_t ReadInteger(const wchar_t* text)
{
    while (*text == L' ' || *text == L'\t')
        ++text;
    bool negative = false;
    if (*text == L'-' || *text == L'+')
        negative = *text++ == L'-';
    std::int32_t value = 0;
    while (*text >= L'0' && *text <= L'9')
        value = value * 10 + (*text++ - L'0');
    return negative ? -value : value;
}
} // namespace

RCPtr<LMidiCommInterface> LWinmmMidiComm::Create()
{
    // Locked: the last release of the service may run on its delivery thread while another
    // thread asks for the service.
    MutexLocker held(SharedLock());
    RCPtr<LWinmmMidiComm>& shared = SharedInstance();
    if (!shared)
    {
        shared = RCPtr<LWinmmMidiComm>(new LWinmmMidiComm());
        shared->AddSelfReference();
    }
    return shared;
}

LWinmmMidiComm::~LWinmmMidiComm() = default;

StringT<wchar_t, char> LWinmmMidiComm::ToString() const
{
    return L"LWinmmMidiComm";
}

NVRESULT LWinmmMidiComm::ReleaseSelfReferences()
{
    RCPtr<LWinmmMidiComm> held;
    {
        MutexLocker lock(SharedLock());
        RCPtr<LWinmmMidiComm>& shared = SharedInstance();
        // Only the reference being released is outside: unless Create handed the service out
        // again meanwhile, it stops being the shared instance.
        if (shared.Get() == this && GetRefCount() - GetSelfRefCount() == 1)
            held = std::move(shared);
    }
    if (held)
    {
        held = nullptr;
        RemoveSelfReference();
    }
    return LMidiCommBase::ReleaseSelfReferences();
}

NVRESULT LWinmmMidiComm::GetDeviceNames(bool input, StringArrayT<wchar_t, char>& names)
{
    const std::shared_ptr<IMidiDriver> driver = GetMidiDriver();
    StringArrayT<wchar_t, char> found;
    NVRESULT result = S_OK;
    const std::uint32_t count = input ? driver->GetInputCount() : driver->GetOutputCount();
    for (std::uint32_t id = 0; id < count; ++id)
    {
        std::wstring name;
        const MidiResult queried = input ? driver->GetInputName(id, name) : driver->GetOutputName(id, name);
        if (queried != MMSYSERR_NOERROR)
        {
            result = E_FAIL;
            break;
        }
        found.Append(String(name.c_str()));
    }
    NumberDuplicateNames(found);
    names = found;
    return result;
}

void LWinmmMidiComm::NumberDuplicateNames(StringArrayT<wchar_t, char>& names)
{
    StringArrayT<wchar_t, char> rest(names);
    StringArrayT<wchar_t, char> numbered;
    while (rest.GetCount() > 0)
    {
        const String name = *rest.GetAt(0);
        rest.RemoveItems(0, 1);
        std::int32_t duplicates = 0;
        for (std::uint32_t i = rest.GetCount(); i-- > 0;)
        {
            if (*rest.GetAt(i) == name)
            {
                rest.RemoveItems(i, 1);
                ++duplicates;
            }
        }
        if (duplicates == 0)
        {
            numbered.Append(name);
            continue;
        }
        for (std::int32_t k = 1; k <= duplicates + 1; ++k)
            numbered.Append(name + String::Format(L" (%d)", k));
    }
    names = numbered;
}

void LWinmmMidiComm::SplitOrdinalSuffix(const StringT<wchar_t, char>& name, StringT<wchar_t, char>& base,
                                        std::int32_t& ordinal)
{
    const std::int32_t length = name.GetLength();
    const wchar_t* text = name.GetBuffer();
    if (length >= 4 && text[length - 3] == L'(' && text[length - 1] == L')')
    {
        base = name.Mid(0, length - 4);
        ordinal = ReadInteger(text + length - 2) - 1;
    }
    else if (length >= 5 && text[length - 4] == L'(' && text[length - 1] == L')')
    {
        base = name.Mid(0, length - 5);
        ordinal = ReadInteger(text + length - 3) - 1;
    }
    else
    {
        base = name;
        ordinal = 0;
    }
}

std::int32_t LWinmmMidiComm::FindPortByName(const StringArrayT<wchar_t, char>& names,
                                            const StringT<wchar_t, char>& wanted, std::int32_t& index)
{
    index = -1;
    const String lowerWanted = wanted.ToLower();
    const std::wstring_view want = View(lowerWanted);
    std::int32_t candidates = 0;
    std::size_t shortest = 0;
    const auto count = static_cast<std::int32_t>(names.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const String lowerName = names.GetAt(static_cast<std::uint32_t>(i))->ToLower();
        const std::wstring_view name = View(lowerName);
        if (name.find(want) == std::wstring_view::npos)
            continue;
        if (name == want)
        {
            index = i;
            return 1;
        }
        ++candidates;
        if (index < 0 || name.size() < shortest)
        {
            index = i;
            shortest = name.size();
        }
    }
    return candidates;
}

bool LWinmmMidiComm::ChooseDevice(bool input, const StringT<wchar_t, char>& requestedName,
                                  std::uint32_t& index, StringT<wchar_t, char>& deviceName)
{
    String base;
    std::int32_t ordinal = 0;
    SplitOrdinalSuffix(requestedName, base, ordinal);
    const String lowerBase = base.ToLower();
    const std::wstring_view want = View(lowerBase);

    const std::shared_ptr<IMidiDriver> driver = GetMidiDriver();
    const std::uint32_t count = input ? driver->GetInputCount() : driver->GetOutputCount();
    std::int32_t matched = 0;
    for (std::uint32_t id = 0; id < count; ++id)
    {
        std::wstring name;
        // A device that cannot be queried has no name to match; it is passed by.
        if ((input ? driver->GetInputName(id, name) : driver->GetOutputName(id, name)) != MMSYSERR_NOERROR)
            continue;
        const String lowerName = String(name.c_str()).ToLower();
        if (!View(lowerName).ends_with(want))
            continue;
        if (matched == ordinal)
        {
            index = id;
            deviceName = String(name.c_str());
            return true;
        }
        ++matched;
    }
    return false;
}

bool LWinmmMidiComm::StartPort(LWinmmMidiCapturePort& port)
{
    return port.Start() == MMSYSERR_NOERROR;
}

bool LWinmmMidiComm::StartPort(LWinmmMidiRenderPort&)
{
    return true;
}

template <class Port>
NVRESULT LWinmmMidiComm::OpenPort(RCPtrArray<Port, 1, 0>& list, const StringT<wchar_t, char>& name,
                                  PortRCPtr& port, bool allowSeveral)
{
    MutexLocker held(mPortLock);
    port = nullptr;

    // A failed listing still leaves the devices found before the failure to choose from.
    StringArrayT<wchar_t, char> names;
    static_cast<void>(Port::GetDeviceNames(names));
    std::int32_t index = -1;
    const std::int32_t candidates = FindPortByName(names, name, index);
    if (candidates == 0)
        return E_FAIL;
    if (candidates > 1 && !allowSeveral)
        return E_INVALIDARG;
    const String fullName = *names.GetAt(static_cast<std::uint32_t>(index));

    // An open port of the chosen device is shared. Ports are recognised by the list name they
    // were created for: a device whose name is shared is listed as "Name (k)" but opens as
    // "Name", so its opened name would never match and each open would open it again.
    RCPtr<Port> existing;
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const RCPtr<Port>& candidate = *list.GetAt(i);
        if (candidate->GetRequestedName().Compare(fullName, false) == 0)
        {
            existing = candidate;
            break;
        }
    }

    if (existing)
    {
        if (existing->IsDeviceAvailable())
        {
            port = existing;
        }
        else if (existing->Open() == MMSYSERR_NOERROR)
        {
            // A reopened capture port must be started again, or it would never deliver.
            if (StartPort(*existing))
                port = existing;
        }
    }
    else
    {
        const RCPtr<Port> created = Port::Create(fullName, RCPtr<LWinmmMidiComm>(this));
        if (created && created->Open() == MMSYSERR_NOERROR)
        {
            // The list entry is one of the port's self references: the port's last user takes
            // it out of the list again.
            list.Append(created);
            created->AddSelfReference();
            if (StartPort(*created))
            {
                port = created;
            }
            else
            {
                RCPtr<Port> removed;
                list.RemoveLast(removed);
                created->RemoveSelfReference();
            }
        }
    }
    if (!port)
        return E_FAIL;
    return candidates > 1 ? 1 : 0;
}

NVRESULT LWinmmMidiComm::OpenInputPort(const StringT<wchar_t, char>& name, PortRCPtr& port, bool allowSeveral)
{
    return OpenPort(mInputPorts, name, port, allowSeveral);
}

NVRESULT LWinmmMidiComm::OpenOutputPort(const StringT<wchar_t, char>& name, PortRCPtr& port,
                                        bool allowSeveral)
{
    return OpenPort(mOutputPorts, name, port, allowSeveral);
}

template <class Port>
NVRESULT LWinmmMidiComm::RemovePort(RCPtrArray<Port, 1, 0>& list, Port* port)
{
    MutexLocker held(mPortLock);
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetAt(i)->Get() != port)
            continue;
        // Outside the list there are the reference being released and the port's own temporary
        // one; anything more was taken from the list after the last user began to let go, and
        // the port then stays, shared with its new user.
        if (port->GetRefCount() - port->GetSelfRefCount() > 2)
            return E_FAIL;
        RCPtr<Port> removed;
        list.RemoveAt(i, removed);
        return S_OK;
    }
    return E_FAIL;
}

NVRESULT LWinmmMidiComm::RemoveInputPort(LWinmmMidiCapturePort* port)
{
    return RemovePort(mInputPorts, port);
}

NVRESULT LWinmmMidiComm::RemoveOutputPort(LWinmmMidiRenderPort* port)
{
    return RemovePort(mOutputPorts, port);
}

NVRESULT LWinmmMidiComm::OpenPortByName(LWinmmMidiCapturePort&, const StringT<wchar_t, char>& name,
                                        PortRCPtr& port)
{
    return OpenInputPort(name, port, false);
}

NVRESULT LWinmmMidiComm::OpenPortByName(LWinmmMidiRenderPort&, const StringT<wchar_t, char>& name,
                                        PortRCPtr& port)
{
    return OpenOutputPort(name, port, false);
}

template <class Port>
NVRESULT LWinmmMidiComm::CheckPortConnection(const PortRCPtr& portBase, const wchar_t* notificationName)
{
    const RCPtr<Port> port = DynamicCast<Port>(portBase);
    if (!port)
        return E_INVALIDARG;

    bool wasConnected = false;
    bool connected = false;
    {
        MutexLocker held(mPortLock);
        wasConnected = port->GetHandle() != nullptr;
        if (wasConnected)
        {
            // Asked by the list name the port was made for, the open finds the port itself while
            // its device answers, and reopens it when the device came back meanwhile. Another
            // port means another device (one whose name contains this one's): not connected.
            PortRCPtr again;
            static_cast<void>(OpenPortByName(*port, port->GetRequestedName(), again));
            connected = again == port || (port->Open() == MMSYSERR_NOERROR && StartPort(*port));
        }
        else
        {
            if (port->Open() != MMSYSERR_NOERROR)
                return S_OK;
            connected = StartPort(*port);
        }
    }
    if (connected == wasConnected)
        return S_OK;

    const RCPtr<LRefCountedObject> payload(
        new LMidiConnectionStatusChangedNotificationData(port.Get(), port->GetName(), connected));
    CenterRCPtr center;
    GetConnectionCenter(center);
    QueueOnCenter(center, notificationName, payload);
    const RCPtr<LNotification> posted = LNotification::Create(notificationName, payload);
    if (posted)
        PostNotification(posted);
    return 1;
}

NVRESULT LWinmmMidiComm::CheckInputPortConnection(const PortRCPtr& port)
{
    return CheckPortConnection<LWinmmMidiCapturePort>(port, NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED);
}

NVRESULT LWinmmMidiComm::CheckOutputPortConnection(const PortRCPtr& port)
{
    return CheckPortConnection<LWinmmMidiRenderPort>(port, NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED);
}

NVRESULT LWinmmMidiComm::CheckAllPortConnections()
{
    MutexLocker held(mPortLock);
    // A check may add a port to a list and take it out again (an open by a name that another
    // device's name contains), so walk copies of the lists. The copies keep their ports until the
    // walk ends; a port whose last user let go meanwhile leaves its list when they are dropped.
    const RCPtrArray<LWinmmMidiRenderPort, 1, 0> outputs(mOutputPorts);
    const RCPtrArray<LWinmmMidiCapturePort, 1, 0> inputs(mInputPorts);
    bool failed = false;
    for (std::uint32_t i = 0; i < outputs.GetCount(); ++i)
        failed |= FAILED(CheckOutputPortConnection(*outputs.GetAt(i)));
    for (std::uint32_t i = 0; i < inputs.GetCount(); ++i)
        failed |= FAILED(CheckInputPortConnection(*inputs.GetAt(i)));
    return failed ? E_FAIL : S_OK;
}

NVRESULT LWinmmMidiComm::SendToPort(const PortRCPtr& portBase, const void* bytes, std::uint32_t length)
{
    const RCPtr<LWinmmMidiRenderPort> port = DynamicCast<LWinmmMidiRenderPort>(portBase);
    if (!port || length == 0 || bytes == nullptr)
        return E_INVALIDARG;
    const NVDWORD timeout = mSendTimeoutMs.load();
    // The previous long message of the port first; if it is still not out, send anyway.
    static_cast<void>(port->WaitDone(timeout));

    const auto* data = static_cast<const std::uint8_t*>(bytes);
    const std::shared_ptr<IMidiOutput> handle = port->GetHandle();
    if (!handle)
        return E_FAIL;

    const std::uint8_t status = data[0];
    if (status >= 0x80 && status != 0xF0 && status != 0xF7)
    {
        std::uint32_t packed = 0;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(length, 4); ++i)
            packed |= static_cast<std::uint32_t>(data[i]) << (8 * i);
        if (handle->ShortMessage(packed) != MMSYSERR_NOERROR)
            return E_FAIL;
        return static_cast<NVRESULT>(ShortMessageLength(status));
    }

    // A long message is sent unchanged: no framing check, no splitting. The driver copies the
    // bytes when it queues them, and unpreparing lets the header go even when the message is
    // still on its way, so giving up after a time-out leaves the driver nothing of ours.
    MidiHeader header;
    header.data = const_cast<std::uint8_t*>(data);
    header.bufferLength = length;
    header.bytesRecorded = length;
    if (handle->PrepareHeader(header) != MMSYSERR_NOERROR)
        return E_FAIL;
    port->ResetDone();
    bool sent = handle->LongMessage(header) == MMSYSERR_NOERROR;
    if (sent)
        sent = port->WaitDone(timeout) != WAIT_TIMEOUT;
    // The outcome is the message's; a buffer that cannot be unprepared changes nothing of it.
    (void)handle->UnprepareHeader(header);
    port->SetDone();
    return sent ? static_cast<NVRESULT>(length) : E_FAIL;
}

NVRESULT LWinmmMidiComm::SendBuffer(const PortRCPtr& port, const PortRCPtr& buffer)
{
    const RCPtr<LIBuffer> bytes = DynamicCast<LIBuffer>(buffer);
    if (!bytes)
        return E_INVALIDARG;
    return SendToPort(port, bytes->GetData(), bytes->GetSize());
}

NVRESULT LWinmmMidiComm::Send(const PortRCPtr& port, const IArray<signed char>& bytes)
{
    return SendToPort(port, bytes.GetData(), bytes.GetCount());
}

std::uint32_t LWinmmMidiComm::GetInputPortCount()
{
    MutexLocker held(mPortLock);
    return mInputPorts.GetCount();
}

std::uint32_t LWinmmMidiComm::GetOutputPortCount()
{
    MutexLocker held(mPortLock);
    return mOutputPorts.GetCount();
}
} // namespace NV

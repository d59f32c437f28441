#include "Midi/LWinmmMidiCapturePort.h"

#include "Midi/LWinmmMidiComm.h"
#include "Threads/ExceptionBoundary.h"

namespace NV
{
using namespace Platform::Midi;

LWinmmMidiCapturePort::SysExBuffer::SysExBuffer() : data{}
{
    header.data = data;
    header.bufferLength = kSysExBufferSize;
    header.bytesRecorded = 0;
    header.user = reinterpret_cast<std::uintptr_t>(this);
    header.flags = 0;
}

MidiResult LWinmmMidiCapturePort::SysExBuffer::Prepare(IMidiInput* device)
{
    handle = device;
    return device != nullptr ? device->PrepareHeader(header) : MMSYSERR_INVALHANDLE;
}

MidiResult LWinmmMidiCapturePort::SysExBuffer::Queue()
{
    if (handle == nullptr)
        return MMSYSERR_ERROR;
    header.flags &= ~MHDR_DONE;
    header.bytesRecorded = 0;
    MidiResult result = handle->PrepareHeader(header);
    if (result == MMSYSERR_NOERROR)
        result = handle->AddBuffer(header);
    return result;
}

void LWinmmMidiCapturePort::SysExBuffer::Unprepare()
{
    if (handle == nullptr)
        return;
    // Nothing more can be done for a buffer that the device will not give back.
    (void)handle->UnprepareHeader(header);
    handle = nullptr;
}

LWinmmMidiCapturePort::LWinmmMidiCapturePort(const StringT<wchar_t, char>& fullName,
                                             const RCPtr<LWinmmMidiComm>& owner)
    : mOwner(owner), mRequestedName(fullName)
{
}

RCPtr<LWinmmMidiCapturePort> LWinmmMidiCapturePort::Create(const StringT<wchar_t, char>& fullName,
                                                           const RCPtr<LWinmmMidiComm>& owner)
{
    if (fullName.IsEmpty() || !owner)
        return nullptr;
    return RCPtr<LWinmmMidiCapturePort>(new LWinmmMidiCapturePort(fullName, owner));
}

NVRESULT LWinmmMidiCapturePort::GetDeviceNames(StringArrayT<wchar_t, char>& names)
{
    return LWinmmMidiComm::GetDeviceNames(true, names);
}

LWinmmMidiCapturePort::~LWinmmMidiCapturePort()
{
    // Closing first: no callback may run once the members it uses start to go.
    Close();
    mPendingSysEx = nullptr;
}

MidiResult LWinmmMidiCapturePort::Open()
{
    Close();
    std::uint32_t index = 0;
    StringT<wchar_t, char> name;
    if (!LWinmmMidiComm::ChooseDevice(true, mRequestedName, index, name))
        return MMSYSERR_NODRIVER;
    mDeviceName = name;

    std::unique_ptr<IMidiInput> handle;
    const MidiResult opened = GetMidiDriver()->OpenInput(index, &MidiInProc, this, handle);
    if (opened != MMSYSERR_NOERROR)
        return opened;
    mHandle = std::move(handle);
    mClosing = false;
    if (!mHandle)
        return MMSYSERR_ERROR;

    for (SysExBuffer& buffer : mBuffers)
    {
        buffer.Prepare(mHandle.get());
        const MidiResult queued = buffer.Queue();
        if (queued != MMSYSERR_NOERROR)
        {
            UnprepareAll();
            Close();
            return queued;
        }
    }
    return MMSYSERR_NOERROR;
}

void LWinmmMidiCapturePort::Close()
{
    if (!mHandle)
        return;
    // Set before the device stops, so the buffers that the reset hands back stay out of it.
    mClosing = true;
    // The device goes whatever it answers: a failure here leaves nothing to undo.
    (void)mHandle->Stop();
    (void)mHandle->Reset();
    UnprepareAll();
    mHandle.reset();
    // The device is closed and its callbacks have ended. A message cut short by the close is
    // delivered with the bytes that did arrive.
    if (mPendingSysEx)
    {
        const RCPtr<LMidiCaptureNotificationData> cut = std::move(mPendingSysEx);
        mOwner->QueueCapturedData(cut);
    }
}

MidiResult LWinmmMidiCapturePort::Start()
{
    return mHandle ? mHandle->Start() : MMSYSERR_INVALHANDLE;
}

bool LWinmmMidiCapturePort::IsDeviceAvailable() const
{
    return mHandle && mHandle->IsPresent();
}

void LWinmmMidiCapturePort::UnprepareAll()
{
    for (SysExBuffer& buffer : mBuffers)
        buffer.Unprepare();
}

NVRESULT LWinmmMidiCapturePort::ReleaseSelfReferences()
{
    if (GetSelfRefCount() > 0 && mOwner)
    {
        NVRESULT removed = E_FAIL;
        {
            const RCPtr<LWinmmMidiCapturePort> keep(this);
            removed = mOwner->RemoveInputPort(this);
        }
        if (SUCCEEDED(removed))
            RemoveSelfReference();
    }
    return LRefCountedObject::ReleaseSelfReferences();
}

void LWinmmMidiCapturePort::MidiInProc(void* instance, const MidiEvent& event)
{
    auto* port = static_cast<LWinmmMidiCapturePort*>(instance);
    if (port == nullptr)
        return;
    // Nothing may escape into the driver's thread: a message that cannot be stored or queued is
    // lost, and the failure is reported.
    try
    {
        switch (event.message)
        {
        case MIM_DATA:
        case MIM_MOREDATA:
            port->OnShortMessage(event.shortMessage, event.timeStampMs);
            break;
        case MIM_LONGDATA:
            if (event.header != nullptr)
                port->OnLongData(event.header, true);
            break;
        case MIM_LONGERROR:
            if (event.header != nullptr)
                port->OnLongData(event.header, false);
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        ReportCaughtException("the MIDI capture callback");
    }
}

void LWinmmMidiCapturePort::OnShortMessage(std::uint32_t message, std::uint32_t timeStampMs)
{
    // Every short message has the length its status byte gives, as on the send path; a data
    // byte without a status counts as one byte.
    const std::uint32_t length = ShortMessageLength(static_cast<std::uint8_t>(message & 0xFF));
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(message), static_cast<std::uint8_t>(message >> 8),
        static_cast<std::uint8_t>(message >> 16), static_cast<std::uint8_t>(message >> 24)};
    const RCPtr<LMidiCaptureNotificationData> data = LMidiCaptureNotificationData::Create(this, mDeviceName);
    data->mTimeStamp = timeStampMs / 1000.0;
    data->AppendBytes(bytes, static_cast<std::int32_t>(length));
    mOwner->QueueCapturedData(data);
}

void LWinmmMidiCapturePort::OnLongData(MidiHeader* header, bool keepBytes)
{
    if (keepBytes)
    {
        const std::uint32_t recorded = std::min(header->bytesRecorded, header->bufferLength);
        // A buffer that is not full, or that ends in F7, ends its message.
        const bool complete =
            recorded < header->bufferLength || (recorded > 0 && header->data[recorded - 1] == 0xF7);
        AppendSysEx(header->data, static_cast<std::int32_t>(recorded), complete);
    }
    if (mClosing)
        return;
    for (SysExBuffer& buffer : mBuffers)
    {
        if (reinterpret_cast<std::uintptr_t>(&buffer) == header->user)
        {
            buffer.Queue();
            break;
        }
    }
}

void LWinmmMidiCapturePort::AppendSysEx(const std::uint8_t* bytes, std::int32_t count, bool complete)
{
    if (count <= 0)
        return;
    if (!complete)
    {
        if (!mPendingSysEx)
            mPendingSysEx = LMidiCaptureNotificationData::Create(this, mDeviceName);
        mPendingSysEx->AppendBytes(bytes, count);
        return;
    }
    if (mPendingSysEx)
    {
        mPendingSysEx->AppendBytes(bytes, count);
        const RCPtr<LMidiCaptureNotificationData> done = std::move(mPendingSysEx);
        mOwner->QueueCapturedData(done);
        return;
    }
    // A last piece without a start and without a message being collected is dropped.
    if (bytes[0] != 0xF0)
        return;
    const RCPtr<LMidiCaptureNotificationData> data = LMidiCaptureNotificationData::Create(this, mDeviceName);
    data->AppendBytes(bytes, count);
    mOwner->QueueCapturedData(data);
}
} // namespace NV

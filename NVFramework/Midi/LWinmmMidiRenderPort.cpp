#include "Midi/LWinmmMidiRenderPort.h"

#include "Midi/LWinmmMidiComm.h"

namespace NV
{
using namespace Platform::Midi;

LWinmmMidiRenderPort::LWinmmMidiRenderPort(const StringT<wchar_t, char>& fullName,
                                           const RCPtr<LWinmmMidiComm>& owner)
    : mRequestedName(fullName), mOwner(owner)
{
    mDone.Set();
}

RCPtr<LWinmmMidiRenderPort> LWinmmMidiRenderPort::Create(const StringT<wchar_t, char>& fullName,
                                                         const RCPtr<LWinmmMidiComm>& owner)
{
    if (fullName.IsEmpty() || !owner)
        return nullptr;
    return RCPtr<LWinmmMidiRenderPort>(new LWinmmMidiRenderPort(fullName, owner));
}

NVRESULT LWinmmMidiRenderPort::GetDeviceNames(StringArrayT<wchar_t, char>& names)
{
    return LWinmmMidiComm::GetDeviceNames(false, names);
}

LWinmmMidiRenderPort::~LWinmmMidiRenderPort()
{
    // Closed before the done light goes: closing may still report a message done.
    std::shared_ptr<IMidiOutput> handle;
    {
        MutexLocker held(mHandleLock);
        handle = std::move(mHandle);
    }
    handle.reset();
}

std::shared_ptr<IMidiOutput> LWinmmMidiRenderPort::GetHandle() const
{
    MutexLocker held(mHandleLock);
    return mHandle;
}

MidiResult LWinmmMidiRenderPort::Open()
{
    std::shared_ptr<IMidiOutput> previous;
    {
        MutexLocker held(mHandleLock);
        previous = std::move(mHandle);
    }
    // Closed here unless a send still uses it; that send closes it when it ends.
    previous.reset();

    std::uint32_t index = 0;
    StringT<wchar_t, char> name;
    if (!LWinmmMidiComm::ChooseDevice(false, mRequestedName, index, name))
        return MMSYSERR_NODRIVER;
    mDeviceName = name;

    std::unique_ptr<IMidiOutput> handle;
    const MidiResult opened = GetMidiDriver()->OpenOutput(index, &MidiOutProc, this, handle);
    if (opened != MMSYSERR_NOERROR)
        return opened;
    MutexLocker held(mHandleLock);
    mHandle = std::move(handle);
    return MMSYSERR_NOERROR;
}

bool LWinmmMidiRenderPort::IsDeviceAvailable() const
{
    const std::shared_ptr<IMidiOutput> handle = GetHandle();
    return handle && handle->IsPresent();
}

NVRESULT LWinmmMidiRenderPort::ReleaseSelfReferences()
{
    if (GetSelfRefCount() > 0 && mOwner)
    {
        NVRESULT removed = E_FAIL;
        {
            const RCPtr<LWinmmMidiRenderPort> keep(this);
            removed = mOwner->RemoveOutputPort(this);
        }
        if (SUCCEEDED(removed))
            RemoveSelfReference();
    }
    return LRefCountedObject::ReleaseSelfReferences();
}

void LWinmmMidiRenderPort::MidiOutProc(void* instance, const MidiEvent& event)
{
    auto* port = static_cast<LWinmmMidiRenderPort*>(instance);
    if (port == nullptr || event.message != MOM_DONE)
        return;
    // A message reported without its header is one whose sender gave up waiting (the header was
    // unprepared); its late completion must not end the wait of the send after it.
    if (event.header == nullptr)
        return;
    port->SetDone();
}
} // namespace NV

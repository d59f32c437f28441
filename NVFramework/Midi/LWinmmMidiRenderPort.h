#pragma once
// LWinmmMidiRenderPort: one open MIDI output device of the service. The service sends through
// it (LWinmmMidiComm::SendToPort); the port's done light is set whenever no long message of
// the port is on its way, so a send first waits for the one before it.
//
// A port is created, shared and released by its service like a capture port: the service's
// list entry is one of its self references, and the last user's release closes the device.
#include "ObjectBase/RCPtr.h"
#include "Platform/Midi/MidiDriver.h"
#include "Platform/NVResult.h"
#include "Threads/Event.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <memory>

namespace NV
{
class LWinmmMidiComm;

class LWinmmMidiRenderPort : public virtual LRefCountedObject
{
public:
    using MidiResult = Platform::Midi::MidiResult;

    // A closed port for the device listed under fullName, its done light set; empty when the
    // name or the owner is empty.
    [[nodiscard]] static RCPtr<LWinmmMidiRenderPort> Create(const StringT<wchar_t, char>& fullName,
                                                            const RCPtr<LWinmmMidiComm>& owner);
    // The output device names, equal names numbered: 0, or E_FAIL as for inputs.
    [[nodiscard]] static NVRESULT GetDeviceNames(StringArrayT<wchar_t, char>& names);

    ~LWinmmMidiRenderPort() override;

    // Closes the device if open, then opens the one the requested name chooses: 0, the driver's
    // failure code, or MMSYSERR_NODRIVER when no device of that name and ordinal exists.
    [[nodiscard]] MidiResult Open();

    // The open device, or empty. A sender keeps its own reference for the length of a send, so
    // a concurrent reopen cannot close the device under it.
    [[nodiscard]] std::shared_ptr<Platform::Midi::IMidiOutput> GetHandle() const;
    const StringT<wchar_t, char>& GetName() const { return mDeviceName; }
    const StringT<wchar_t, char>& GetRequestedName() const { return mRequestedName; }
    [[nodiscard]] bool IsDeviceAvailable() const;

    void SetDone() { mDone.Set(); }
    void ResetDone() { mDone.Reset(); }
    // The wait result (WAIT_OBJECT_0 or WAIT_TIMEOUT).
    [[nodiscard]] NVDWORD WaitDone(NVDWORD milliseconds) { return mDone.Wait(milliseconds); }

    [[nodiscard]] NVRESULT ReleaseSelfReferences() override;

    // The driver's callback; instance is the port.
    static void MidiOutProc(void* instance, const Platform::Midi::MidiEvent& event);

private:
    friend class LWinmmMidiComm;

    LWinmmMidiRenderPort(const StringT<wchar_t, char>& fullName, const RCPtr<LWinmmMidiComm>& owner);

    StringT<wchar_t, char> mRequestedName;
    StringT<wchar_t, char> mDeviceName;
    std::shared_ptr<Platform::Midi::IMidiOutput> mHandle;
    // Guards mHandle itself (not the device): held only to read or replace it.
    mutable Mutex mHandleLock;
    RCPtr<LWinmmMidiComm> mOwner;
    TrafficLight mDone;
};
} // namespace NV

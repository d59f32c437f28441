#pragma once
// LWinmmMidiCapturePort: one open MIDI input device of the service. It keeps three System
// Exclusive buffers queued with the driver, turns each short message and each complete System
// Exclusive message into an LMidiCaptureNotificationData and hands it to its service, which
// delivers it on its own thread.
//
// A port is created, shared and released by its service (LWinmmMidiComm): users hold it as a
// counted pointer, and the service's list entry is one of the port's self references, so the
// last user's release takes the port out of the list and closes the device.
//
// Threads: the driver calls MidiInProc on its own thread, one call at a time per device; Open,
// Close and the destructor run on the caller's thread and wait for the driver's callbacks to
// end before they touch what the callback uses.
#include "Midi/LMidiCaptureNotificationData.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/Midi/MidiDriver.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace NV
{
class LWinmmMidiComm;

class LWinmmMidiCapturePort : public virtual LRefCountedObject
{
public:
    using MidiResult = Platform::Midi::MidiResult;

    // The size of each System Exclusive buffer, and how many stay queued.
    static constexpr std::uint32_t kSysExBufferSize = 256;
    static constexpr std::uint32_t kSysExBufferCount = 3;

    // A closed port for the device listed under fullName (which may end in " (k)"); empty when
    // the name or the owner is empty.
    [[nodiscard]] static RCPtr<LWinmmMidiCapturePort> Create(const StringT<wchar_t, char>& fullName,
                                                             const RCPtr<LWinmmMidiComm>& owner);
    // The input device names, equal names numbered: 0, or E_FAIL when a device could not be
    // queried (the names before it are kept).
    [[nodiscard]] static NVRESULT GetDeviceNames(StringArrayT<wchar_t, char>& names);

    ~LWinmmMidiCapturePort() override;

    // Closes, then opens the device the requested name chooses with its three buffers queued
    // and input stopped: 0, the driver's failure code, 1 (success without a device), or
    // MMSYSERR_NODRIVER when no device of that name and ordinal exists.
    [[nodiscard]] MidiResult Open();
    // Stops input, takes the buffers back and closes the device; nothing when closed.
    void Close();
    // Starts input on the open device (the service does this after opening).
    [[nodiscard]] MidiResult Start();

    [[nodiscard]] Platform::Midi::IMidiInput* GetHandle() const { return mHandle.get(); }
    // The name of the device opened; empty before the first match.
    const StringT<wchar_t, char>& GetName() const { return mDeviceName; }
    // The name the port was created for, as the service listed it.
    const StringT<wchar_t, char>& GetRequestedName() const { return mRequestedName; }
    // False when closed or when the open device has gone away.
    [[nodiscard]] bool IsDeviceAvailable() const;

    // The last release other than the service's list entry takes the port out of the list.
    [[nodiscard]] NVRESULT ReleaseSelfReferences() override;

    // The driver's callback; instance is the port.
    static void MidiInProc(void* instance, const Platform::Midi::MidiEvent& event);

private:
    friend class LWinmmMidiComm;

    // One buffer queued with the driver. Its header points at its own data area and carries its
    // own address as the user value, so the callback finds the record a header belongs to.
    struct SysExBuffer
    {
        SysExBuffer();
        ~SysExBuffer() { Unprepare(); }
        SysExBuffer(const SysExBuffer&) = delete;
        SysExBuffer& operator=(const SysExBuffer&) = delete;

        // Records the device and prepares the header for it.
        MidiResult Prepare(Platform::Midi::IMidiInput* handle);
        // Hands the buffer to the driver again: 1 when not prepared for a device.
        MidiResult Queue();
        // Releases the header from its device, if prepared.
        void Unprepare();

        Platform::Midi::MidiHeader header;
        std::uint8_t data[kSysExBufferSize];
        Platform::Midi::IMidiInput* handle = nullptr;
    };

    LWinmmMidiCapturePort(const StringT<wchar_t, char>& fullName, const RCPtr<LWinmmMidiComm>& owner);

    void OnShortMessage(std::uint32_t message, std::uint32_t timeStampMs);
    void OnLongData(Platform::Midi::MidiHeader* header, bool keepBytes);
    // Collects a System Exclusive message over its buffers and hands it over once complete.
    void AppendSysEx(const std::uint8_t* bytes, std::int32_t count, bool complete);
    void UnprepareAll();

    RCPtr<LWinmmMidiComm> mOwner;
    StringT<wchar_t, char> mRequestedName;
    StringT<wchar_t, char> mDeviceName;
    // Set by Close before the device is stopped, so buffers handed back meanwhile stay out of
    // the driver; cleared by a successful open.
    std::atomic<bool> mClosing{false};
    std::unique_ptr<Platform::Midi::IMidiInput> mHandle;
    SysExBuffer mBuffers[kSysExBufferCount];
    // A System Exclusive message still being collected; used by the callback only.
    RCPtr<LMidiCaptureNotificationData> mPendingSysEx;
};
} // namespace NV

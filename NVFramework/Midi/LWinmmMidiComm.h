#pragma once
// LWinmmMidiComm: the MIDI service of the program, over the platform's MIDI driver layer. It
// lists the devices, opens a device's input or output by name and shares each open port among
// its users, sends short and System Exclusive messages, and re-tests open ports.
//
// One instance serves the process (Create). The process-wide pointer to it is one of its self
// references, so the service goes as soon as its last holder other than that pointer lets go,
// and the next Create builds a fresh one with no ports. Every port holds its service, so the
// service outlives its ports.
//
// Device names: equal names are numbered "Name (1)", "Name (2)" ... in device order; a wanted
// name chooses the device whose name equals it ignoring case, else the shortest name that
// contains it; several candidates are refused unless the caller allows them.
#include "Midi/LMidiCommBase.h"
#include "Midi/MidiTimeouts.h"
#include "Threads/Mutex.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <atomic>
#include <cstdint>

namespace NV
{
class LWinmmMidiCapturePort;
class LWinmmMidiRenderPort;

class LWinmmMidiComm : public LMidiCommBase
{
public:
    // The shared instance, built on first use.
    [[nodiscard]] static RCPtr<LMidiCommInterface> Create();

    ~LWinmmMidiComm() override;

    // "LWinmmMidiComm".
    [[nodiscard]] StringT<wchar_t, char> ToString() const override;
    // Drops the process-wide pointer's reference, then gives the base answer.
    [[nodiscard]] NVRESULT ReleaseSelfReferences() override;

    [[nodiscard]] NVRESULT CheckInputPortConnection(const PortRCPtr& port) override;
    [[nodiscard]] NVRESULT CheckOutputPortConnection(const PortRCPtr& port) override;
    [[nodiscard]] NVRESULT CheckAllPortConnections() override;
    [[nodiscard]] NVRESULT OpenInputPort(const StringT<wchar_t, char>& name, PortRCPtr& port,
                                         bool allowSeveral) override;
    [[nodiscard]] NVRESULT OpenOutputPort(const StringT<wchar_t, char>& name, PortRCPtr& port,
                                          bool allowSeveral) override;
    [[nodiscard]] NVRESULT SendBuffer(const PortRCPtr& port, const PortRCPtr& buffer) override;
    [[nodiscard]] NVRESULT Send(const PortRCPtr& port, const IArray<signed char>& bytes) override;

    // Sends length bytes on a render port: the message's length, E_INVALIDARG for another kind
    // of port or no bytes, E_FAIL when the driver refused or a long message did not leave in
    // time.
    [[nodiscard]] NVRESULT SendToPort(const PortRCPtr& port, const void* bytes, std::uint32_t length);

    // Called by a port at its last outside release: takes it out of its list. S_OK, or E_FAIL
    // when the list does not hold it or someone has taken a new reference to it meanwhile.
    [[nodiscard]] NVRESULT RemoveInputPort(LWinmmMidiCapturePort* port);
    [[nodiscard]] NVRESULT RemoveOutputPort(LWinmmMidiRenderPort* port);

    // The names of the devices of one kind, equal names numbered (NumberDuplicateNames); they
    // replace names. 0, or E_FAIL when a device could not be queried: the walk stops there and
    // the names found before it are given.
    [[nodiscard]] static NVRESULT GetDeviceNames(bool input, StringArrayT<wchar_t, char>& names);
    // The candidates for wanted among names (case ignored): an exact match wins at once with
    // result 1; otherwise the number of names containing wanted, index the shortest (the first
    // of equal length). 0 and index -1 when none.
    [[nodiscard]] static std::int32_t FindPortByName(const StringArrayT<wchar_t, char>& names,
                                                     const StringT<wchar_t, char>& wanted,
                                                     std::int32_t& index);
    // "Name (k)" gives "Name" and k - 1 (one or two digits); any other name gives itself and 0.
    static void SplitOrdinalSuffix(const StringT<wchar_t, char>& name, StringT<wchar_t, char>& base,
                                   std::int32_t& ordinal);
    // Replaces each group of equal names (case-sensitive) by "Name (1)" ... "Name (k)" at the
    // place of the group's first member.
    static void NumberDuplicateNames(StringArrayT<wchar_t, char>& names);
    // The device that a port created for requestedName opens: the ordinal-th device (of the
    // kind) whose name ends with the requested base name, case ignored. False when none.
    [[nodiscard]] static bool ChooseDevice(bool input, const StringT<wchar_t, char>& requestedName,
                                           std::uint32_t& index, StringT<wchar_t, char>& deviceName);

    // The wait of a send for a long message (kMidiSendDoneTimeoutMs); tests shorten it.
    void SetSendTimeout(NVDWORD milliseconds) { mSendTimeoutMs = milliseconds; }
    // The open ports in the lists (tests).
    [[nodiscard]] std::uint32_t GetInputPortCount();
    [[nodiscard]] std::uint32_t GetOutputPortCount();

private:
    LWinmmMidiComm() = default;

    template <class Port>
    [[nodiscard]] NVRESULT OpenPort(RCPtrArray<Port, 1, 0>& list, const StringT<wchar_t, char>& name,
                                    PortRCPtr& port, bool allowSeveral);
    template <class Port>
    [[nodiscard]] NVRESULT RemovePort(RCPtrArray<Port, 1, 0>& list, Port* port);
    template <class Port>
    [[nodiscard]] NVRESULT CheckPortConnection(const PortRCPtr& port, const wchar_t* notificationName);
    // Starts input on a capture port; a render port needs nothing.
    [[nodiscard]] static bool StartPort(LWinmmMidiCapturePort& port);
    [[nodiscard]] static bool StartPort(LWinmmMidiRenderPort& port);
    [[nodiscard]] NVRESULT OpenPortByName(LWinmmMidiCapturePort&, const StringT<wchar_t, char>& name,
                                          PortRCPtr& port);
    [[nodiscard]] NVRESULT OpenPortByName(LWinmmMidiRenderPort&, const StringT<wchar_t, char>& name,
                                          PortRCPtr& port);

    RCPtrArray<LWinmmMidiCapturePort, 1, 0> mInputPorts;
    RCPtrArray<LWinmmMidiRenderPort, 1, 0> mOutputPorts;
    Mutex mPortLock;
    std::atomic<NVDWORD> mSendTimeoutMs{kMidiSendDoneTimeoutMs};
};
} // namespace NV

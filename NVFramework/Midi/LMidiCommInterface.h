#pragma once
// LMidiCommInterface: the MIDI service as its users see it. Every byte the program exchanges
// with a MIDI device passes through it: it lists the devices, opens their inputs and outputs by
// name, sends on an output, and re-tests open ports. It is a notification distributor: receivers
// register on it for "NID_MIDI_DATA_CAPTURED" (a message arrived on an open input; delivered on
// the service's own thread) and for "NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED" /
// "NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED" (a connection check found a port gone or back).
//
// Ports are handed out as counted pointers to their LRefCountedObject base; the operations that
// need a particular kind of port cast it at run time and refuse any other kind. Holding a port
// keeps its device open; the last holder's release closes it.
#include "Notification/LNotificationDistributor.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/IArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LIMidiFilter;
class LNotificationCenter;
class LNotificationReceiver;

class LMidiCommInterface : public LNotificationDistributor
{
public:
    using PortRCPtr = RCPtr<LRefCountedObject>;
    using CenterRCPtr = RCPtr<LNotificationCenter>;

    // Re-tests one open port: 1 when its connection changed (the notifications are posted), 0
    // when unchanged, E_INVALIDARG when the port is not of the kind.
    [[nodiscard]] virtual NVRESULT CheckInputPortConnection(const PortRCPtr& port) = 0;
    [[nodiscard]] virtual NVRESULT CheckOutputPortConnection(const PortRCPtr& port) = 0;
    // Re-tests every open port: 0, or E_FAIL when any single check failed.
    [[nodiscard]] virtual NVRESULT CheckAllPortConnections() = 0;

    // The device names, equal names numbered " (1)", " (2)" ...; the parallel array is resized
    // to one zero per name. 0, or E_FAIL when a device could not be queried (the names found
    // before it are still given).
    [[nodiscard]] virtual NVRESULT GetInputPortNames(StringArrayT<wchar_t, char>& names,
                                                     IArray<std::int32_t>& parallel);
    [[nodiscard]] virtual NVRESULT GetOutputPortNames(StringArrayT<wchar_t, char>& names,
                                                      IArray<std::int32_t>& parallel);

    // Not supported: stores 0.0 and returns E_NOTIMPL.
    [[nodiscard]] virtual NVRESULT QueryDouble(double& value) = 0;

    // Opens (or shares) the port of the device the name chooses: 0 for one unambiguous device;
    // 1 when several matched and allowSeveral took the best; E_FAIL when none matched or the
    // device did not open; E_INVALIDARG when several matched without allowSeveral. The port is
    // empty on every failure.
    [[nodiscard]] virtual NVRESULT OpenInputPort(const StringT<wchar_t, char>& name, PortRCPtr& port,
                                                 bool allowSeveral) = 0;
    [[nodiscard]] virtual NVRESULT OpenOutputPort(const StringT<wchar_t, char>& name, PortRCPtr& port,
                                                  bool allowSeveral) = 0;

    // Sends a message on an output port: its length (a short message's length follows from its
    // status byte), or a failure code. The buffer is an LIBuffer; the array gives its bytes.
    [[nodiscard]] virtual NVRESULT SendBuffer(const PortRCPtr& port, const PortRCPtr& buffer) = 0;
    [[nodiscard]] virtual NVRESULT Send(const PortRCPtr& port, const IArray<signed char>& bytes) = 0;

    // The optional centers: captured messages are also queued on the capture center, and
    // connection changes on the connection center. The setters give back the previous center.
    virtual void SetCaptureCenter(CenterRCPtr& previous, const CenterRCPtr& center) = 0;
    virtual void GetCaptureCenter(CenterRCPtr& center) = 0;
    virtual void SetConnectionCenter(CenterRCPtr& previous, const CenterRCPtr& center) = 0;
    virtual void GetConnectionCenter(CenterRCPtr& center) = 0;

    // A copy of the filter of a receiver, or empty when it has none.
    virtual void GetMidiFilter(RCPtr<LIMidiFilter>& filter, const LNotificationReceiver* receiver) = 0;
    // Gives a receiver a copy of the filter; an empty filter removes the receiver's. Returns 0.
    virtual NVRESULT SetMidiFilter(const LNotificationReceiver* receiver,
                                   const RCPtr<LIMidiFilter>& filter) = 0;
};
} // namespace NV

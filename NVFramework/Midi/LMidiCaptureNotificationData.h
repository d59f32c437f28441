#pragma once
// LMidiCaptureNotificationData: one message captured from a MIDI input, the payload of
// "NID_MIDI_DATA_CAPTURED". Short messages keep their bytes inside the object; a System
// Exclusive message is collected into one object over the input buffers it arrives in.
//
// Objects are made on the driver's callback thread for every incoming message and freed on the
// service's delivery thread, so their memory comes from one process-wide locked reuse pool:
// after warm-up a stream of short messages costs no heap call.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/ArrayBufferM.h"
#include "Utilities/Storage/ReuseAllocator.h"
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>

namespace NV
{
class LMidiCaptureNotificationData : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LMidiCaptureNotificationData, 16>;

    // A new capture for the port (not counted: the capture does not keep the port open) with no
    // bytes and time stamp 0.0.
    [[nodiscard]] static RCPtr<LMidiCaptureNotificationData> Create(const LRefCountedObject* port,
                                                                    const StringT<wchar_t, char>& portName);

    // Grows the message by count bytes copied from bytes; nothing for a count of 0 or less.
    void AppendBytes(const void* bytes, std::int32_t count);

    // The pool every capture's memory comes from; built on first use and kept for the life of
    // the process, so a capture released late in the exit sequence still finds it.
    static Pool& GetPool();

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // The capture port that received the message.
    const LRefCountedObject* mPort;
    // The message bytes; up to four live inside the object.
    ArrayBufferM<signed char, 4> mData;
    // Seconds: the driver's time stamp of a short message, 0.0 for System Exclusive.
    double mTimeStamp = 0.0;
    // The name of the device the port opened.
    StringT<wchar_t, char> mPortName;

private:
    LMidiCaptureNotificationData(const LRefCountedObject* port, const StringT<wchar_t, char>& portName)
        : mPort(port), mPortName(portName)
    {
    }
};
} // namespace NV

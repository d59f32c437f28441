/*
 * Takes every capture's memory from one pool that is built on first use and never freed. Each
 * capture's byte buffer grows in place as pieces of a message arrive.
 */
#include "Midi/LMidiCaptureNotificationData.h"

#include <cstring>
#include <new>

namespace NV
{
LMidiCaptureNotificationData::Pool& LMidiCaptureNotificationData::GetPool()
{
    // Locked: the driver's callback thread allocates while the delivery thread frees.
    static Pool* const pool = new Pool(true);
    return *pool;
}

void* LMidiCaptureNotificationData::operator new(std::size_t size)
{
    // Pool blocks are sized for this class alone, so a request of any other size is refused with
    // bad_alloc.
    if (size != sizeof(LMidiCaptureNotificationData))
        throw std::bad_alloc();
    return GetPool().GetBlock();
}

void LMidiCaptureNotificationData::operator delete(void* block)
{
    GetPool().PutBlock(block);
}

RCPtr<LMidiCaptureNotificationData>
LMidiCaptureNotificationData::Create(const LRefCountedObject* port, const StringT<wchar_t, char>& portName)
{
    return RCPtr<LMidiCaptureNotificationData>(new LMidiCaptureNotificationData(port, portName));
}

void LMidiCaptureNotificationData::AppendBytes(const void* bytes, std::int32_t count)
{
    if (bytes == nullptr || count <= 0)
        return;
    const std::uint32_t start = mData.GetCount();
    // The buffer grows before the copy. For example, 3 bytes then 2 more give a count of 5, and
    // the second copy lands at offset 3.
    if (mData.Resize(start + static_cast<std::uint32_t>(count)) < 0)
        throw std::bad_alloc();
    std::memcpy(mData.GetData() + start, bytes, static_cast<std::size_t>(count));
}
} // namespace NV

#include "FirmwareUpdater/Panel/Engine/LVellMidiFirmwareUpdatePerformer.h"

#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "FirmwareUpdater/Panel/Engine/Crc32.h"
#include "FirmwareUpdater/Panel/Engine/LFirmwareUpdateProgressNotificationData.h"
#include "Midi/LMidiCaptureNotificationData.h"
#include "Midi/LWinmmMidiComm.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenter.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"
#include "Platform/Clock.h"
#include "Utilities/Storage/Variant.h"

#include <algorithm>

using NV::RCPtr;
using ReplyRCPtr = NV::RCPtr<LProtoBootloaderMidiMessagePayloadData>;
namespace Protocol = BootloaderProtocol;

namespace
{
void AppendLE32(NV::IArray<unsigned char>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.Append(static_cast<unsigned char>(value >> shift));
}

bool IsUInt32Value(const NV::Variant& value, std::uint32_t expected)
{
    return value.GetKind() == NV::Variant::kUInt32 && value.GetUInt32() == expected;
}
} // namespace

LVellMidiFirmwareUpdatePerformer::LVellMidiFirmwareUpdatePerformer(std::uint32_t key,
                                                                   std::uint32_t secondWord,
                                                                   const UpdateEngineWaits& waits)
    : mKey(key), mSecondWord(secondWord), mWaits(waits)
{
}

LVellMidiFirmwareUpdatePerformer::~LVellMidiFirmwareUpdatePerformer() = default;

void LVellMidiFirmwareUpdatePerformer::CreateNotificationHandler()
{
    mHandler = NV::MakeRC<NV::LNotificationHandler<LVellMidiFirmwareUpdatePerformer>>(this);
}

NVRESULT LVellMidiFirmwareUpdatePerformer::OnNotification(const NV::NotificationDistributorRCPtr& distributor,
                                                          const NV::ConstNotificationRCPtr& notification)
{
    RCPtr<NV::LNotificationHandler<LVellMidiFirmwareUpdatePerformer>> handler = mHandler;
    if (!handler || !mReceiving.load())
        return 0;
    return handler->OnNotification(distributor, notification);
}

NVRESULT
LVellMidiFirmwareUpdatePerformer::OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                                         const wchar_t* id)
{
    if (mHandler)
        mHandler->Erase(distributor.Get(), id);
    return NV::LNotificationClient::OnDistributorGoingAway(distributor, id);
}

NVRESULT LVellMidiFirmwareUpdatePerformer::IndexRegions(const NV::IArray<unsigned char>& image)
{
    return mRegions.IndexRegions(image);
}

NVRESULT LVellMidiFirmwareUpdatePerformer::WrapSysEx(const NV::IArray<unsigned char>& command,
                                                     NV::IArray<signed char>& message)
{
    FrameBootloaderCommand(mKey, mSecondWord, command, message);
    return S_OK;
}

NVRESULT LVellMidiFirmwareUpdatePerformer::SendCommand(const NV::IArray<unsigned char>& command)
{
    NV::Array<signed char> message;
    WrapSysEx(command, message);
    if (!mMidi)
        return E_FAIL;
    return mMidi->Send(mOutputPort, message);
}

void LVellMidiFirmwareUpdatePerformer::ResetReply(bool dropStored)
{
    NV::MutexLocker lock(mReplyLock);
    if (dropStored)
        mReplyBox.mReply = ReplyRCPtr();
    mReplyBox.Reset();
}

LVellMidiFirmwareUpdatePerformer::Await LVellMidiFirmwareUpdatePerformer::AwaitReply(ReplyRCPtr& reply)
{
    if (!mReplyBox.IsSignalled() && mReplyBox.Wait(mWaits.replyMs) == WAIT_TIMEOUT)
        return Await::kMissing;
    NV::MutexLocker lock(mReplyLock);
    reply = mReplyBox.mReply;
    return reply ? Await::kReply : Await::kNotStored;
}

const VellFileRegion* LVellMidiFirmwareUpdatePerformer::FindListedRegion(std::uint32_t key,
                                                                         std::uint32_t index) const
{
    FirmwareRegionHeader header;
    if (mRegions.FindRegion(key, index, header) < 0)
        return nullptr;
    // The lookup names the first listed region with this key and index; use that very region
    // for its header, its sections and its check value alike.
    const NV::Array<VellFileRegion>& regions = mRegions.GetRegions();
    for (std::uint32_t i = 0; i < regions.GetCount(); ++i)
    {
        const VellFileRegion& region = *regions.GetAt(i);
        if (region.Key() == key && region.Index() == index)
            return &region;
    }
    return nullptr;
}

NVRESULT LVellMidiFirmwareUpdatePerformer::SendRegionCount(std::uint32_t count)
{
    NV::Array<unsigned char> command;
    command.Append(Protocol::kRegionCount);
    command.Append(static_cast<unsigned char>(count));
    return SendCommand(command);
}

NVRESULT LVellMidiFirmwareUpdatePerformer::SendSelectRegion(std::uint32_t position)
{
    mPhase.store(kPhaseSelect);
    NV::Array<unsigned char> command;
    command.Append(Protocol::kSelectRegion);
    AppendLE32(command, position);
    ResetReply(false);
    return SendCommand(command);
}

NVRESULT LVellMidiFirmwareUpdatePerformer::SendRegionHeader(std::uint32_t key, std::uint32_t position)
{
    const VellFileRegion* region = FindListedRegion(key, position);
    if (!region)
        return S_OK;
    mPhase.store(kPhaseHeader);
    NV::Array<unsigned char> command;
    command.Append(Protocol::kRegionHeader);
    const unsigned char* header = region->SentHeaderBytes();
    for (std::size_t b = 0; b < VellImageLayout::kSentHeaderSize; ++b)
        command.Append(header[b]);
    ResetReply(false);
    SendCommand(command);
    return S_OK;
}

NVRESULT LVellMidiFirmwareUpdatePerformer::SendSectionData(std::uint32_t key, std::uint32_t position,
                                                           std::uint32_t section)
{
    const VellFileRegion* region = FindListedRegion(key, position);
    if (!region || section >= region->sections.GetCount())
        return E_FAIL;
    const VellFileSection& data = *region->sections.GetAt(section);
    const std::uint32_t length = data.Length();
    std::uint32_t counter = 0;
    for (std::uint32_t offset = 0; offset < length;)
    {
        const std::uint32_t n = std::min<std::uint32_t>(Protocol::kMaxChunkSize, length - offset);
        const bool acknowledged = counter >= kUnacknowledgedChunks;
        counter = acknowledged ? 0 : counter + 1;

        NV::Array<unsigned char> command;
        command.Append(acknowledged ? Protocol::kDataChunkAcknowledged : Protocol::kDataChunk);
        AppendLE32(command, data.TargetAddress() + offset);
        command.Append(static_cast<unsigned char>(n));
        for (std::uint32_t b = 0; b < n; ++b)
            command.Append(data.data[offset + b]);

        if (!acknowledged)
        {
            SendCommand(command);
            NV::Platform::SleepMs(mWaits.chunkPauseMs);
        }
        else
        {
            const std::uint32_t crc = Crc32(data.data + offset, n);
            ResetReply(false);
            SendCommand(command);
            ReplyRCPtr reply;
            const Await awaited = AwaitReply(reply);
            if (awaited == Await::kMissing)
                return E_FAIL;
            if (awaited == Await::kNotStored)
                return E_OUTOFMEMORY;
            if (reply->GetStatus() != Protocol::kValueReply || !IsUInt32Value(reply->GetValue(), crc))
                return E_FAIL;
            PostProgress(position, *region, section, offset);
        }
        offset += n;
    }
    return S_OK;
}

void LVellMidiFirmwareUpdatePerformer::PostProgress(std::uint32_t position, const VellFileRegion& region,
                                                    std::uint32_t section, std::uint32_t offset) const
{
    const NV::Array<VellFileRegion>& regions = mRegions.GetRegions();
    double done = 0.0;
    double total = 0.0;
    for (std::uint32_t i = 0; i < regions.GetCount(); ++i)
    {
        total += regions.GetAt(i)->ProgressSize();
        if (i < position)
            done += regions.GetAt(i)->ProgressSize();
    }
    for (std::uint32_t s = 0; s < section; ++s)
        done += region.sections.GetAt(s)->Length();
    done += offset;
    // An image whose regions declare no progress size reports no progress rather than a
    // division by zero; a size smaller than the data never reports more than all of it.
    const double fraction = total > 0.0 ? std::min(done / total, 1.0) : 0.0;

    NV::QueueOnCenter(
        NV::GetNotificationDistributor(), NV::NID_FIRMWARE_UPDATE_PROGRESS,
        NV::MakeRC<NV::LFirmwareUpdateProgressNotificationData>(0, fraction, -1, true, false, WString()));
}

NVRESULT LVellMidiFirmwareUpdatePerformer::TransferRegion(std::uint32_t position)
{
    // A select-region that did not go out gets no reply; the wait says so.
    SendSelectRegion(position);
    ReplyRCPtr reply;
    if (AwaitReply(reply) != Await::kReply || reply->GetStatus() != Protocol::kSelectReply)
        return E_FAIL;
    // The device selected another region than the one asked for: sending this region's data now
    // would write where the device does not expect it, and passing over it would leave it
    // unwritten in a run that reports success. Ask again, within the redo budget.
    if (reply->GetValue().GetUInt32() != position)
        return kRedo;
    if (mKey == kUnknownKey)
        mKey = reply->GetKey();
    const std::uint32_t replyKey = reply->GetKey();
    // Likewise a reply that names another key than the device's (a cut reply reads as key 0):
    // looking its region up would pass over this one.
    if (replyKey != mKey)
        return kRedo;
    // Header, sections and check value all come from the region the lookup finds for the key
    // the device named; without one there is nothing to write at this position.
    const VellFileRegion* region = FindListedRegion(replyKey, position);
    if (!region)
        return S_FALSE;

    SendRegionHeader(replyKey, position);
    if (AwaitReply(reply) == Await::kMissing)
        return kRedo;

    const std::uint32_t sections = region->SectionCount();
    for (std::uint32_t s = 0; s < sections; ++s)
    {
        if (SendSectionData(replyKey, position, s) < 0)
            return kRedo;
    }

    NV::Array<unsigned char> finish;
    finish.Append(Protocol::kFinishRegion);
    AppendLE32(finish, position);
    for (std::uint32_t send = 0; send < kFinishRegionSends; ++send)
    {
        mPhase.store(kPhaseFinishRegion);
        ResetReply(true);
        SendCommand(finish);
        if (AwaitReply(reply) != Await::kMissing)
            break;
        NV::Platform::SleepMs(mWaits.finishRegionPauseMs);
    }
    {
        NV::MutexLocker lock(mReplyLock);
        reply = mReplyBox.mReply;
    }
    if (!reply || reply->GetStatus() != Protocol::kValueReply ||
        !IsUInt32Value(reply->GetValue(), region->CheckValue()))
        return kRedo;
    return S_OK;
}

NVRESULT LVellMidiFirmwareUpdatePerformer::PerformUpdate(const NV::IArray<unsigned char>& image,
                                                         const WString& inputPortName,
                                                         const WString& outputPortName)
{
    // An image that leaves a position of the device's unwritten, or gives it nothing to write,
    // is refused before any traffic, as an invalid one is.
    if (!mRegions.ValidateImage(image) || (mKey != kUnknownKey && !mRegions.CoversDevice(mKey)))
        return E_FAIL;
    if (!mMidi)
        mMidi = NV::LWinmmMidiComm::Create();
    if (!mMidi)
        return E_OUTOFMEMORY;
    // Without both ports no reply could come: the run ends here rather than after the wait
    // for the first one.
    if (FAILED(mMidi->OpenInputPort(inputPortName, mInputPort, false)) ||
        FAILED(mMidi->OpenOutputPort(outputPortName, mOutputPort, false)))
    {
        mInputPort = nullptr;
        mOutputPort = nullptr;
        return E_FAIL;
    }
    // Nor could a reply come without the subscription to the service's input.
    if (mHandler && FAILED(mHandler->RegisterForNotification(
                        &LVellMidiFirmwareUpdatePerformer::OnMidiDataCaptured,
                        NV::NotificationDistributorRCPtr(mMidi.Get()), NV::NID_MIDI_DATA_CAPTURED, 0)))
    {
        mInputPort = nullptr;
        mOutputPort = nullptr;
        return E_FAIL;
    }

    mPhase.store(kPhaseStart);
    ResetReply(false);
    NV::Array<unsigned char> start;
    start.Append(Protocol::kStart);
    SendCommand(start);
    ReplyRCPtr reply;
    const Await started = AwaitReply(reply);
    if (started == Await::kMissing)
        return E_FAIL;
    if (started == Await::kNotStored)
        return E_OUTOFMEMORY;
    if (reply->GetStatus() != Protocol::kStartReply)
        return E_FAIL;
    const std::uint32_t regionCount = mRegions.GetRegions().GetCount();
    if (reply->GetValue().GetUInt8() < regionCount)
        SendRegionCount(regionCount);

    std::uint32_t redos = 0;
    std::uint32_t verified = 0;
    for (std::uint32_t i = 0; i < regionCount;)
    {
        // The light is unset only after an exchange that ended without a reply. A reply that
        // straggles in now belongs to that exchange: it is dropped, and the region goes ahead.
        if (!mReplyBox.IsSignalled() && mReplyBox.Wait(mWaits.lateReplyMs) != WAIT_TIMEOUT)
            ResetReply(true);
        NV::Platform::SleepMs(mWaits.regionPauseMs);
        if (redos > kMaxRedos)
            return E_FAIL;
        if (mKey != kUnknownKey && !FindListedRegion(mKey, i))
        {
            ++i;
            continue;
        }
        const NVRESULT r = TransferRegion(i);
        if (r == kRedo)
        {
            ++redos;
            continue;
        }
        if (r < 0)
            return r;
        if (r == S_OK)
            ++verified;
        ++i;
    }
    // A run that wrote and verified nothing has not updated the device.
    if (verified == 0)
        return E_FAIL;

    NV::Array<unsigned char> finish;
    finish.Append(Protocol::kFinish);
    SendCommand(finish);
    return S_OK;
}

NVRESULT
LVellMidiFirmwareUpdatePerformer::OnMidiDataCaptured(const NV::NotificationDistributorRCPtr& distributor,
                                                     const NV::ConstNotificationRCPtr& notification)
{
    if (!notification || !mMidi ||
        distributor.Get() != static_cast<NV::LNotificationDistributor*>(mMidi.Get()))
        return S_OK;
    const auto* capture =
        dynamic_cast<const NV::LMidiCaptureNotificationData*>(notification->GetPayload().Get());
    if (!capture)
        return S_OK;
    NV::Array<signed char> message;
    message.AppendAll(capture->mData);
    ReplyRCPtr reply = DecodeBootloaderReply(message);
    if (!reply)
        return S_OK;
    const std::int32_t phase = mPhase.load();
    bool accepted = false;
    switch (reply->GetStatus())
    {
    case Protocol::kStartReply:
        accepted = phase == kPhaseStart;
        break;
    case Protocol::kSelectReply:
        accepted = phase == kPhaseSelect;
        break;
    case Protocol::kValueReply:
    case Protocol::kOtherValueReply:
        accepted = true;
        break;
    default:
        break;
    }
    if (accepted)
    {
        NV::MutexLocker lock(mReplyLock);
        mReplyBox.Store(reply);
    }
    return S_OK;
}

/*
 * Emulates the device's firmware behind an ITransport. Receive logs each incoming message and
 * queues it as a task. A worker thread started by the constructor runs tasks in due-time order, so
 * replies, delayed replies and restarts all happen off the caller's thread. Handle and
 * HandleBootloader parse vendor System Exclusive frames, update mode, emulated flash and counters,
 * and build replies; Reply then applies the configured faults to how each reply leaves. State is
 * guarded by mLock, which is released before transport calls, and mModeEpoch rises on every
 * restart or vanish so that older tasks can tell they are stale.
 */
#include "LKrt25Device.h"

#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/Crc32.h"
#include "FirmwareUpdater/Panel/Engine/SysExPacking.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <span>

namespace TestSupport
{
namespace
{
namespace BP = BootloaderProtocol;

// Appends the value low byte first: 0x11223344 becomes 44 33 22 11.
void PutWord(MidiBytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A little-endian word of the arguments; bytes beyond the end read as 0.
std::uint32_t GetWord(const MidiBytes& bytes, std::size_t offset)
{
    // Example: offset 2 of a 4-byte buffer reads two bytes and leaves the upper 16 bits 0.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (offset + i < bytes.size())
            value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

MidiBytes Frame(std::uint8_t type, const MidiBytes& payload)
{
    MidiBytes message{BP::kSysExStart, BP::kVendorId[0], BP::kVendorId[1], BP::kVendorId[2], type};
    MidiBytes packed(PackedLength(payload.size()));
    Pack7BitInto(payload, packed);
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(BP::kSysExEnd);
    return message;
}

bool IsVendorFrame(const MidiBytes& message)
{
    // Six bytes is the least a frame can be: start, three vendor id bytes, type and end; a bare
    // query is exactly this size.
    return message.size() >= 6 && message[0] == BP::kSysExStart && message[1] == BP::kVendorId[0] &&
           message[2] == BP::kVendorId[1] && message[3] == BP::kVendorId[2] &&
           message.back() == BP::kSysExEnd;
}

std::uint64_t NowMs()
{
    return NV::Platform::MonotonicMs();
}
} // namespace

// mBornUs is the origin of the log's timestamps. The worker thread is started in the body, once
// every member has been initialized.
LKrt25Device::LKrt25Device(const Krt25Config& config, ITransport& transport)
    : mConfig(config), mTransport(transport), mBornUs(NV::Platform::MonotonicUs()),
      mMode(config.startInBootloader ? Mode::Bootloader : Mode::Normal),
      mRunningVersion(config.firmwareVersion)
{
    mThread = std::thread(&LKrt25Device::Run, this);
}

LKrt25Device::~LKrt25Device()
{
    {
        // mExit is set under the lock and notified, so Run wakes whether it is waiting for work or
        // for a due time, and leaves its loop before join; tasks still queued are dropped.
        std::lock_guard held(mLock);
        mExit = true;
        mChanged.notify_all();
    }
    mThread.join();
}

namespace
{
// The command byte of a bootloader message, if it is one.
std::optional<std::uint8_t> BootloaderCommandOf(const MidiBytes& message)
{
    // A message needs the frame prefix, at least one packed byte and the closing byte to carry a
    // command.
    if (message.size() <= BP::kFramePrefixSize + 1 || message[BP::kTypeOffset] != BP::kBootloaderMessage)
        return std::nullopt;
    const std::span<const std::uint8_t> packed(message.data() + BP::kFramePrefixSize,
                                               message.size() - BP::kFramePrefixSize - 1);
    MidiBytes payload(UnpackedLength(packed.size()));
    Unpack7BitInto(packed, payload);
    if (payload.size() <= BP::kCommandOffset)
        return std::nullopt;
    return payload[BP::kCommandOffset];
}
} // namespace

void LKrt25Device::Receive(const MidiBytes& message)
{
    // Taken first: the time the message reached the device, not the time it got the lock.
    Receive(message, NV::Platform::MonotonicUs());
}

std::uint32_t LKrt25Device::GetPacingErrors() const
{
    std::lock_guard held(mLock);
    return mPacingErrors;
}

void LKrt25Device::Receive(const MidiBytes& message, std::uint64_t arrivalUs)
{
    // Decoded before taking the lock, since it reads only the message.
    const std::optional<std::uint8_t> command = BootloaderCommandOf(message);
    std::lock_guard held(mLock);
    // A message arriving less than chunkPauseUs after an unacknowledged data chunk counts as a
    // pacing error. Example: chunk at 1000 µs, chunkPauseUs 500, next message at 1300 µs gives
    // 1300 < 1500, so the count rises. Only the message right after a chunk is checked, since the
    // mark is cleared here and set again only by another kDataChunk.
    if (mUnacknowledgedChunkUs && arrivalUs < *mUnacknowledgedChunkUs + mConfig.chunkPauseUs)
        ++mPacingErrors;
    mUnacknowledgedChunkUs.reset();
    if (command == BP::kDataChunk)
        mUnacknowledgedChunkUs = arrivalUs;
    // The log entry records the mode at arrival, and its time counts from the device's
    // construction.
    mLog.push_back(Krt25LogEntry{NV::Platform::MonotonicUs() - mBornUs, message, mMode == Mode::Bootloader});
    mChanged.notify_all();
    // The epoch at arrival is captured so that a message received before a restart is dropped if
    // its task runs after it.
    const std::uint64_t epoch = mModeEpoch;
    // Due at once; the increasing order number keeps messages that arrive in the same millisecond
    // in arrival order.
    mTasks.push_back(Task{NowMs(), ++mTaskOrder,
                          [this, message, epoch]
                          {
                              std::unique_lock lock(mLock);
                              if (epoch != mModeEpoch)
                                  return; // arrived before a restart: the old firmware is gone
                              lock.unlock();
                              Handle(message);
                          }});
}

void LKrt25Device::AddFault(const Krt25Fault& fault)
{
    std::lock_guard held(mLock);
    mFaults.push_back(fault);
}

void LKrt25Device::ClearFaults()
{
    std::lock_guard held(mLock);
    mFaults.clear();
}

LKrt25Device::Mode LKrt25Device::GetMode() const
{
    std::lock_guard held(mLock);
    return mMode;
}

Krt25Version LKrt25Device::GetRunningVersion() const
{
    std::lock_guard held(mLock);
    return mRunningVersion;
}

std::vector<Krt25LogEntry> LKrt25Device::GetLog() const
{
    std::lock_guard held(mLock);
    return mLog;
}

bool LKrt25Device::WaitForLog(const std::function<bool(const std::vector<Krt25LogEntry>&)>& condition,
                              std::uint32_t timeoutMs) const
{
    std::unique_lock held(mLock);
    // The condition runs with mLock held on every wake-up and is given mLog itself; the result is
    // the condition's value at the end, false on time-out.
    return mChanged.wait_for(held, std::chrono::milliseconds(timeoutMs), [&] { return condition(mLog); });
}

bool LKrt25Device::WaitForMode(Mode mode, std::uint32_t timeoutMs) const
{
    // A device back from away counts once its ports are there again: a caller that then looks
    // for the device must find it.
    std::unique_lock held(mLock);
    // Away counts as soon as it is set. Normal or Bootloader also needs mPortsPresent, which a
    // restart task sets only after the transport has brought the ports back.
    return mChanged.wait_for(held, std::chrono::milliseconds(timeoutMs),
                             [&] { return mMode == mode && (mode == Mode::Away || mPortsPresent); });
}

std::map<std::uint32_t, std::uint8_t> LKrt25Device::GetFlash() const
{
    std::lock_guard held(mLock);
    return mFlash.ToMap();
}

std::uint32_t LKrt25Device::GetReportedRegionCount() const
{
    std::lock_guard held(mLock);
    return mReportedRegionCount;
}

MidiBytes LKrt25Device::BuildBootloaderReply(std::uint8_t status, const MidiBytes& fields) const
{
    MidiBytes payload;
    PutWord(payload, mConfig.identityWord1);
    PutWord(payload, mConfig.identityWord2);
    payload.push_back(status);
    payload.insert(payload.end(), fields.begin(), fields.end());
    return Frame(BP::kBootloaderMessage, payload);
}

MidiBytes LKrt25Device::BuildInfoReply(const Krt25Version& version) const
{
    // Every byte is zero except the two identity words and the four version bytes.
    MidiBytes payload(BP::kInfoPayloadSize, 0);
    for (int i = 0; i < 4; ++i)
    {
        payload[BP::kInfoFirstWordOffset + i] = static_cast<std::uint8_t>(mConfig.identityWord1 >> (8 * i));
        payload[BP::kInfoSecondWordOffset + i] = static_cast<std::uint8_t>(mConfig.identityWord2 >> (8 * i));
    }
    payload[BP::kInfoRevisionOffset] = version.revision;
    payload[BP::kInfoBuildOffset] = version.build;
    payload[BP::kInfoMinorOffset] = version.minor;
    payload[BP::kInfoMajorOffset] = version.major;
    return Frame(BP::kInfoReply, payload);
}

void LKrt25Device::Schedule(std::uint32_t delayMs, std::function<void()> work)
{
    std::lock_guard held(mLock);
    mTasks.push_back(Task{NowMs() + delayMs, ++mTaskOrder, std::move(work)});
    mChanged.notify_all();
}

void LKrt25Device::Run()
{
    std::unique_lock held(mLock);
    while (!mExit)
    {
        if (mTasks.empty())
        {
            mChanged.wait(held);
            continue;
        }
        // The earliest due task wins, and ties go to the lower order, so tasks due together run
        // first in, first out.
        const auto next =
            std::min_element(mTasks.begin(), mTasks.end(),
                             [](const Task& a, const Task& b)
                             { return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order; });
        const std::uint64_t now = NowMs();
        if (next->dueMs > now)
        {
            // Sleeps until the due time or a notify; a newly scheduled task or mExit wakes it, and
            // the loop chooses again.
            mChanged.wait_for(held, std::chrono::milliseconds(next->dueMs - now));
            continue;
        }
        // The task is taken out before the lock is dropped, and runs unlocked so it can take mLock
        // itself and call the transport.
        auto work = std::move(next->work);
        mTasks.erase(next);
        held.unlock();
        work();
        held.lock();
    }
}

std::optional<Krt25Fault> LKrt25Device::FindFault(std::uint8_t command, std::uint32_t occurrence) const
{
    for (const Krt25Fault& fault : mFaults)
    {
        // Occurrence 0 matches every occurrence of the command, otherwise only the n-th, counted
        // from 1. The first matching fault in insertion order wins.
        if (fault.command == command && (fault.occurrence == 0 || fault.occurrence == occurrence))
            return fault;
    }
    return std::nullopt;
}

void LKrt25Device::Handle(const MidiBytes& message)
{
    std::unique_lock held(mLock);
    // While Away nothing is handled: messages reaching a vanished device are lost.
    if (mMode == Mode::Away || !IsVendorFrame(message))
        return;
    const std::uint8_t type = message[BP::kTypeOffset];
    // The occurrence count for the query type shares mOccurrences with the bootloader commands,
    // keyed by byte value.
    if (type == BP::kInfoQuery && message.size() == 6)
    {
        const auto fault = FindFault(type, ++mOccurrences[type]);
        // In bootloader mode the reply carries a default-constructed version.
        const MidiBytes reply = BuildInfoReply(mMode == Mode::Normal ? mRunningVersion : Krt25Version{});
        held.unlock();
        Reply(reply, fault);
        return;
    }
    if (type == BP::kEnterUpdateMode && message.size() == 6 && mMode == Mode::Normal)
    {
        const auto fault = FindFault(type, ++mOccurrences[type]);
        held.unlock();
        // A NoReply fault on this request also means no restart.
        if (fault && fault->kind == Krt25FaultKind::NoReply)
            return; // this device never enters its bootloader
        if (fault && fault->kind == Krt25FaultKind::VanishPorts)
        {
            // An empty reply with VanishPorts: Reply takes the ports away and brings them back in
            // Normal after delayMs, or never when delayMs is 0.
            Reply({}, fault);
            return;
        }
        Restart(Mode::Bootloader);
        return;
    }
    // Everything else needs a bootloader message while in bootloader mode.
    if (type != BP::kBootloaderMessage || mMode != Mode::Bootloader)
        return;
    const std::span<const std::uint8_t> packed(message.data() + BP::kFramePrefixSize,
                                               message.size() - BP::kFramePrefixSize - 1);
    MidiBytes payload(UnpackedLength(packed.size()));
    Unpack7BitInto(packed, payload);
    if (payload.size() <= BP::kCommandOffset)
        return;
    // Unlocked before the call, since HandleBootloader takes mLock itself.
    held.unlock();
    HandleBootloader(payload);
}

void LKrt25Device::HandleBootloader(const MidiBytes& payload)
{
    std::unique_lock held(mLock);
    const std::uint8_t command = payload[BP::kCommandOffset];
    // Counted before the switch, so every command, unknown ones included, advances its own
    // occurrence count.
    const auto fault = FindFault(command, ++mOccurrences[command]);
    const auto is = [&](Krt25FaultKind kind)
    {
        return fault && fault->kind == kind;
    };
    const MidiBytes args(payload.begin() + BP::kArgumentsOffset, payload.end());
    std::optional<std::uint8_t> status;
    MidiBytes fields;
    switch (command)
    {
    case BP::kQuery:
        status = BP::kAck;
        break;
    case BP::kFinish:
        // The new version is in place before the restart into Normal. With a VanishPorts fault the
        // ports stay away for its delayMs instead of restartMs, and for good when that is 0.
        mRunningVersion = mConfig.updatedVersion;
        held.unlock();
        if (is(Krt25FaultKind::VanishPorts))
            Restart(Mode::Normal, fault->delayMs);
        else
            Restart(Mode::Normal);
        return;
    case BP::kStart:
        status = BP::kStartReply;
        fields.push_back(mConfig.startReplyCount);
        break;
    case BP::kRegionCount:
        // Recorded for tests only: status stays empty, so no reply is sent.
        mReportedRegionCount = args.empty() ? 0 : args[0];
        break;
    case BP::kSelectRegion:
    {
        const std::uint32_t position = GetWord(args, 0);
        // Selecting a region resets only the bytes its finish check covers; mFlash keeps every
        // write.
        mRegionBytes.Clear();
        status = BP::kSelectReply;
        PutWord(fields, mConfig.identityWord1);
        // WrongPosition echoes the position plus one, for example 0x1000 as 0x1001.
        PutWord(fields, is(Krt25FaultKind::WrongPosition) ? position + 1 : position);
        break;
    }
    case BP::kRegionHeader:
        // Accepted: the reply repeats the check value the header announces (header offset 56).
        status = BP::kOtherValueReply;
        PutWord(fields, GetWord(args, 20));
        break;
    case BP::kDataChunkAcknowledged:
    case BP::kDataChunk:
    {
        const std::uint32_t address = GetWord(args, 0);
        // Arguments are an address word, a length byte at 4 and data from 5. The length is clipped
        // to the bytes present: 9 argument bytes claiming length 8 write 4.
        const std::size_t length = args.size() > 4 ? args[4] : 0;
        const std::size_t available = args.size() > 5 ? std::min(length, args.size() - 5) : 0;
        mFlash.Write(address, args.data() + 5, available);
        mRegionBytes.Write(address, args.data() + 5, available);
        // A plain kDataChunk leaves status empty and gets no reply; Receive checks the pause
        // before the next message instead.
        if (command == BP::kDataChunkAcknowledged)
        {
            status = BP::kValueReply;
            // The CRC covers only this chunk's bytes; WrongCrc sends its bitwise complement.
            const std::uint32_t crc = Crc32(args.data() + 5, available);
            PutWord(fields, is(Krt25FaultKind::WrongCrc) ? ~crc : crc);
        }
        break;
    }
    case BP::kFinishRegion:
    {
        // Taken in address order, so chunks sent out of order still give the same check value.
        const MidiBytes written = mRegionBytes.InAddressOrder();
        const std::uint32_t check = Crc32(written.data(), written.size());
        status = BP::kValueReply;
        PutWord(fields, is(Krt25FaultKind::WrongCheckValue) ? check ^ 0x5A5A5A5Au : check);
        break;
    }
    default:
        break;
    }
    // A command without a reply ends here unless its fault is VanishPorts, which still needs
    // Reply, with an empty message, to take the ports away.
    if (!status && !is(Krt25FaultKind::VanishPorts))
        return;
    // ShortPayload keeps the identity words and status but drops the fields.
    if (is(Krt25FaultKind::ShortPayload))
        fields.clear();
    const MidiBytes reply = status ? BuildBootloaderReply(*status, fields) : MidiBytes{};
    held.unlock();
    Reply(reply, fault);
}

void LKrt25Device::Reply(const MidiBytes& message, std::optional<Krt25Fault> fault)
{
    // Faults that change a reply's content were applied when it was built; these change its
    // delivery.
    if (!fault || (fault->kind != Krt25FaultKind::NoReply && fault->kind != Krt25FaultKind::LateReply &&
                   fault->kind != Krt25FaultKind::VanishPorts && fault->kind != Krt25FaultKind::HeldReply))
    {
        // An empty message means there is nothing to send.
        if (!message.empty())
            mTransport.Transmit(message);
        return;
    }
    switch (fault->kind)
    {
    case Krt25FaultKind::NoReply:
        return;
    case Krt25FaultKind::HeldReply:
    {
        if (message.empty())
            return;
        {
            std::lock_guard held(mLock);
            // Held replies collect until ReleaseHeldReplies. The transport is told only after the
            // lock is released.
            mHeldReplies.push_back(message);
        }
        mTransport.ReplyHeld();
        // A hold with a time limit ends by itself, so that a test that is slow to release it
        // never outlasts the program's wait for the reply.
        if (fault->delayMs > 0)
            Schedule(fault->delayMs, [this] { ReleaseHeldReplies(); });
        return;
    }
    case Krt25FaultKind::LateReply:
    {
        // The epoch lets the delayed task drop the reply if the device restarted or vanished in
        // the meantime.
        std::uint64_t epoch = 0;
        {
            std::lock_guard held(mLock);
            epoch = mModeEpoch;
        }
        Schedule(fault->delayMs,
                 [this, message, epoch]
                 {
                     {
                         std::lock_guard held(mLock);
                         if (epoch != mModeEpoch || mMode == Mode::Away)
                             return;
                     }
                     mTransport.Transmit(message);
                 });
        return;
    }
    case Krt25FaultKind::VanishPorts:
    {
        // The mode before vanishing is remembered so the scheduled return restores it; with
        // delayMs 0 the ports never come back.
        Mode was = Mode::Normal;
        std::uint64_t epoch = 0;
        {
            std::lock_guard held(mLock);
            was = mMode;
            mMode = Mode::Away;
            mPortsPresent = false;
            epoch = ++mModeEpoch;
            mChanged.notify_all();
        }
        mTransport.SetPortsPresent(false);
        if (fault->delayMs > 0)
        {
            Schedule(fault->delayMs,
                     [this, was, epoch]
                     {
                         {
                             std::lock_guard held(mLock);
                             mMode = was;
                             mChanged.notify_all();
                         }
                         mTransport.SetPortsPresent(true);
                         {
                             std::lock_guard held(mLock);
                             // The ports count as present only if no later restart or vanish
                             // raised the epoch; otherwise WaitForMode keeps waiting for that
                             // newer return.
                             mPortsPresent = epoch == mModeEpoch;
                         }
                         mChanged.notify_all();
                     });
        }
        return;
    }
    default:
        return;
    }
}

void LKrt25Device::ReleaseHeldReplies()
{
    std::vector<MidiBytes> replies;
    {
        std::lock_guard held(mLock);
        // The swap empties the list under the lock. While Away, the replies taken are dropped
        // rather than kept.
        replies.swap(mHeldReplies);
        if (mMode == Mode::Away)
            return;
    }
    for (const MidiBytes& reply : replies)
        mTransport.Transmit(reply);
}

// The ports stay away for the configured restart time, or for `awayMs` when given (0: for good).
void LKrt25Device::Restart(Mode into, std::optional<std::uint32_t> awayMs)
{
    // Away at once, and the new epoch makes messages and late replies queued before now stale.
    std::uint64_t epoch = 0;
    {
        std::lock_guard held(mLock);
        mMode = Mode::Away;
        mPortsPresent = false;
        epoch = ++mModeEpoch;
        mChanged.notify_all();
    }
    // The transport is called outside the lock, as everywhere in this device.
    mTransport.SetPortsPresent(false);
    if (awayMs && *awayMs == 0)
        return;
    // Without awayMs the ports come back after restartMs; awayMs 250 brings them back after 250
    // ms.
    Schedule(awayMs.value_or(mConfig.restartMs),
             [this, into, epoch]
             {
                 {
                     std::lock_guard held(mLock);
                     // The mode changes and waiters are notified before the ports reappear, but
                     // WaitForMode still holds out for mPortsPresent.
                     mMode = into;
                     mChanged.notify_all();
                 }
                 mTransport.SetPortsPresent(true);
                 {
                     std::lock_guard held(mLock);
                     mPortsPresent = epoch == mModeEpoch;
                 }
                 mChanged.notify_all();
             });
}
} // namespace TestSupport

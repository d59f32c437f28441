#pragma once
// The emulated KRT25: the device's side of its SysEx protocol, independent of how the bytes
// travel. Its normal firmware answers the info query (F0 00 00 17 70 F7) with its identity
// words and version and restarts into the bootloader on F0 00 00 17 72 F7; the bootloader
// answers the info query with an all-zero version, speaks the bootloader commands C0 to C8,
// writes the data into an emulated flash, reports each region's check value (the CRC-32 of
// the bytes it received for the region, in address order) and restarts into its normal
// firmware at a new version after C1. While it restarts its ports are away.
//
// A transport carries the bytes: the virtual driver in-process (LEmulatedKrt25) or a JACK
// client in the KRT25Emulator program. Every message is logged with its time; faults are
// scripted by command and occurrence. Replies and port changes run on the device's own
// thread, never on the transport's thread that delivered the message.
#include "LSparseBytes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace TestSupport
{
using MidiBytes = std::vector<std::uint8_t>;

struct Krt25Version
{
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t build = 0;
    std::uint8_t revision = 0;
    bool operator==(const Krt25Version&) const = default;
};

struct Krt25Config
{
    std::uint32_t identityWord1 = 0x4B520019;
    std::uint32_t identityWord2 = 0x00000025;
    Krt25Version firmwareVersion{1, 2, 0, 0};
    Krt25Version updatedVersion{1, 3, 0, 0}; // runs after a finished update
    bool startInBootloader = false;
    std::uint32_t restartMs = 200;    // how long the ports stay away while the device restarts
    std::uint8_t startReplyCount = 0; // region count the bootloader reports in its start reply
    // The pause the bootloader needs after an unacknowledged data chunk before the next message:
    // a message that arrives sooner is a pacing error (a real device's buffer would overflow).
    std::uint32_t chunkPauseUs = 5000;
};

enum class Krt25FaultKind
{
    NoReply,         // the command takes effect but is not answered; on 72: never enters the bootloader
    LateReply,       // the reply comes delayMs late
    WrongCrc,        // a chunk acknowledgement carries a wrong CRC
    WrongCheckValue, // a finish-region reply carries a wrong check value
    WrongPosition,   // a select-region reply names another position
    ShortPayload,    // the reply's payload ends after its status byte
    VanishPorts,     // the ports go away instead of answering: for delayMs, or for good when 0;
                     // on C1 the device takes the update, but its restart lasts delayMs (or for ever)
    HeldReply        // the reply waits until ReleaseHeldReplies (a test decides when it comes),
                     // or for delayMs at most when that is not 0
};

struct Krt25Fault
{
    std::uint8_t command = 0;     // bootloader command C0 to C8, or message type 70 / 72
    std::uint32_t occurrence = 1; // 1: the first time the command arrives; 0: every time
    Krt25FaultKind kind = Krt25FaultKind::NoReply;
    std::uint32_t delayMs = 0;
};

struct Krt25LogEntry
{
    std::uint64_t timeUs = 0; // since the device was made
    MidiBytes message;
    bool inBootloader = false;
};

class LKrt25Device
{
public:
    enum class Mode
    {
        Normal,
        Bootloader,
        Away // restarting, or gone for good
    };

    // How the device's bytes travel. Called on the device's thread only.
    class ITransport
    {
    public:
        virtual ~ITransport() = default;
        virtual void Transmit(const MidiBytes& message) = 0;
        virtual void SetPortsPresent(bool present) = 0;
        // A reply is held (a HeldReply fault).
        virtual void ReplyHeld() {}
    };

    LKrt25Device(const Krt25Config& config, ITransport& transport);
    ~LKrt25Device();
    LKrt25Device(const LKrt25Device&) = delete;
    LKrt25Device& operator=(const LKrt25Device&) = delete;

    // A message from the program; any thread.
    // A message from the program. Its arrival time, on a clock of the caller's in microseconds,
    // is what the pacing check measures; without one, the time of the call.
    void Receive(const MidiBytes& message);
    void Receive(const MidiBytes& message, std::uint64_t arrivalUs);
    // Messages that arrived closer than the configured pause after an unacknowledged data chunk.
    std::uint32_t GetPacingErrors() const;

    void AddFault(const Krt25Fault& fault);
    // Sends the replies held so far (unless the device is away meanwhile, which drops them).
    void ReleaseHeldReplies();
    // Removes every scripted fault: from now on the device behaves.
    void ClearFaults();

    Mode GetMode() const;
    Krt25Version GetRunningVersion() const; // of the normal firmware
    std::vector<Krt25LogEntry> GetLog() const;
    // Waits until the log satisfies the condition; false after timeoutMs.
    bool WaitForLog(const std::function<bool(const std::vector<Krt25LogEntry>&)>& condition,
                    std::uint32_t timeoutMs) const;
    // Waits until the device runs in that mode; false after timeoutMs.
    bool WaitForMode(Mode mode, std::uint32_t timeoutMs) const;
    // Every byte written to the emulated flash, by address.
    std::map<std::uint32_t, std::uint8_t> GetFlash() const;
    std::uint32_t GetReportedRegionCount() const; // from the last C3, 0 before

    // Builds a reply frame of the bootloader: identity words, status, fields.
    MidiBytes BuildBootloaderReply(std::uint8_t status, const MidiBytes& fields) const;
    // Builds the info reply with the given version.
    MidiBytes BuildInfoReply(const Krt25Version& version) const;

private:
    struct Task
    {
        std::uint64_t dueMs;
        std::uint64_t order;
        std::function<void()> work;
    };

    void Schedule(std::uint32_t delayMs, std::function<void()> work);
    void Run();
    void Handle(const MidiBytes& message);
    void HandleBootloader(const MidiBytes& payload);
    void Reply(const MidiBytes& message, std::optional<Krt25Fault> fault);
    void Restart(Mode into, std::optional<std::uint32_t> awayMs = std::nullopt);
    std::optional<Krt25Fault> FindFault(std::uint8_t command, std::uint32_t occurrence) const;

    const Krt25Config mConfig;
    ITransport& mTransport;
    const std::uint64_t mBornUs;

    mutable std::mutex mLock;
    mutable std::condition_variable mChanged;
    Mode mMode;
    Krt25Version mRunningVersion;
    std::vector<Krt25Fault> mFaults;
    std::vector<MidiBytes> mHeldReplies; // guarded by mLock
    std::map<std::uint8_t, std::uint32_t> mOccurrences;
    std::vector<Krt25LogEntry> mLog;
    // The arrival of the last message when it was an unacknowledged data chunk.
    std::optional<std::uint64_t> mUnacknowledgedChunkUs;
    std::uint32_t mPacingErrors = 0;
    LSparseBytes mFlash;
    LSparseBytes mRegionBytes; // received since the last select-region
    std::uint32_t mReportedRegionCount = 0;
    std::vector<Task> mTasks;
    std::uint64_t mTaskOrder = 0;
    std::uint64_t mModeEpoch = 0; // grows with every restart; stale replies are dropped
    bool mPortsPresent = true;    // false from going away until the ports are back
    bool mExit = false;
    std::thread mThread;
};
} // namespace TestSupport

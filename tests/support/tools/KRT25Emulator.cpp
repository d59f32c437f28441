// The emulated KRT25 as a JACK client of its own, for the cross-process test and the
// demonstration: one MIDI input and one MIDI output port, both named after the device
// ("KRT25" unless --name says otherwise), speaking the device's protocol (LKrt25Device).
//
//   KRT25Emulator [--name NAME] [--version A.B.C.D] [--updated-version A.B.C.D] [--bootloader]
//                 [--restart-ms N] [--hold-restarts] [--connect-ms N] [--quiet] [--summary]
//                 [--fault COMMAND:KIND[:OCCURRENCE[:DELAY_MS]]]...
//
// It prints "ready" once its ports exist, one line per received message ("rx <ms> <hex>")
// unless --quiet, and runs until SIGINT or SIGTERM. The JACK server is the default one
// (JACK_DEFAULT_SERVER selects another); it waits up to --connect-ms for it to appear. With
// --summary it prints, on its way out, what an update left in its flash: compared with the
// sample image, and as a digest (FlashDigest.h) for any other image; and its pacing errors:
// messages whose JACK frame time came closer than 5 ms after an unacknowledged data chunk's.
//
// --hold-restarts keeps the device away after each restart (the restart time passed) until it
// is released by a SIGUSR1, one signal a restart; it prints "restart held" when a restart starts
// to wait. Whoever drives the program can then check what shows while the device is away at any
// speed of the machine, and release it afterwards.
//
// --fault scripts one of the device's faults (repeatable): COMMAND is the message type or
// bootloader command in hex (70, 72, C0 to C8), KIND one of NoReply, LateReply, WrongCrc,
// WrongCheckValue, WrongPosition, ShortPayload, VanishPorts and HeldReply, OCCURRENCE the
// arrival it hits (1 by default; 0: every one) and DELAY_MS the delay of LateReply and
// VanishPorts (0 by default; for VanishPorts: for good). A HeldReply prints "reply held" and
// waits for a SIGUSR2, which sends every reply held so far, or for DELAY_MS at most (0: no
// limit).
#include "tests/support/FlashDigest.h"
#include "tests/support/JackSanitizerSuppressions.h"
#include "tests/support/LJackFrameInput.h"
#include "tests/support/LJackFrameOutput.h"
#include "tests/support/LKrt25Device.h"
#include "tools/VellImageBuilder.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace TestSupport;

class JackTransport : public LKrt25Device::ITransport
{
public:
    JackTransport(std::string name, bool quiet) : mName(std::move(name)), mQuiet(quiet) {}
    ~JackTransport() override { Close(); }

    void Attach(LKrt25Device* device) { mDevice = device; }

    // Registers both ports; false when the JACK server cannot be reached. Each is a JACK client
    // of the emulator's own: the input learns each message's frame time, so that the device
    // measures the program's pauses where a device on the wire sees them, and the output's close
    // waits for the period that may be writing it, however late a loaded machine runs it.
    bool Open()
    {
        std::unique_ptr<LJackFrameInput> in = LJackFrameInput::Open(
            mName + " Emulator In", mName,
            [this](const MidiBytes& message, std::uint64_t arrivalUs) { OnMessage(message, arrivalUs); });
        if (!in)
            return false;
        std::unique_ptr<LJackFrameOutput> out = LJackFrameOutput::Open(mName + " Emulator Out", mName);
        if (!out)
            return false;
        std::lock_guard held(mLock);
        mIn = std::move(in);
        mOut = std::move(out);
        return true;
    }

    void Close()
    {
        std::unique_ptr<LJackFrameInput> in;
        std::unique_ptr<LJackFrameOutput> out;
        {
            std::lock_guard held(mLock);
            in.swap(mIn);
            out.swap(mOut);
        }
        // Outside the lock: closing the input waits for its callback, which may be sending.
        in.reset();
        out.reset();
    }

    void Transmit(const MidiBytes& message) override
    {
        std::lock_guard held(mLock);
        if (mOut)
            mOut->Send(message);
    }

    void SetPortsPresent(bool present) override
    {
        if (!present)
        {
            Close();
            std::printf("ports away\n");
        }
        else if (WaitForRelease() && OpenWithin(kReopenLimitMs))
            std::printf("ports back\n");
        std::fflush(stdout);
    }

    void ReplyHeld() override
    {
        std::printf("reply held\n");
        std::fflush(stdout);
    }

    // A loaded JACK server may refuse a client for a moment, the more so right after the same
    // client's close: a restart tries again for a while before the device stays away.
    bool OpenWithin(unsigned limitMs)
    {
        for (unsigned waited = 0;; waited += kReopenStepMs)
        {
            if (Open())
                return true;
            if (waited >= limitMs)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kReopenStepMs));
        }
    }
    static constexpr unsigned kReopenLimitMs = 10000;
    static constexpr unsigned kReopenStepMs = 200;

    // With holding on, each restart's return waits for one release (a release given before the
    // restart counts), so that whoever drives the program decides when the device is back.
    void HoldRestarts() { mHolding = true; }
    void Release()
    {
        std::lock_guard held(mHoldLock);
        ++mReleases;
        mHoldChanged.notify_all();
    }
    // Ends every hold, for good: the device is going away.
    void StopHolding()
    {
        std::lock_guard held(mHoldLock);
        mStopping = true;
        mHoldChanged.notify_all();
    }

private:
    // False when holding ended for good.
    bool WaitForRelease()
    {
        if (!mHolding)
            return true;
        std::printf("restart held\n");
        std::fflush(stdout);
        std::unique_lock held(mHoldLock);
        mHoldChanged.wait(held, [&] { return mReleases > 0 || mStopping; });
        if (mStopping)
            return false;
        --mReleases;
        return true;
    }

    void OnMessage(const MidiBytes& message, std::uint64_t arrivalUs)
    {
        LKrt25Device* device = mDevice;
        if (!device)
            return;
        if (!mQuiet)
        {
            std::string hex;
            char byte[4];
            for (unsigned char c : message)
            {
                std::snprintf(byte, sizeof byte, "%02X ", c);
                hex += byte;
            }
            std::printf("rx %s\n", hex.c_str());
            std::fflush(stdout);
        }
        device->Receive(message, arrivalUs);
    }

    const std::string mName;
    const bool mQuiet;
    std::atomic<LKrt25Device*> mDevice{nullptr};
    std::mutex mLock;
    std::unique_ptr<LJackFrameInput> mIn;
    std::unique_ptr<LJackFrameOutput> mOut;
    std::atomic<bool> mHolding{false};
    std::mutex mHoldLock;
    std::condition_variable mHoldChanged;
    unsigned mReleases = 0; // guarded by mHoldLock
    bool mStopping = false; // guarded by mHoldLock
};

bool ParseVersion(const char* text, Krt25Version& version)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return false;
    version = Krt25Version{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                           static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
    return true;
}

// What an update left in the device, compared with the sample image that the build writes.
void PrintSummary(const LKrt25Device& device)
{
    const auto flash = device.GetFlash();
    std::map<std::uint32_t, std::uint8_t> sample;
    unsigned regionsWritten = 0;
    for (const auto& region : TestSupport::SampleRegions())
    {
        bool written = true;
        for (const auto& section : region.sections)
            for (std::size_t i = 0; i < section.bytes.size(); ++i)
            {
                const std::uint32_t address = section.address + static_cast<std::uint32_t>(i);
                sample[address] = section.bytes[i];
                const auto at = flash.find(address);
                written = written && at != flash.end() && at->second == section.bytes[i];
            }
        regionsWritten += written ? 1 : 0;
    }
    const Krt25Version v = device.GetRunningVersion();
    std::printf("summary: regions written %u, flash bytes %zu, flash equals the sample image: %s, "
                "firmware %u.%u.%u.%u, pacing errors %u\n",
                regionsWritten, flash.size(), flash == sample ? "yes" : "no", v.major, v.minor, v.build,
                v.revision, device.GetPacingErrors());
    // Any other image is compared by its digest (a benchmark sends one of its own).
    std::printf("flash digest: %zu bytes, %08X\n", flash.size(), static_cast<unsigned>(FlashDigest(flash)));
    std::fflush(stdout);
}

// COMMAND:KIND[:OCCURRENCE[:DELAY_MS]]
bool ParseFault(const std::string& text, Krt25Fault& fault)
{
    static const std::map<std::string, Krt25FaultKind> kinds = {
        {"NoReply", Krt25FaultKind::NoReply},
        {"LateReply", Krt25FaultKind::LateReply},
        {"WrongCrc", Krt25FaultKind::WrongCrc},
        {"WrongCheckValue", Krt25FaultKind::WrongCheckValue},
        {"WrongPosition", Krt25FaultKind::WrongPosition},
        {"ShortPayload", Krt25FaultKind::ShortPayload},
        {"VanishPorts", Krt25FaultKind::VanishPorts},
        {"HeldReply", Krt25FaultKind::HeldReply}};
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        fields.push_back(text.substr(start, colon - start));
    fields.push_back(text.substr(start));
    if (fields.size() < 2 || fields.size() > 4)
        return false;
    // Whole fields of digits only: a typing error must not script another fault than meant.
    const auto number = [](const std::string& field, int base, unsigned long limit, unsigned long& value)
    {
        if (field.empty() || field.size() > 10)
            return false;
        char* end = nullptr;
        value = std::strtoul(field.c_str(), &end, base);
        return *end == '\0' && field[0] != '-' && field[0] != '+' && value <= limit;
    };
    unsigned long command = 0;
    unsigned long occurrence = 1;
    unsigned long delayMs = 0;
    const auto kind = kinds.find(fields[1]);
    if (!number(fields[0], 16, 0xFF, command) || kind == kinds.end() ||
        (fields.size() > 2 && !number(fields[2], 10, 0xFFFFFFFFul, occurrence)) ||
        (fields.size() > 3 && !number(fields[3], 10, 0xFFFFFFFFul, delayMs)))
        return false;
    fault.command = static_cast<std::uint8_t>(command);
    fault.kind = kind->second;
    fault.occurrence = static_cast<std::uint32_t>(occurrence);
    fault.delayMs = static_cast<std::uint32_t>(delayMs);
    return true;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: KRT25Emulator [--name NAME] [--version A.B.C.D] [--updated-version A.B.C.D]\n"
                 "                     [--bootloader] [--restart-ms N] [--hold-restarts] [--connect-ms N]\n"
                 "                     [--quiet] [--summary]\n"
                 "                     [--fault COMMAND:KIND[:OCCURRENCE[:DELAY_MS]]]...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    Krt25Config config;
    config.restartMs = 2000;
    std::string name = "KRT25";
    unsigned connectMs = 10000;
    bool quiet = false;
    bool summary = false;
    bool holdRestarts = false;
    std::vector<Krt25Fault> faults;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--name" && hasValue)
            name = argv[++i];
        else if (arg == "--version" && hasValue)
        {
            if (!ParseVersion(argv[++i], config.firmwareVersion))
                return Usage();
        }
        else if (arg == "--updated-version" && hasValue)
        {
            if (!ParseVersion(argv[++i], config.updatedVersion))
                return Usage();
        }
        else if (arg == "--bootloader")
            config.startInBootloader = true;
        else if (arg == "--restart-ms" && hasValue)
            config.restartMs = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--connect-ms" && hasValue)
            connectMs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--fault" && hasValue)
        {
            Krt25Fault fault;
            if (!ParseFault(argv[++i], fault))
                return Usage();
            faults.push_back(fault);
        }
        else if (arg == "--hold-restarts")
            holdRestarts = true;
        else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--summary")
            summary = true;
        else
            return Usage();
    }

    // Block the stop signals and the release in every thread; the main thread waits for them
    // below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    setenv("JACK_NO_START_SERVER", "1", 0);

    JackTransport transport(name, quiet);
    if (holdRestarts)
        transport.HoldRestarts();
    bool open = false;
    for (unsigned waited = 0; !(open = transport.Open()) && waited < connectMs; waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!open)
    {
        std::fprintf(stderr, "KRT25Emulator: no JACK server\n");
        return 1;
    }
    {
        LKrt25Device device(config, transport);
        for (const Krt25Fault& fault : faults)
            device.AddFault(fault);
        transport.Attach(&device);
        std::printf("ready\n");
        std::fflush(stdout);
        int signal = 0;
        while (sigwait(&stopSignals, &signal) == 0 && (signal == SIGUSR1 || signal == SIGUSR2))
        {
            if (signal == SIGUSR1)
                transport.Release();
            else
                device.ReleaseHeldReplies();
        }
        transport.StopHolding();
        transport.Close();
        transport.Attach(nullptr);
        if (summary)
            PrintSummary(device);
    }
    return 0;
}

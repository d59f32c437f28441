#include "LJackServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace TestSupport
{
namespace
{
constexpr std::uint32_t kPollMs = 50;
// As many slots as the JACK registry has entries.
constexpr int kSlotCount = 8;
std::atomic<int> gServerCount{0};

// The lock file's descriptor when the slot was free (it stays locked until closed), else -1.
int TryLockSlot(int slot)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("nvtest-jack-slot-" + std::to_string(slot) + ".lock");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool LJackServer::IsInstalled()
{
    return IsProgramInstalled("jackd") && IsProgramInstalled("jack_wait");
}

LJackServer::~LJackServer()
{
    Stop();
}

bool LJackServer::Start(std::uint32_t timeoutMs)
{
    Stop();
    for (std::uint32_t waited = 0;; waited += kPollMs)
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            mSlotLock = TryLockSlot(slot);
            if (mSlotLock < 0)
                continue;
            mName = "nvtest-" + std::to_string(slot);
            return StartInSlot(timeoutMs);
        }
        if (waited >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

bool LJackServer::StartInSlot(std::uint32_t timeoutMs)
{
    // The output file is the process's own: a slot's name is reused.
    mOutputPath = (std::filesystem::temp_directory_path() /
                   (mName + "-" + std::to_string(getpid()) + "-" + std::to_string(++gServerCount) + ".log"))
                      .string();
    std::filesystem::remove(mOutputPath);
    setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    // The server holds the slot's lock too: a test killed at its time-out lets go of its own
    // descriptor at once, while its server still ends (on the test's death) and still holds the
    // name; the next server of the name would refuse to start until then.
    if (!mProcess.Start(
            {"jackd", "-n", mName, "--no-realtime", "-S", "-d", "dummy", "-r", "48000", "-p", "256"},
            mOutputPath, mSlotLock))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // A server of the name that a crashed run left behind would answer too, while this one
        // fails to register: the answer counts only while this process still runs.
        if (!mProcess.IsRunning())
            return false;
        if (IsAnswering())
            return mProcess.IsRunning();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

void LJackServer::Stop()
{
    // A stalled server would only take the kill. A killed server never leaves the machine's
    // JACK registry, which holds eight servers, so it gets time to end by itself.
    mProcess.Signal(SIGCONT);
    mProcess.Stop(kJackStopMs);
    if (!mOutputPath.empty())
        std::filesystem::remove(mOutputPath);
    mOutputPath.clear();
    ReleaseSlot();
}

void LJackServer::ReleaseSlot()
{
    // Only once the server has ended (it held the lock as well): the next holder starts a server
    // of the same name.
    if (mSlotLock >= 0)
        close(mSlotLock);
    mSlotLock = -1;
}

bool LJackServer::Resume(std::uint32_t timeoutMs)
{
    if (!mProcess.Signal(SIGCONT))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (IsAnswering())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

bool LJackServer::IsAnswering() const
{
    // "jack_wait -c" says "running" once clients can connect. Its own connection attempt can
    // block for good (on the machine-wide registry lock a stopped server may hold), so each
    // check has a time limit of its own.
    const std::string command = "timeout -k 1 5 jack_wait -c -s '" + mName + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char line[64] = {};
    const bool running = std::fgets(line, sizeof line, pipe) && std::string(line).rfind("running", 0) == 0;
    pclose(pipe);
    return running;
}
} // namespace TestSupport

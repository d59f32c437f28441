#include "LJackServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace TestSupport
{
namespace
{
constexpr std::uint32_t kPollMs = 50;
std::atomic<int> gServerCount{0};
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
    mName = "nvtest-" + std::to_string(getpid()) + "-" + std::to_string(++gServerCount);
    mOutputPath = (std::filesystem::temp_directory_path() / (mName + ".log")).string();
    std::filesystem::remove(mOutputPath);
    setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    if (!mProcess.Start(
            {"jackd", "-n", mName, "--no-realtime", "-S", "-d", "dummy", "-r", "48000", "-p", "256"},
            mOutputPath))
        return false;
    for (std::uint32_t waited = 0; waited < timeoutMs; waited += kPollMs)
    {
        if (IsAnswering())
            return true;
        if (!mProcess.IsRunning())
            return false;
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
}

bool LJackServer::Resume(std::uint32_t timeoutMs)
{
    if (!mProcess.Signal(SIGCONT))
        return false;
    for (std::uint32_t waited = 0; waited < timeoutMs; waited += kPollMs)
    {
        if (IsAnswering())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

bool LJackServer::IsAnswering() const
{
    // "jack_wait -c" says "running" once clients can connect.
    const std::string command = "jack_wait -c -s '" + mName + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char line[64] = {};
    const bool running = std::fgets(line, sizeof line, pipe) && std::string(line).rfind("running", 0) == 0;
    pclose(pipe);
    return running;
}
} // namespace TestSupport

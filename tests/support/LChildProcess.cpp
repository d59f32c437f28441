#include "LChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TestSupport
{
namespace
{
constexpr std::uint32_t kPollMs = 20;
}

LChildProcess::~LChildProcess()
{
    Stop();
}

bool LChildProcess::Start(const std::vector<std::string>& argv, const std::string& outputPath,
                          int keptDescriptor)
{
    if (mPid > 0 || argv.empty())
        return false;
    mOutputPath = outputPath;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // fork and exec rather than posix_spawn: the child asks to be ended when the test process
    // dies, so a crashed or timed-out test never leaves a JACK server or an emulator behind for
    // the next run to trip over. SIGTERM, not SIGKILL: a killed JACK server never leaves the
    // machine's registry of eight servers, one that gets to end by itself leaves it. Only
    // async-signal-safe calls run between fork and exec.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
            dup2(out, STDERR_FILENO) < 0)
            _exit(127);
        if (keptDescriptor >= 0 && fcntl(keptDescriptor, F_SETFD, 0) < 0)
            _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    mPid = pid;
    mExitStatus = -1;
    return true;
}

bool LChildProcess::IsRunning()
{
    if (mPid <= 0)
        return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid)
    {
        mExitStatus = status;
        mPid = -1;
        return false;
    }
    return true;
}

bool LChildProcess::WaitForExit(std::uint32_t timeoutMs)
{
    for (std::uint32_t waited = 0; IsRunning(); waited += kPollMs)
    {
        if (waited >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

bool LChildProcess::Signal(int signal)
{
    return IsRunning() && kill(mPid, signal) == 0;
}

bool LChildProcess::Suspend()
{
    if (!Signal(SIGSTOP))
        return false;
    // A signal is delivered when the process next runs; only the wait says it has been.
    int status = 0;
    pid_t r;
    do
        r = waitpid(mPid, &status, WUNTRACED);
    while (r < 0 && errno == EINTR);
    if (r != mPid)
        return false;
    if (WIFSTOPPED(status))
        return true;
    mExitStatus = status;
    mPid = -1;
    return false;
}

bool LChildProcess::Stop(std::uint32_t timeoutMs)
{
    if (!IsRunning())
        return false;
    kill(mPid, SIGTERM);
    for (std::uint32_t waited = 0; waited < timeoutMs; waited += kPollMs)
    {
        if (!IsRunning())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    kill(mPid, SIGKILL);
    int status = 0;
    waitpid(mPid, &status, 0);
    mExitStatus = status;
    mPid = -1;
    return true;
}

std::string LChildProcess::StopForLastWords(const std::string& lastWords, std::uint32_t hangMs)
{
    const auto said = [&]
    {
        const std::string output = ReadOutput();
        const std::size_t at = output.find(lastWords);
        return at != std::string::npos && output.find('\n', at) != std::string::npos;
    };
    if (IsRunning())
        kill(mPid, SIGTERM);
    for (std::uint32_t waited = 0; IsRunning() && !said() && waited < hangMs; waited += kPollMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    Stop();
    return ReadOutput();
}

std::string LChildProcess::ReadOutput() const
{
    std::ifstream file(mOutputPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool LChildProcess::WaitForOutput(const std::string& text, std::uint32_t timeoutMs)
{
    for (std::uint32_t waited = 0;; waited += kPollMs)
    {
        if (ReadOutput().find(text) != std::string::npos)
            return true;
        if (waited >= timeoutMs || !IsRunning())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

bool IsProgramInstalled(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
    {
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}
} // namespace TestSupport

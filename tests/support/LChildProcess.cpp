#include "LChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

bool LChildProcess::Start(const std::vector<std::string>& argv, const std::string& outputPath)
{
    if (mPid > 0 || argv.empty())
        return false;
    mOutputPath = outputPath;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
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

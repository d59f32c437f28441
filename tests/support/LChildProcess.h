#pragma once
// A program that a test starts and always stops: its output goes to a file the test can
// watch, and Stop (also run by the destructor) ends it with SIGTERM, then SIGKILL when it
// does not end in time. Only the process it started is ever signalled.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport
{
class LChildProcess
{
public:
    LChildProcess() = default;
    ~LChildProcess();
    LChildProcess(const LChildProcess&) = delete;
    LChildProcess& operator=(const LChildProcess&) = delete;

    // Starts argv[0] (looked up in PATH) with standard output and error appended to outputPath.
    // keptDescriptor, when given, stays open in the program (every other descriptor of the test
    // is closed on exec): a lock held through it then lasts as long as the program, whatever
    // becomes of the test process.
    bool Start(const std::vector<std::string>& argv, const std::string& outputPath, int keptDescriptor = -1);
    // Ends the process; true when it had to be killed or ended by the signal, false when it
    // was not running.
    bool Stop(std::uint32_t timeoutMs = 3000);
    // Asks the process to end (SIGTERM) and waits until its output holds a whole line that
    // contains lastWords, which it writes on its way out, or until it ends by itself, however
    // slowly a loaded machine lets it get there; only a hang (hangMs) gets it killed. Returns
    // the whole output.
    std::string StopForLastWords(const std::string& lastWords, std::uint32_t hangMs);
    bool IsRunning();
    // Waits until the process ends by itself; false when it still runs after timeoutMs.
    bool WaitForExit(std::uint32_t timeoutMs);
    // Sends the signal to the running process (SIGCONT to resume a suspended one).
    bool Signal(int signal);
    // Stops the process (SIGSTOP) and returns once the system reports it stopped, so that none
    // of its threads does anything more; false when it was not running or ended instead.
    bool Suspend();
    // Waits until the output file contains the text; false after timeoutMs or when the
    // process ended first.
    bool WaitForOutput(const std::string& text, std::uint32_t timeoutMs);
    std::string ReadOutput() const;
    // The raw wait status (see WEXITSTATUS); -1 while running or never started.
    int GetExitStatus() const { return mExitStatus; }
    // The process's id while it runs (for reading its figures from the system); -1 before.
    pid_t GetPid() const { return mPid; }

private:
    pid_t mPid = -1;
    std::string mOutputPath;
    int mExitStatus = -1;
};

// Whether a program of that name is found in PATH.
bool IsProgramInstalled(const std::string& name);
} // namespace TestSupport

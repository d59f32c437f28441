// The test JACK servers' slots: a test that dies (killed at its time-out, say) leaves its server
// ending on its own time, still holding the slot's name. The next test must not start a server
// of that name meanwhile: JACK refuses it as already active.
#include "tests/support/LJackServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace TestSupport;

// Waits for a child of this process to end, killing it when it does not within timeoutMs.
void AwaitLeftServerEnd(pid_t pid, std::uint32_t timeoutMs)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A process starts a server, stops it where it stands (so it cannot end on its parent's death)
// and ends without stopping it, as a test killed at its time-out would. While that server is
// there, a new one takes another slot and starts.
TEST(StalledJackServerSlot, StaysTakenWhileTheServerOutlivesTheTestThatStartedIt)
{
    if (!LJackServer::IsInstalled())
        GTEST_SKIP() << "no JACK server installed";
    // The orphaned server becomes this process's child, so the test can end it and wait for it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << std::strerror(errno);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0)
    {
        close(pipeEnds[0]);
        LJackServer left;
        if (!left.Start() || !left.Pause())
            _exit(1);
        const std::string report = std::to_string(left.GetPid()) + " " + left.GetName();
        if (write(pipeEnds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
            _exit(1);
        _exit(0); // no destructor: the server is left as it is
    }
    close(pipeEnds[1]);
    char report[128] = {};
    const ssize_t got = read(pipeEnds[0], report, sizeof report - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(starter, &status, 0);
    ASSERT_TRUE(got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the starter could not start a server";
    pid_t leftPid = -1;
    char leftName[64] = {};
    ASSERT_EQ(std::sscanf(report, "%d %63s", &leftPid, leftName), 2) << report;

    {
        LJackServer next;
        EXPECT_TRUE(next.Start()) << next.ReadOutput();
        EXPECT_NE(next.GetName(), leftName);
    }

    // The left server ends as it would have: on the SIGTERM its starter's death sent it.
    kill(leftPid, SIGTERM);
    kill(leftPid, SIGCONT);
    AwaitLeftServerEnd(leftPid, kJackStopMs);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
} // namespace

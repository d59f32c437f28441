#include "Platform/MachineLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using NV::Platform::MachineLock;

// A name of this test run's own, so that parallel runs never meet.
std::string TestName(const std::string& suffix)
{
    return "NVMachineLockTest-" + std::to_string(::getpid()) + "-" + suffix;
}

// Runs `body` in a child process, as `user` when one is given; true when it returned true.
template <typename Body>
bool InChild(Body body, uid_t user = static_cast<uid_t>(-1))
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (user != static_cast<uid_t>(-1) && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(MachineLock, OneHolderOnTheWholeMachineUntilItLetsGoOrEnds)
{
    const std::string name = TestName("one");
    MachineLock first(name);
    MachineLock second(name);
    ASSERT_EQ(first.TryLock(), MachineLock::Result::Acquired);
    EXPECT_EQ(first.TryLock(), MachineLock::Result::Acquired);
    EXPECT_EQ(second.TryLock(), MachineLock::Result::HeldByOther);

    // Another process sees it held whatever its runtime folder, and so does another user.
    EXPECT_TRUE(InChild(
        [&]
        {
            ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
            ::setenv("TMPDIR", "/nonexistent", 1);
            return MachineLock(name).TryLock() == MachineLock::Result::HeldByOther;
        }));
    if (::geteuid() == 0)
    {
        EXPECT_TRUE(
            InChild([&] { return MachineLock(name).TryLock() == MachineLock::Result::HeldByOther; }, 65534));
    }

    first.Unlock();
    EXPECT_FALSE(first.IsLocked());
    EXPECT_EQ(second.TryLock(), MachineLock::Result::Acquired);
    second.Unlock();

    // A holder that is killed leaves nothing behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0)
    {
        MachineLock held(name);
        const char said = held.TryLock() == MachineLock::Result::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(said, 'y');
    EXPECT_EQ(MachineLock(name).TryLock(), MachineLock::Result::HeldByOther);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(MachineLock(name).TryLock(), MachineLock::Result::Acquired);
}

TEST(MachineLock, NamesOfAnyLengthAndBytesStayApart)
{
    // Longer than the namespace takes, equal in their first two hundred bytes.
    const std::string stem = TestName(std::string(200, 'x'));
    MachineLock a(stem + "a");
    MachineLock b(stem + "b");
    ASSERT_EQ(a.TryLock(), MachineLock::Result::Acquired);
    EXPECT_EQ(b.TryLock(), MachineLock::Result::Acquired);
    EXPECT_NE(a.GetName(), b.GetName());
    EXPECT_EQ(MachineLock(stem + "a").TryLock(), MachineLock::Result::HeldByOther);

    MachineLock odd(TestName(std::string("\xff/ \n\0z", 6)));
    EXPECT_EQ(odd.TryLock(), MachineLock::Result::Acquired);
    EXPECT_EQ(MachineLock(TestName(std::string("\xff/ \n", 4))).TryLock(), MachineLock::Result::Acquired);
}
} // namespace

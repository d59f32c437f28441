/*
 * Checks NamedMutex against a runtime folder that SetUp points XDG_RUNTIME_DIR at. Lock files are
 * placed there, and a name is held by one object at a time, across objects and processes, until
 * Unlock. A symbolic link at the lock path makes TryLock fail without creating the link's target.
 * Without the variable, the path carries the user id.
 */
#include "Platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using NV::Platform::NamedMutex;
namespace fs = std::filesystem;

// Points the runtime folder at a fresh folder of this test, and back on the way out.
class NamedMutexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            mOldRuntime = old;
        // The process id in the folder name keeps test processes running at the same time from
        // sharing one folder.
        mFolder = fs::temp_directory_path() / ("named-mutex-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
        ::setenv("XDG_RUNTIME_DIR", mFolder.c_str(), 1);
    }
    void TearDown() override
    {
        if (mOldRuntime.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
        fs::remove_all(mFolder);
    }

    fs::path mFolder;
    std::string mOldRuntime;
};

TEST_F(NamedMutexTest, OneHolderAtATimeUntilItLetsGo)
{
    NamedMutex first("Test/Prevent");
    NamedMutex second("Test/Prevent");
    EXPECT_EQ(fs::path(first.GetPath()).parent_path(), mFolder);
    ASSERT_EQ(first.TryLock(), NamedMutex::Result::Acquired);
    // Locking again through the object that already holds the lock still answers Acquired.
    EXPECT_EQ(first.TryLock(), NamedMutex::Result::Acquired);
    EXPECT_EQ(second.TryLock(), NamedMutex::Result::HeldByOther);

    // Another process sees it held as well, and gets it once the holder is gone.
    const pid_t child = ::fork();
    // The child exits with 0 only when it sees the lock held. _exit skips the atexit handlers and
    // static destructors of the parent's copied state.
    if (child == 0)
    {
        NamedMutex other("Test/Prevent");
        ::_exit(other.TryLock() == NamedMutex::Result::HeldByOther ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Unlock();
    EXPECT_EQ(second.TryLock(), NamedMutex::Result::Acquired);
    // A lock of another name is independent of the held one.
    EXPECT_EQ(NamedMutex("Other").TryLock(), NamedMutex::Result::Acquired);
}

TEST_F(NamedMutexTest, NeverFollowsALinkPlantedAsTheLockFile)
{
    NamedMutex mutex("Planted");
    const fs::path target = mFolder / "target";
    fs::create_symlink(target, mutex.GetPath());
    EXPECT_EQ(mutex.TryLock(), NamedMutex::Result::Failed);
    // An absent target shows the link was not followed to create a file.
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(NamedMutexTest, WithoutARuntimeFolderTheTemporaryFolderHoldsAFileOfThisUser)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    NamedMutex mutex("NoRuntime");
    EXPECT_NE(mutex.GetPath().find("NoRuntime-" + std::to_string(::getuid()) + ".lock"), std::string::npos);
}
} // namespace

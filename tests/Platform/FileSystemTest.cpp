#include "Platform/FileSystem.h"
#include "Platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace NV::Platform;

TEST(ExecutableFolder, IsTheAbsoluteFolderHoldingThisProgram)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    EXPECT_EQ(GetPathKind(folder), PathKind::Directory);
    EXPECT_EQ(GetPathKind(folder + "/PlatformTests"), PathKind::Other);
}

// Only regular files open, at once: a pipe named as a file would otherwise block the open until
// a writer comes. The open runs in a child with an alarm, so a regression fails rather than hangs.
TEST(OpenFileDescriptor, RefusesPipesAndFoldersWithoutWaiting)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("open-kinds-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::alarm(10);
        const bool pipeRefused = !OpenFileDescriptor(pipe, {}) && errno == EINVAL &&
                                 !OpenFileDescriptor(pipe, {.write = true, .create = true});
        const bool folderRefused = !OpenFileDescriptor(folder, {}) && errno == EISDIR;
        ::_exit(pipeRefused && folderRefused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(IsRegularFile(pipe));
    EXPECT_FALSE(IsRegularFile(folder));
    EXPECT_TRUE(IsRegularFile(ExecutableFolder() + "/PlatformTests"));
    std::filesystem::remove_all(folder);
}

// A replacement takes the target's place only when committed; one abandoned (a failed or raising
// writer) leaves the target as it was, and neither leaves anything beside it.
TEST(ReplacementFile, TakesTheTargetsPlaceOnlyWhenCommitted)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("replacement-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string target = (folder / "settings").string();
    const auto write = [](const std::string& path, const std::string& text)
    {
        FileDescriptor fd = OpenFileDescriptor(path, {true, true, false});
        ASSERT_TRUE(fd);
        ASSERT_EQ(WriteFileDescriptor(fd.Get(), text.data(), text.size()),
                  static_cast<std::int64_t>(text.size()));
        ASSERT_TRUE(fd.Close());
        EXPECT_EQ(fd.Get(), -1);
    };
    const auto read = [&]
    {
        std::string text(64, '\0');
        const std::int64_t n =
            ReadFileDescriptor(OpenFileDescriptor(target, {}).Get(), text.data(), text.size());
        text.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
        return text;
    };
    const auto entries = [&]
    {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    write(target, "old");
    {
        ReplacementFile abandoned(target, ".tmp.");
        ASSERT_GE(abandoned.GetDescriptor(), 0);
        ASSERT_EQ(WriteFileDescriptor(abandoned.GetDescriptor(), "half", 4), 4);
        EXPECT_EQ(entries(), 2);
    }
    EXPECT_EQ(read(), "old");
    EXPECT_EQ(entries(), 1);
    {
        ReplacementFile replacement(target, ".tmp.");
        ASSERT_EQ(WriteFileDescriptor(replacement.GetDescriptor(), "new", 3), 3);
        EXPECT_TRUE(replacement.Commit());
    }
    EXPECT_EQ(read(), "new");
    EXPECT_EQ(entries(), 1);
    // No folder to make it in: no descriptor, and nothing to commit.
    ReplacementFile nowhere((folder / "missing" / "settings").string(), ".tmp.");
    EXPECT_LT(nowhere.GetDescriptor(), 0);
    EXPECT_FALSE(nowhere.Commit());
    fs::remove_all(folder);
}

// A folder's lock is held exactly as long as its descriptor is open, in this process as in
// another: one that a raising caller leaves behind goes with it, and the next lock comes at once.
TEST(LockFolder, HeldWhileItsDescriptorLivesAndFreeOnceItGoes)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("lock-folder-" + std::to_string(::getpid()));
    fs::create_directories(folder / "inner");
    const auto lockedElsewhere = [&]
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(LockFolder(folder.string(), 0) ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };

    FileDescriptor moved;
    try
    {
        FileDescriptor lock = LockFolder(folder.string(), 0);
        ASSERT_TRUE(lock);
        EXPECT_FALSE(LockFolder(folder.string(), 0));
        EXPECT_EQ(errno, EWOULDBLOCK);
        EXPECT_TRUE(lockedElsewhere());
        moved = std::move(lock);
        EXPECT_FALSE(lock);
        EXPECT_FALSE(LockFolder(folder.string(), 0)); // the move keeps it held
        FileDescriptor raised = LockFolder((folder / "inner").string(), 0);
        ASSERT_TRUE(raised);
        throw std::runtime_error("a save that fails while it holds the lock");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(LockFolder((folder / "inner").string(), 0)); // the exception took that one along
    EXPECT_FALSE(LockFolder(folder.string(), 0));
    moved.Reset();
    EXPECT_TRUE(LockFolder(folder.string(), 0));
    EXPECT_FALSE(lockedElsewhere());
    EXPECT_FALSE(LockFolder((folder / "missing").string(), 0));
    fs::remove_all(folder);
}

TEST(ResolveIPv4, GivesDottedAddressesAndEmptyForNothing)
{
    EXPECT_EQ(ResolveIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(ResolveIPv4("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(ResolveIPv4(""), "");
}

TEST(UdpSocket, RefusesAddressesThatAreNotDottedIPv4)
{
    UdpSocket socket;
    EXPECT_FALSE(socket.SendTo("127.0.0.1", 9, "x", 1)) << "closed socket";
    ASSERT_TRUE(socket.Open());
    EXPECT_FALSE(socket.SendTo("localhost", 9, "x", 1));
}
} // namespace

#include "Platform/FileSystem.h"
#include "Platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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
        const bool pipeRefused = OpenFileDescriptor(pipe, {}) < 0 && errno == EINVAL &&
                                 OpenFileDescriptor(pipe, {.write = true, .create = true}) < 0;
        const bool folderRefused = OpenFileDescriptor(folder, {}) < 0 && errno == EISDIR;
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

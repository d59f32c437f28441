#include "Platform/StandardStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// In a child started with all three standard streams closed: a file opened afterwards must not
// become standard error, so a notice written there never lands in the file.
TEST(StandardStreams, ClosedOnesAreOpenedOnTheNullDevice)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("std-streams-" + std::to_string(::getpid()))).string();
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(0);
        ::close(1);
        ::close(2);
        NV::Platform::EnsureStandardStreamsOpen();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char notice[] = "notice\n";
        const bool written = ::write(2, notice, sizeof notice - 1) == sizeof notice - 1;
        ::_exit(fd > 2 && written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream file(path);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "");
    std::filesystem::remove(path);
}
} // namespace
